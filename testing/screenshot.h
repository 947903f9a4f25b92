// Reading pictures back from a window: whether a capture shows a given black-and-white picture,
// and which of the frame pictures it shows.
#pragma once

#include <functional>
#include <vector>

#include "frames/frame_picture.h"
#include "testing/display_session.h"

namespace valvetrain::harness {

// True if every pixel of `capture` is black (0x000000) where `black(x, y)` and white
// (0xFFFFFF) elsewhere; false for an empty capture.
bool ShowsPicture(const Capture& capture, const std::function<bool(int x, int y)>& black);

// The first slot of `frames` whose picture `capture` (200 x 400) shows exactly, or -1.
// `fewest_differences`, if given, is set to how many pixels the nearest picture differed in
// (0 for a match; every pixel for an empty capture).
int ShownFrame(const Capture& capture, const std::vector<FramePicture>& frames,
               int* fewest_differences = nullptr);

}  // namespace valvetrain::harness
