/*
 * Checks ShownFrame() with captures made from the real frame set, so the expected slots depend on
 * no display. Each table row captures one slot, spoils the capture through its `change` function,
 * and names the slot and the difference count that must come back. A second test covers a capture
 * without pixels.
 */
#include "testing/screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames/frame_set.h"

namespace valvetrain::harness {
namespace {

// A capture of `picture` as a screen shows it: black and white pixels.
Capture CaptureOf(const FramePicture& picture) {
  Capture capture{FramePicture::kWidth, FramePicture::kHeight, {}};
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      capture.pixels.push_back(picture.IsBlack(x, y) ? 0x000000u : 0xFFFFFFu);
    }
  }
  return capture;
}

TEST(ShownFrameTest, NamesTheSlotShownAndCountsTheDifferencesFromTheNearest) {
  static const std::vector<FramePicture> frames = DrawFrameSet();
  const struct {
    const char* name;
    int slot;  // the picture captured
    void (*change)(Capture&);
    int shown, fewest_differences;
  } cases[] = {
      {"a picture as it is", 20, [](Capture&) {}, 20, 0},
      {"the last picture", 53, [](Capture&) {}, 53, 0},
      {"hidden pixels match either colour", 7,
       [](Capture& c) {
         // Hides the whole of row 123, 200 pixels. They drop out of the comparison, so the count
         // stays 0 and the slot is still found.
         for (int x = 0; x < 200; ++x) c.pixels[123 * 200 + x] = kHiddenPixel;
       },
       7, 0},
      {"a pixel turned from white to black", 0, [](Capture& c) { c.pixels[0] = 0x000000u; }, -1, 1},
      {"a grey pixel differs from every picture", 3, [](Capture& c) { c.pixels[5] = 0x808080u; },
       -1, 1},
      {"two grey pixels, one of them where the picture is black", 3,
       [](Capture& c) {
         // Both greys count once each, making 2. The second lies close to black, on a black pixel,
         // and shows that only exact black counts as black.
         c.pixels[5] = 0x808080u;
         c.pixels[391 * 200 + 2] = 0x101010u;  // the stray pixel, black in every picture
       },
       -1, 2},
  };
  for (const auto& row : cases) {
    Capture capture = CaptureOf(frames[row.slot]);
    row.change(capture);
    // Starts at a value no count can have, so a call that leaves it unset fails the comparison
    // below.
    int fewest = -1;
    EXPECT_EQ(ShownFrame(capture, frames, &fewest), row.shown) << row.name;
    EXPECT_EQ(fewest, row.fewest_differences) << row.name;
  }
}

TEST(ShownFrameTest, AnEmptyCaptureShowsNoPictureAndDiffersEverywhere) {
  const std::vector<FramePicture> frames = DrawFrameSet();
  int fewest = -1;
  EXPECT_EQ(ShownFrame(Capture{}, frames, &fewest), -1);
  // Nothing was compared, so the count keeps its starting value, the full 200 x 400 = 80000
  // pixels.
  EXPECT_EQ(fewest, FramePicture::kWidth * FramePicture::kHeight);
}

}  // namespace
}  // namespace valvetrain::harness
