/*
 * Changes the controller state in place on clicks and movements, with nm choosing which fields a
 * movement sets.
 */
#include "input/pointer.h"

namespace valvetrain {

void Click(ControllerState& state) {
  if (state.nm == kAutoMode) {
    state.n1 = state.n;
    state.mm1 = state.mm;
    state.m1 = state.m;
  }
  state.nm = (state.nm + 1) % 2;
  // nm has already flipped here, so one click either saves or restores, never both.
  if (state.nm == kAutoMode) {
    state.n = state.n1;
    state.mm = state.mm1;
    state.m = state.m1;
  }
}

void Move(ControllerState& state, float x, float y) {
  if (state.nm == kAutoMode) {
    state.k = static_cast<float>(static_cast<double>(x) * kPaceFactor * y);
  }
  if (state.nm != kAutoMode) {
    state.k = kManualPause;
    state.n = y >= state.yyy ? kStepForwardRequest : kStepBackRequest;
    state.yyy = y;
  }
}

}  // namespace valvetrain
