// The drawing surface's input as a toolkit reports it, held until the window's next event
// processing.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "input/surface_commands.h"
#include "input/surface_events.h"

namespace valvetrain {

enum class PointerButton { kPrimary, kOther };

// Turns what the toolkit saw on the surface into the program's input and holds it; only
// HandTo() passes it on. Positions are in the surface's pixels from its top-left corner, the
// border included, and may lie beyond the surface.
//   Typed(code)            a key typed character `code` (Escape: kEscape)
//   SpeedKeyPressed(key)   a speed key (Up, Down, Home, End) pressed
//   Pressed, Released      a click is the primary button pressed on the surface and released
//                          over its visible part
//   DoubleClicked          a double-click of the primary button
//   Moved                  every pointer movement, in surface units
//   Entered                the pointer entering the surface, a movement to where it entered
//                          (a window system may report no other movement until the next one);
//                          a movement reported next at that very position is the same one and
//                          counts once
class SurfaceInput {
 public:
  void Typed(std::int16_t code);
  void SpeedKeyPressed(SpeedKey key);
  void Pressed(PointerButton button);
  void Released(PointerButton button, int x, int y);
  void DoubleClicked(PointerButton button);
  void Moved(double x, double y);
  void Entered(double x, double y);

  // Hands everything held to `commands` in the order it came, and holds nothing after.
  void HandTo(SurfaceCommands& commands) { held_.HandTo(commands); }

  bool empty() const { return held_.empty(); }

 private:
  bool primary_pressed_ = false;
  std::optional<std::pair<double, double>> entered_at_;  // until the next movement
  SurfaceEventQueue held_;
};

}  // namespace valvetrain
