// The pause's clock in a web page.
#pragma once

#include <chrono>
#include <cstdint>

#include "controller/step_clock.h"

namespace valvetrain {

// One step is one microsecond, pinned to Begin(), as on the desktop: a count of n steps ends
// n us after it. A page has no moment of its own to paint or to queue input, so every count of
// one step or more gives the browser at least one turn, the timer's SleepUntil(), and a turn
// lasts at least the browser's shortest timer delay: a count shorter than that lasts one turn.
// A longer one sleeps until a margin before its end and spins the rest. The margin is the
// latest that one of the last 16 turns ended past its promise, plus 100 us, at most 10 ms.
class BrowserClock final : public StepClock {
 public:
  using Duration = std::chrono::steady_clock::duration;

  explicit BrowserClock(MonotonicTimer& timer) : timer_(timer) {}

  void Begin() override;
  void AwaitSteps(std::int64_t steps) override;

  Duration margin() const { return margin_; }

 private:
  MonotonicTimer& timer_;
  MonotonicTimer::TimePoint start_;
  Duration margin_{};
  RecentLateness<16> turns_;
};

}  // namespace valvetrain
