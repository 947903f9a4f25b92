/*
 * Turns raw key and pointer reports into queued events, remembering between calls only a pending
 * primary press and the spot of the last entry.
 */
#include "input/surface_input.h"

namespace valvetrain {

void SurfaceInput::Typed(std::int16_t code) { held_.Push(SurfaceEvent::Character(code)); }

void SurfaceInput::SpeedKeyPressed(SpeedKey key) { held_.Push(SurfaceEvent::Speed(key)); }

void SurfaceInput::Pressed(PointerButton button) {
  if (button == PointerButton::kPrimary) primary_pressed_ = true;
}

void SurfaceInput::Released(PointerButton button, int x, int y) {
  if (button != PointerButton::kPrimary) return;
  if (primary_pressed_ && OnVisibleSurface(x, y)) held_.Push(SurfaceEvent::Click());
  // Cleared even when the release fell outside, so one press gives at most one click.
  primary_pressed_ = false;
}

void SurfaceInput::DoubleClicked(PointerButton button) {
  if (button == PointerButton::kPrimary) held_.Push(SurfaceEvent::DoubleClick());
}

void SurfaceInput::Moved(double x, double y) {
  // An empty optional equals no pair, so without a fresh entry the movement counts.
  const bool same_as_entry = entered_at_ == std::pair(x, y);
  entered_at_.reset();
  if (!same_as_entry) held_.Push(SurfaceEvent::Move(SurfaceUnitsAt(x, y)));
}

void SurfaceInput::Entered(double x, double y) {
  // Moved() clears entered_at_, so the new spot must be stored after it.
  Moved(x, y);
  entered_at_ = std::pair(x, y);
}

}  // namespace valvetrain
