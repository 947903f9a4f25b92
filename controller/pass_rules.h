// The rules one pass of the animation loop applies before it shows a frame.
#pragma once

#include "controller/controller_state.h"
#include "frames/frame_slots.h"

namespace valvetrain {

// Applies the pending run code in `n` to the cam phase `l`, as six separate tests in a fixed
// order, each seeing what the ones before it left:
//   A  run backward request: back one phase, running backward (m = 1, mm = 0)
//   B  run forward request: forward one phase, running forward (m = 0, mm = 1)
//   C  step back request: back one phase, or stop in place if a run request started the run
//   D  step forward request: forward one phase, or stop in place likewise
//   E  n != 0 and m == 0: l += n
//   F  m == 1: back one phase
// Keeps l in 0..17 and m + mm <= 1 when they hold on entry.
void ApplyPassRules(ControllerState& state);

// The frame slot a pass shows: l + 18 * hl, in 0..53 while the invariants hold.
int FrameSlot(const ControllerState& state);

}  // namespace valvetrain
