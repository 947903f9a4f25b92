// valvetrain-page-assets FRAMES ICON FIRST GEOMETRY: writes what the page carries besides its
// program, for the build to compress and inline: the 54 frame pictures packed
// (frames/packed_frames.h); the program's icon, 32 pixels square, as greyscale bytes row by
// row; slot 0's picture, which the page shows before its program runs, as its 400 rows of 25
// bytes (most significant bit first, 0 black); and the surface's geometry as JSON, as the
// program gives it to the page.
#include <cstdio>
#include <string>
#include <vector>

#include "exporter/icon.h"
#include "frames/frame_set.h"
#include "frames/packed_frames.h"
#include "input/surface_units.h"

namespace {

bool Write(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) {
    std::perror(path);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace valvetrain;
  if (argc != 5) {
    std::fputs("usage: valvetrain-page-assets FRAMES ICON FIRST GEOMETRY\n", stderr);
    return 2;
  }
  const std::vector<FramePicture> frames = DrawFrameSet();
  std::vector<std::uint8_t> first;
  for (int y = 0; y < FramePicture::kHeight; ++y) {
    first.insert(first.end(), frames[0].Row(y), frames[0].Row(y) + FramePicture::kWidth / 8);
  }
  const std::string geometry = "{\"client_width\": " + std::to_string(kClientWidth) +
                               ", \"client_height\": " + std::to_string(kClientHeight) +
                               ", \"surface_height\": " + std::to_string(kSurfaceHeight) +
                               ", \"picture_width\": " + std::to_string(FramePicture::kWidth) +
                               ", \"picture_height\": " + std::to_string(FramePicture::kHeight) +
                               "}";
  const bool written = Write(argv[1], PackFrames(frames)) && Write(argv[2], DrawIcon(32)) &&
                       Write(argv[3], first) &&
                       Write(argv[4], std::vector<std::uint8_t>(geometry.begin(), geometry.end()));
  return written ? 0 : 2;
}
