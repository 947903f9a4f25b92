// What the drawing surface's input does, in one place for every window that shows the animation.
#pragma once

#include <cstdint>

#include "controller/controller_state.h"
#include "input/speed_keys.h"
#include "input/surface_units.h"

namespace valvetrain {

// Hands each input to its handler until the program ends, and from then on takes none:
//   Character(code)  the character handler; Escape ends the program
//   Speed(key)       the speed keys' handler
//   Click()          toggles manual mode
//   DoubleClick()    ends the program
//   Move(position)   sets the pace, or steps the cam in manual mode
// End() ends the program from the window's side too (a close request).
class SurfaceCommands {
 public:
  // `state` must outlive this object.
  explicit SurfaceCommands(ControllerState& state) : state_(state) {}

  void Character(std::int16_t code);
  void Speed(SpeedKey key);
  void Click();
  void DoubleClick();
  void Move(SurfacePoint position);

  void End() { ended_ = true; }
  bool ended() const { return ended_; }

 private:
  ControllerState& state_;
  bool ended_ = false;
};

}  // namespace valvetrain
