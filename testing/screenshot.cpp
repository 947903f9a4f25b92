#include "testing/screenshot.h"

#include <algorithm>

namespace valvetrain::harness {

bool ShowsPicture(const Capture& capture, const std::function<bool(int, int)>& black) {
  if (capture.pixels.empty()) return false;
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      if (capture.at(x, y) == kHiddenPixel) continue;
      if ((capture.at(x, y) == 0) != black(x, y)) return false;
      if (capture.at(x, y) != 0 && capture.at(x, y) != 0xFFFFFF) return false;
    }
  }
  return true;
}

int ShownFrame(const Capture& capture, const std::vector<FramePicture>& frames,
               int* fewest_differences) {
  constexpr int kWidth = 200, kHeight = 400;
  int shown = -1;
  int fewest = kWidth * kHeight;
  const int slots = static_cast<int>(frames.size());
  for (int slot = 0; slot < slots && !capture.pixels.empty() && shown < 0; ++slot) {
    int differences = 0;
    for (int y = 0; y < kHeight && differences < fewest; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t pixel = capture.at(x, y);
        differences +=
            pixel != kHiddenPixel && pixel != (frames[slot].IsBlack(x, y) ? 0x000000u : 0xFFFFFFu);
      }
    }
    if (differences == 0) shown = slot;
    fewest = std::min(fewest, differences);
  }
  if (fewest_differences != nullptr) *fewest_differences = shown >= 0 ? 0 : fewest;
  return shown;
}

}  // namespace valvetrain::harness
