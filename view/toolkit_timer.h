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
// SleepUntil(when) waits in the toolkit until less than kLastStretch is left (on a precise
// toolkit timer, which counts whole milliseconds), then sleeps the rest on the system's clock,
// handling nothing: it wakes as precisely as SystemTimer, never before `when`, and takes no
// events in the last stretch. Must be used on the thread that runs the application.
class ToolkitTimer final : public MonotonicTimer {
 public:
  static constexpr std::chrono::milliseconds kLastStretch{2};
  // The longest the toolkit's timer is set for at once: it holds whole milliseconds in an int
  // (under 25 days), so a longer wait is taken a day at a time.
  static constexpr std::chrono::hours kLongestInterval{24};

  // The toolkit timer's interval with `left` to wait: ending short of the last stretch (the
  // timer may fire a millisecond late), at most kLongestInterval.
  static std::chrono::milliseconds TimerInterval(std::chrono::steady_clock::duration left);

  TimePoint Now() override { return system_.Now(); }
  void SleepUntil(TimePoint when) override;
  void Relax() override { system_.Relax(); }

 private:
  SystemTimer system_;  // also lowers the thread's timer slack
};

}  // namespace valvetrain
