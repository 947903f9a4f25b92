// The program's window apart from its toolkit: the frame holders, the animation controller and
// the surface's input on its way to the handlers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controller/animation_controller.h"
#include "controller/state_words.h"
#include "controller/window_port.h"
#include "frames/frame_picture.h"
#include "input/surface_commands.h"
#include "input/surface_input.h"

namespace valvetrain {

// What a toolkit does for the window.
class WindowToolkit {
 public:
  // Puts `picture` on the drawing surface at once.
  virtual void Paint(const FramePicture& picture) = 0;

  // Handles every event queued in the toolkit once, then returns: repaints, and the surface's
  // input, which it gives to AnimationWindow::input().
  virtual void HandleEvents() = 0;

  // The state in words has changed to `sentence` (StateNarrator decides when): a toolkit with
  // an accessibility interface tells it to assistive technology. Called from a pass, before
  // its frame is shown; none tells nothing.
  virtual void Describe(const std::string& /*sentence*/) {}

 protected:
  ~WindowToolkit() = default;
};

// A toolkit's window owns one of these, hands it the surface's input and paints what it shows.
// Input reaches the handlers only at the controller's event processing, after the toolkit's
// own events, in the order it came; so none is handled before slot 0 is on screen, and none
// once the program has ended.
class AnimationWindow final : public WindowPort {
 public:
  // Makes the picture of frame slot `slot`.
  using FrameSource = std::function<FramePicture(int slot)>;

  // Holder N holds `source`(N - 1) from the first time it is asked for, for the life of the
  // window. `toolkit` and `clock` must outlive the window.
  AnimationWindow(WindowToolkit& toolkit, StepClock& clock, FrameSource source);

  // Start-up, then the loop, until the program ends.
  void Run() { controller_.Run(); }

  // Ends the program: no further input is handled and no further pass runs.
  void End() { commands_.End(); }

  SurfaceInput& input() { return input_; }
  AnimationController& controller() { return controller_; }
  const AnimationController& controller() const { return controller_; }
  // What has been told of the state so far.
  const StateNarrator& narrator() const { return narrator_; }

  const FramePicture* Image(int number) const override;
  void PassApplied(const ControllerState& state) override;
  // Paints only a picture other than the one on the surface.
  void Show(const FramePicture* picture) override;
  void ProcessPendingEvents() override;
  bool Ended() const override { return commands_.ended(); }

 private:
  WindowToolkit& toolkit_;
  FrameSource source_;
  mutable std::vector<std::optional<FramePicture>> holders_;  // Image1 at index 0
  AnimationController controller_;
  SurfaceCommands commands_;
  SurfaceInput input_;
  StateNarrator narrator_;
  const FramePicture* shown_ = nullptr;
};

}  // namespace valvetrain
