/*
 * Applies a typed code straight to the controller state; a run or step request waits in n for the
 * next pass, and a later key overwrites it.
 */
#include "input/keyboard.h"

#include <algorithm>
#include <iterator>

namespace valvetrain {

Afterwards TypeCharacter(ControllerState& state, std::int16_t code) {
  if (code == kEscape) return Afterwards::kEndProgram;
  if (code == '-') state.n = kRunBackwardRequest;
  if (code == '+' || code == ',') state.n = kRunForwardRequest;
  if (code == '/') state.n = kStepBackRequest;
  if (code == '*' || code == '.') state.n = kStepForwardRequest;
  if (code == ' ') {
    state.hl = state.hl + state.updo;
    // Tested after the addition: hl 1 with updo 1 becomes 2 and turns updo to -1, while hl 1 keeps
    // the direction.
    if (state.hl > 1) state.updo = kTowardLargerLift;
    if (state.hl < 1) state.updo = kTowardSmallerLift;
  }
  return Afterwards::kCarryOn;
}

bool HandlesCharacter(std::int16_t code) {
  return std::find(std::begin(kHandledCharacters), std::end(kHandledCharacters), code) !=
         std::end(kHandledCharacters);
}

}  // namespace valvetrain
