// Clocks for tests: a monotonic clock whose time moves only when it is waited for, and a step
// clock whose counts take no time.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "controller/step_clock.h"

namespace valvetrain {

// A sleep ends `lateness` after its target, but never sooner than `shortest_sleep` after it
// began (a browser's turn lasts at least its shortest timer delay; the desktop's sleep has no
// such floor). Each turn of the busy wait takes one microsecond. Time stops at the latest the
// clock can hold, as a count's end does.
class FakeTimer final : public MonotonicTimer {
 public:
  using Duration = std::chrono::steady_clock::duration;

  // `at` + `by`, or the latest time there is.
  static TimePoint Later(TimePoint at, Duration by) {
    return at > TimePoint::max() - by ? TimePoint::max() : at + by;
  }

  TimePoint Now() override { return now; }
  void SleepUntil(TimePoint when) override {
    sleeps.push_back(when);
    now = std::max(Later(now, shortest_sleep), Later(when, lateness));
  }
  void Relax() override {
    now = Later(now, std::chrono::microseconds(1));
    ++spins;
  }

  TimePoint now{};
  Duration lateness{};
  Duration shortest_sleep{};
  std::vector<TimePoint> sleeps;  // the target of each sleep, in order
  int spins = 0;
};

// A step clock whose counts take no time at all: the loop runs as fast as it can.
class NoTimeClock final : public StepClock {
 public:
  void Begin() override {}
  void AwaitSteps(std::int64_t) override {}
};

}  // namespace valvetrain
