/*
 * Widens one-bit picture rows to 32-bit pixels through a table that holds eight ready pixels for
 * each byte value. The pointer overload paints the first pixel row of each picture row, then
 * copies it down for the rest of the block. The vector overload sizes its buffer and calls the
 * pointer one with a stride equal to the width.
 */
#include "frames/picture_pixels.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace valvetrain {
namespace {

constexpr int kPixelBytesPerRow = FramePicture::kWidth / 8;

// For every byte of a row, the eight pixels it stands for: a row is copied, not decided bit by
// bit, which is what keeps painting at one pixel per pixel cheap.
using EightPixels = std::array<std::uint32_t, 8>;

const std::array<EightPixels, 256>& EightPixelsOfEachByte() {
  static const std::array<EightPixels, 256> table = [] {
    std::array<EightPixels, 256> t{};
    for (int byte = 0; byte < 256; ++byte) {
      for (int bit = 0; bit < 8; ++bit) {
        // The high bit is the leftmost pixel and a set bit is white: 0x7F gives one black pixel,
        // then seven white.
        t[byte][bit] = (byte & (0x80 >> bit)) != 0 ? kWhitePixel : kBlackPixel;
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

void WidenPicture(const FramePicture& picture, int scale, std::uint32_t* target,
                  std::ptrdiff_t stride) {
  const auto& table = EightPixelsOfEachByte();
  const std::ptrdiff_t width = std::ptrdiff_t{FramePicture::kWidth} * scale;
  for (int y = 0; y < FramePicture::kHeight; ++y) {
    const std::uint8_t* bits = picture.Row(y);
    std::uint32_t* const row = target + std::ptrdiff_t{y} * scale * stride;
    if (scale == 1) {
      for (int i = 0; i < kPixelBytesPerRow; ++i) {
        std::memcpy(row + 8 * i, table[bits[i]].data(), sizeof(EightPixels));
      }
    } else {
      std::uint32_t* out = row;
      for (int x = 0; x < FramePicture::kWidth; ++x) {
        out = std::fill_n(out, scale, table[bits[x / 8]][x % 8]);
      }
    }
    // At scale 3 this adds two copies below the row just built; at scale 1 it adds none.
    for (int copy = 1; copy < scale; ++copy) std::copy_n(row, width, row + copy * stride);
  }
}

void WidenPicture(const FramePicture& picture, int scale, std::vector<std::uint32_t>& pixels) {
  const std::ptrdiff_t width = std::ptrdiff_t{FramePicture::kWidth} * scale;
  // Resized before data() is taken, since growing may move the buffer.
  pixels.resize(static_cast<std::size_t>(width * FramePicture::kHeight * scale));
  WidenPicture(picture, scale, pixels.data(), width);
}

}  // namespace valvetrain
