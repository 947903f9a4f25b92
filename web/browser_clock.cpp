/*
 * Waits out a count of microseconds from Begin(): one sleep aimed margin_ before the end, then a
 * spin over the rest.
 */
#include "web/browser_clock.h"

#include <algorithm>

namespace valvetrain {
namespace {

constexpr BrowserClock::Duration kMostMargin = std::chrono::milliseconds(10);

}  // namespace

void BrowserClock::Begin() { start_ = timer_.Now(); }

void BrowserClock::AwaitSteps(std::int64_t steps) {
  if (steps <= 0) return;
  const auto end = start_ + std::chrono::microseconds(steps);
  // Never in the past, so lateness measures the sleep alone, not time already lost.
  const auto wake = std::max(end - margin_, timer_.Now());
  timer_.SleepUntil(wake);
  const Duration lateness = std::max(timer_.Now() - wake, Duration::zero());
  margin_ = std::min(std::max(lateness, margin_ - margin_ / 8), kMostMargin);
  while (timer_.Now() < end) timer_.Relax();
}

}  // namespace valvetrain
