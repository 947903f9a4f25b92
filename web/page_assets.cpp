// valvetrain-page-assets FRAMES ICON FIRST GEOMETRY KEYS: writes what the page carries besides
// its program, for the build to compress and inline: the 54 frame pictures packed
// (frames/packed_frames.h); the program's icon, 32 pixels square, as greyscale bytes row by
// row; slot 0's picture, which the page shows before its program runs, as its 400 rows of 25
// bytes (most significant bit first, 0 black); the surface's geometry as JSON, as the
// program gives it to the page; and the names of the keys the program takes (page_keys.h) as
// a JSON array, for the page to keep them before the program runs.
#include <cstdio>
#include <string>
#include <vector>

#include "exporter/icon.h"
#include "frames/frame_set.h"
#include "frames/packed_frames.h"
#include "input/surface_units.h"
#include "web/page_keys.h"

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

bool Write(const char* path, const std::string& text) {
  return Write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') json += '\\';
    json += c;
  }
  return json + '"';
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace valvetrain;
  if (argc != 6) {
    std::fputs("usage: valvetrain-page-assets FRAMES ICON FIRST GEOMETRY KEYS\n", stderr);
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
  std::string keys = "[";
  for (const std::string& name : TakenKeyNames()) {
    if (keys.size() > 1) keys += ", ";
    keys += JsonString(name);
  }
  keys += "]";
  const bool written = Write(argv[1], PackFrames(frames)) && Write(argv[2], DrawIcon(32)) &&
                       Write(argv[3], first) && Write(argv[4], geometry) && Write(argv[5], keys);
  return written ? 0 : 2;
}
