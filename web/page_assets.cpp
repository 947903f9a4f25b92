// valvetrain-page-assets FRAMES ICON: writes what the page carries besides its program, for
// the build to compress and inline: the 54 frame pictures packed (frames/packed_frames.h) and
// the program's icon, 32 pixels square, as greyscale bytes row by row.
#include <cstdio>
#include <vector>

#include "exporter/icon.h"
#include "frames/frame_set.h"
#include "frames/packed_frames.h"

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
  if (argc != 3) {
    std::fputs("usage: valvetrain-page-assets FRAMES ICON\n", stderr);
    return 2;
  }
  const bool written = Write(argv[1], valvetrain::PackFrames(valvetrain::DrawFrameSet())) &&
                       Write(argv[2], valvetrain::DrawIcon(32));
  return written ? 0 : 2;
}
