/*
 * Sorts a key event into Escape, a speed key or typed text, and hands the first that fits to
 * SurfaceInput. Each function's result tells its caller whether the key was used.
 */
#include "view/surface_keys.h"

#include <QKeyEvent>
#include <optional>

#include "input/keyboard.h"
#include "input/surface_input.h"

namespace valvetrain {
namespace {

std::optional<SpeedKey> SpeedKeyOf(int key) {
  switch (key) {
    case Qt::Key_Up:
      return SpeedKey::kFaster;
    case Qt::Key_Down:
      return SpeedKey::kSlower;
    case Qt::Key_Home:
      return SpeedKey::kFastest;
    case Qt::Key_End:
      return SpeedKey::kSlowest;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool PassKeyOn(const QKeyEvent& event, SurfaceInput& input) {
  // Tested before the text, because Qt gives Escape a text of its own, the control character 0x1B.
  if (event.key() == Qt::Key_Escape) {
    input.Typed(kEscape);
  } else if (const std::optional<SpeedKey> key = SpeedKeyOf(event.key())) {
    input.SpeedKeyPressed(*key);
  } else if (!event.text().isEmpty()) {
    input.Typed(CharacterCode(event.text().at(0).unicode()));
  } else {
    return false;
  }
  return true;
}

bool PassAnimationCharacterOn(const QKeyEvent& event, SurfaceInput& input) {
  if (event.key() == Qt::Key_Escape) {
    input.Typed(kEscape);
    return true;
  }
  // Up, Down, Home and End carry no text, so they end here and stay with the widget.
  if (event.text().isEmpty()) return false;
  const std::int16_t code = CharacterCode(event.text().at(0).unicode());
  // Asked before anything is passed on, so a refused character leaves `input` untouched.
  if (!HandlesCharacter(code)) return false;
  input.Typed(code);
  return true;
}

}  // namespace valvetrain
