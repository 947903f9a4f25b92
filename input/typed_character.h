// The character a key press types, from the browser's name for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace valvetrain {

// `key` is a browser key event's key value in UTF-8. "Escape" gives kEscape; a value of one
// character gives that character's code (a character beyond the 16-bit range gives its high
// surrogate); every other value (named keys such as "Enter", "Shift" or "Dead", malformed
// text: cut short, a longer form than the character needs, a surrogate, beyond U+10FFFF) types
// nothing.
std::optional<std::int16_t> TypedCharacter(std::string_view key);

}  // namespace valvetrain
