// What the animation controller needs of the window that shows it.
#pragma once

#include "controller/controller_state.h"
#include "frames/frame_picture.h"
#include "frames/frame_slots.h"

namespace valvetrain {

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // The picture of frame holder `number`, 1..54. It lives as long as the window.
  virtual const FramePicture* Image(int number) const = 0;

  // Called by every pass once its rules have run, before it shows its frame, with the state
  // they left.
  virtual void PassApplied(const ControllerState& state) = 0;

  // Puts `picture` on the drawing surface and repaints it at once.
  virtual void Show(const FramePicture* picture) = 0;

  // Handles every queued window event (repaints and input) once, then returns.
  virtual void ProcessPendingEvents() = 0;

  // True once an input handler or the window system has ended the program.
  virtual bool Ended() const = 0;
};

}  // namespace valvetrain
