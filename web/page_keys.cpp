#include "web/page_keys.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

#include "input/keyboard.h"
#include "input/speed_keys.h"
#include "input/typed_character.h"

namespace valvetrain {
namespace {

constexpr std::pair<std::string_view, SpeedKey> kSpeedKeyNames[] = {
    {"ArrowUp", SpeedKey::kFaster},
    {"ArrowDown", SpeedKey::kSlower},
    {"Home", SpeedKey::kFastest},
    {"End", SpeedKey::kSlowest},
};

// A key's name is the character it types, so each handled character must be one byte of UTF-8.
static_assert(std::all_of(std::begin(kHandledCharacters), std::end(kHandledCharacters),
                          [](std::int16_t code) {
                            return code == kEscape || (code >= 0x20 && code < 0x80);
                          }));

}  // namespace

bool TakeKey(SurfaceInput& input, std::string_view key) {
  for (const auto& [name, speed_key] : kSpeedKeyNames) {
    if (key == name) {
      input.SpeedKeyPressed(speed_key);
      return true;
    }
  }
  const std::optional<std::int16_t> code = TypedCharacter(key);
  if (!code || !HandlesCharacter(*code)) return false;
  input.Typed(*code);
  return true;
}

std::vector<std::string> TakenKeyNames() {
  std::vector<std::string> names;
  for (std::int16_t code : kHandledCharacters) {
    names.push_back(code == kEscape ? "Escape" : std::string(1, static_cast<char>(code)));
  }
  for (const auto& [name, speed_key] : kSpeedKeyNames) names.emplace_back(name);
  return names;
}

}  // namespace valvetrain
