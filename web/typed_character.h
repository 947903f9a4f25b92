// The character a key press types, from the browser's name for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace valvetrain {

// `key` is the key event's key value in UTF-8. "Escape" gives 27; a value of one character
// gives that character's first UTF-16 unit as a signed 16-bit code (a character beyond the
// 16-bit range gives its high surrogate); every other value (named keys such as "Enter",
// "Shift" or "Dead", malformed text) types nothing.
std::optional<std::int16_t> TypedCharacter(std::string_view key);

}  // namespace valvetrain
