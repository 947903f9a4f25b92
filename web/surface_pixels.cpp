#include "web/surface_pixels.h"

#include <algorithm>

namespace valvetrain {

void ExpandPicture(const FramePicture& picture, int scale, std::vector<std::uint32_t>& pixels) {
  const int width = FramePicture::kWidth * scale;
  pixels.resize(static_cast<std::size_t>(width) * FramePicture::kHeight * scale);
  auto out = pixels.begin();
  for (int y = 0; y < FramePicture::kHeight; ++y) {
    const std::uint8_t* bits = picture.Row(y);
    const auto row = out;
    for (int x = 0; x < FramePicture::kWidth; ++x) {
      const bool white = (bits[x / 8] >> (7 - x % 8)) & 1;
      out = std::fill_n(out, scale, white ? kCanvasWhite : kCanvasBlack);
    }
    for (int copy = 1; copy < scale; ++copy) out = std::copy(row, row + width, out);
  }
}

}  // namespace valvetrain
