// The keys the page hands to the program, by the browser's name for them (a key event's `key`).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/surface_input.h"

namespace valvetrain {

// Hands the key named `key` to `input` if it is one the program takes, and says whether it
// was: a character the character handler acts on (HandlesCharacter), Escape, or a speed key
// (ArrowUp, ArrowDown, Home, End). Any other key, a dead key or one typing another character,
// is the page's. Modifiers are the page's script's to judge: it passes no key pressed with
// Ctrl, Alt or Meta held.
bool TakeKey(SurfaceInput& input, std::string_view key);

// The names of every key TakeKey takes, for the page's script to keep before the program runs.
std::vector<std::string> TakenKeyNames();

}  // namespace valvetrain
