#include "input/typed_character.h"

#include <gtest/gtest.h>

namespace valvetrain {
namespace {

TEST(TypedCharacterTest, KeyValuesGiveTheirFirstUtf16Unit) {
  const struct {
    const char* key;
    std::optional<std::int16_t> code;
  } cases[] = {
      {"Escape", 27},
      {"+", '+'},
      {",", ','},
      {" ", ' '},
      {"a", 'a'},
      {"A", 'A'},                                               // no case folding
      {"\xC3\xA9", 0xE9},                                       // e with acute accent, two bytes
      {"\xE2\x82\xAC", static_cast<std::int16_t>(0x20AC)},      // euro sign: a negative code
      {"\xF0\x9F\x98\x80", static_cast<std::int16_t>(0xD83D)},  // beyond 16 bits
      {"Enter", std::nullopt},
      {"Shift", std::nullopt},
      {"Dead", std::nullopt},
      {"", std::nullopt},
      {"ab", std::nullopt},
      {"\xC3", std::nullopt},      // cut short
      {"\xC3\x41", std::nullopt},  // not a continuation byte
      {"\xFF", std::nullopt},
      {"\xC0\xAF", std::nullopt},                               // "/" in two bytes: overlong
      {"\xE0\x82\xAC", std::nullopt},                           // U+00AC in three bytes: overlong
      {"\xF0\x80\x80\xAB", std::nullopt},                       // "+" in four bytes: overlong
      {"\xED\xA0\xBD", std::nullopt},                           // a lone surrogate
      {"\xF4\x90\x80\x80", std::nullopt},                       // U+110000, beyond Unicode
      {"\xF4\x8F\xBF\xBF", static_cast<std::int16_t>(0xDBFF)},  // U+10FFFF, the last
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TypedCharacter(c.key), c.code) << '"' << c.key << '"';
  }
}

}  // namespace
}  // namespace valvetrain
