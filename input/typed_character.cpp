/*
 * Decodes a browser's key value as a single UTF-8 character and gives its first UTF-16 unit, or
 * nothing if the text is anything else. The lead byte sets the length, each later byte adds six
 * bits, and the range checks wait until the code point is whole.
 */
#include "input/typed_character.h"

#include "input/keyboard.h"

namespace valvetrain {

std::optional<std::int16_t> TypedCharacter(std::string_view key) {
  if (key == "Escape") return kEscape;
  if (key.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(key[0]);
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead < 0x80) {
    length = 1;
    code_point = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code_point = lead & 0x07;
  }
  // Named keys drop out here: "Enter" starts with an ASCII byte, so length is 1 while the size is
  // 5.
  if (length == 0 || key.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(key[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // Malformed: a longer form than the code point needs, a surrogate, or beyond Unicode.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // kLeast is indexed by length: the bytes C0 AF decode to 0x2F, below the 0x80 that two bytes
  // require.
  if (code_point < kLeast[length] || (code_point >= 0xD800 && code_point <= 0xDFFF) ||
      code_point > 0x10FFFF) {
    return std::nullopt;
  }
  // For U+1F600, 0xF600 >> 10 is 0x3D, which gives the high surrogate 0xD83D.
  const char32_t unit = code_point < 0x10000 ? code_point : 0xD800 + ((code_point - 0x10000) >> 10);
  return CharacterCode(static_cast<char16_t>(unit));
}

}  // namespace valvetrain
