/*
 * Turns step counts into waits pinned to the previous count's end: AwaitSteps sleeps while enough
 * time is left, then spins, and the lateness of each wake adjusts how early later sleeps end.
 */
#include "controller/browser_clock.h"

#include <algorithm>

namespace valvetrain {

void BrowserClock::Begin() {
  const auto now = browser_.Now();
  // Without the first case, the first count would start 20 ms in the past. Later, a last end of
  // 100 ms read at 130 ms gives a start of 110 ms.
  start_ =
      last_end_ == MonotonicTimer::TimePoint::min() ? now : std::max(last_end_, now - kMostCarried);
}

void BrowserClock::AwaitSteps(std::int64_t steps) {
  const auto end = CountEnd(start_, steps);
  last_end_ = end;
  for (auto now = browser_.Now(); now < end; now = browser_.Now()) {
    if (end - now >= margin_ + kShortestSleep) {
      const auto wake = end - margin_;
      browser_.SleepUntil(wake);
      last_turn_ = browser_.Now();
      wakes_[woken_++ % wakes_.size()] = std::max(last_turn_ - wake, Duration::zero());
      margin_ = std::min(*std::min_element(wakes_.begin(), wakes_.end()), kMostMargin);
    } else if (TurnDue(now)) {
      browser_.Yield();
      last_turn_ = browser_.Now();
    } else {
      browser_.Relax();
    }
  }
}

void BrowserClock::TurnIfDue() {
  if (!TurnDue(browser_.Now())) return;
  browser_.Yield();
  last_turn_ = browser_.Now();
}

bool BrowserClock::TurnDue(MonotonicTimer::TimePoint now) const {
  return last_turn_ == MonotonicTimer::TimePoint::min() || now - last_turn_ >= kTurnInterval;
}

}  // namespace valvetrain
