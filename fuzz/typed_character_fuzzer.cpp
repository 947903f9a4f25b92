// A browser's key text to the character it types, on any bytes: only "Escape" or the UTF-8 of
// one character (shortest form, no surrogate, at most U+10FFFF) types anything, and that
// character's first UTF-16 unit.
#include "fuzz/fuzz_input.h"
#include "input/keyboard.h"
#include "input/typed_character.h"

namespace {

// The first UTF-16 unit of the one character that `key` is, by a decoder of its own.
std::optional<char16_t> FirstUnit(std::string_view key) {
  if (key.empty() || key.size() > 4) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(key[i]); };
  const std::size_t length = byte(0) < 0x80   ? 1
                             : byte(0) < 0xC0 ? 0
                             : byte(0) < 0xE0 ? 2
                             : byte(0) < 0xF0 ? 3
                             : byte(0) < 0xF8 ? 4
                                              : 0;
  if (length != key.size()) return std::nullopt;
  char32_t code = length == 1 ? byte(0) : byte(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (byte(i) & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  return static_cast<char16_t>(code < 0x10000 ? code : 0xD800 + ((code - 0x10000) >> 10));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valvetrain;
  const std::string_view key = fuzz::Text(data, size);
  const std::optional<std::int16_t> typed = TypedCharacter(key);
  if (key == "Escape") {
    fuzz::Expect(typed == kEscape, "Escape does not type Escape");
    return 0;
  }
  const std::optional<char16_t> unit = FirstUnit(key);
  fuzz::Expect(typed.has_value() == unit.has_value(),
               typed ? "text that is no one character types one" : "a character types nothing");
  if (unit) fuzz::Expect(*typed == CharacterCode(*unit), "typed another character");
  return 0;
}
