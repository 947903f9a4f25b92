/*
 * Compares captured pixels with black-and-white pictures, leaving hidden pixels out of the
 * comparison. ShowsPicture() asks a function for each pixel's colour and stops at the first
 * mismatch. ShownFrame() packs the capture into bits once, so that testing it against each slot
 * costs a few byte operations a row.
 */
#include "testing/screenshot.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace valvetrain::harness {

bool ShowsPicture(const Capture& capture, const std::function<bool(int, int)>& black) {
  if (capture.pixels.empty()) return false;
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      if (capture.at(x, y) == kHiddenPixel) continue;
      // Black has to agree with `black` in both directions. The next test then turns away a pixel
      // that is neither black nor white, such as grey, which passes here wherever white is
      // expected.
      if ((capture.at(x, y) == 0) != black(x, y)) return false;
      if (capture.at(x, y) != 0 && capture.at(x, y) != 0xFFFFFF) return false;
    }
  }
  return true;
}

int ShownFrame(const Capture& capture, const std::vector<FramePicture>& frames,
               int* fewest_differences) {
  constexpr int kWidth = FramePicture::kWidth, kHeight = FramePicture::kHeight;
  constexpr int kBytes = kWidth / 8;
  int shown = -1;
  int fewest = kWidth * kHeight;
  if (!capture.pixels.empty()) {
    // The capture in the pictures' own form, a bit a pixel (1 for white), with the pixels a
    // picture can match: black or white ones, not hidden. A pixel of another colour differs
    // from every picture.
    std::array<std::uint8_t, kBytes * kHeight> white{}, compared{};
    int neither = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t pixel = capture.at(x, y);
        // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with bit 0x20.
        const std::uint8_t bit = 0x80 >> (x % 8);
        std::uint8_t& byte = compared[y * kBytes + x / 8];
        if (pixel == 0xFFFFFFu) white[y * kBytes + x / 8] |= bit;
        if (pixel == 0xFFFFFFu || pixel == 0x000000u) byte |= bit;
        neither += pixel != kHiddenPixel && pixel != 0xFFFFFFu && pixel != 0x000000u;
      }
    }
    const int slots = static_cast<int>(frames.size());
    for (int slot = 0; slot < slots && shown < 0; ++slot) {
      // Pixels of another colour are counted up front, so one grey pixel is enough to rule out a
      // match with any slot.
      int differences = neither;
      // Stops once this slot can no longer beat the nearest so far. The partial count is then at
      // least `fewest`, so the minimum below stays right.
      for (int y = 0; y < kHeight && differences < fewest; ++y) {
        const std::uint8_t* row = frames[slot].Row(y);
        for (int b = 0; b < kBytes; ++b) {
          differences += std::popcount(
              static_cast<unsigned>((row[b] ^ white[y * kBytes + b]) & compared[y * kBytes + b]));
        }
      }
      if (differences == 0) shown = slot;
      fewest = std::min(fewest, differences);
    }
  }
  if (fewest_differences != nullptr) *fewest_differences = shown >= 0 ? 0 : fewest;
  return shown;
}

}  // namespace valvetrain::harness
