// The pause's clock on Qt: the system's monotonic clock, whose sleeps wait in the toolkit's own
// event wait.
#pragma once

#include "controller/step_clock.h"

namespace valvetrain {

// While a pause sleeps, the toolkit handles what comes: the window system's requests (exposes
// and repaints, the compositor's ping, a close request) and assistive technology's calls are
// answered at once, not after the pause. The surface's input only reaches SurfaceInput, which
// holds it until the controller's event processing, so keys and pointer input still act at the
// pass's event processing, in the order they came.
//
// SleepUntil(when) wakes on a precise toolkit timer set for the time left rounded up to a whole
// millisecond, so never before `when` (it waits again if the timer fires early), and takes no
// further events once the time has come. Must be used on the thread that runs the application.
class ToolkitTimer final : public MonotonicTimer {
 public:
  TimePoint Now() override { return system_.Now(); }
  void SleepUntil(TimePoint when) override;
  void Relax() override { system_.Relax(); }

 private:
  SystemTimer system_;  // also lowers the thread's timer slack
};

}  // namespace valvetrain
