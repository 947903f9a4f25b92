// The pointer handlers: clicks toggle manual mode, movements set the pace or step the cam.
#pragma once

#include "controller/controller_state.h"

namespace valvetrain {

// Turns the product of the pointer's distances from the surface's top and left edges into a
// pause count: none at the top-left corner, about 16,000 steps at the far visible corner.
inline constexpr double kPaceFactor = 70;

// The pause count in manual mode, set by every movement there.
inline constexpr float kManualPause = 80'000;

// A click: entering manual mode saves the run state n, mm, m into n1, mm1, m1; leaving it puts
// the saved run state back. The pause count k is left alone.
void Click(ControllerState& state);

// A movement to (x, y) in surface units.
//   auto mode:   k = (x * 70) * y, worked out in double precision and stored as a float;
//   manual mode: k = 80,000 and a step request, forward when the pointer moved down or level
//                since the last manual-mode movement, back when it moved up; yyy = y.
void Move(ControllerState& state, float x, float y);

}  // namespace valvetrain
