#include "controller/browser_clock.h"

#include <algorithm>

namespace valvetrain {
namespace {

constexpr BrowserClock::Duration kMarginOverLateness = std::chrono::microseconds(100);
constexpr BrowserClock::Duration kMostMargin = std::chrono::milliseconds(10);

}  // namespace

void BrowserClock::Begin() { start_ = timer_.Now(); }

void BrowserClock::AwaitSteps(std::int64_t steps) {
  if (steps <= 0) return;
  const auto end = start_ + std::chrono::microseconds(steps);
  const auto wake = std::max(end - margin_, timer_.Now());
  timer_.SleepUntil(wake);
  turns_.Record(timer_.Now() - wake);
  margin_ = std::min(turns_.Worst() + kMarginOverLateness, kMostMargin);
  while (timer_.Now() < end) timer_.Relax();
}

}  // namespace valvetrain
