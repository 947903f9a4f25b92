// The character handler: what a typed character does to the controller state.
#pragma once

#include <cstdint>

#include "controller/controller_state.h"

namespace valvetrain {

// What the window must do after a handler has run.
enum class Afterwards { kCarryOn, kEndProgram };

// Characters arrive as codes: the first UTF-16 unit of what a key typed, as a signed 16-bit
// number. Escape types no character of its own, so windows pass it on as this code.
inline constexpr std::int16_t kEscape = 27;

constexpr std::int16_t CharacterCode(char16_t first_unit) {
  return static_cast<std::int16_t>(first_unit);
}

// Six separate tests on the character code, in this order (no code matches two of them):
//   Escape       end the program; nothing else happens
//   "-"          request a backward run
//   "+" or ","   request a forward run
//   "/"          request a step back (stops a run in place if a run request started it)
//   "*" or "."   request a step forward (likewise)
//   " "          next lift setting: hl += updo, then updo turns at the ends (0, 1, 2, 1, 0, ...)
// Characters compare exactly (no case folding); every other code is ignored.
Afterwards TypeCharacter(ControllerState& state, std::int16_t code);

// The codes TypeCharacter acts on, Escape first: every other code changes nothing, so a window
// may leave its key to the rest of the user interface (a web page's own keys, a text field).
inline constexpr std::int16_t kHandledCharacters[] = {kEscape, '-', '+', ',', '/', '*', '.', ' '};
bool HandlesCharacter(std::int16_t code);

}  // namespace valvetrain
