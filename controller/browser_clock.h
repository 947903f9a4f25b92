// The pause's clock in a web page, and the browser's turns.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "controller/step_clock.h"

namespace valvetrain {

// What a page has of the browser. Now() is the page's time, as coarse as the browser makes it
// (100 us steps, or 1 ms, in a page that is not cross-origin isolated). SleepUntil() gives the
// browser a turn that ends from a timer no earlier than `when`, and usually somewhat after it
// (the timer counts whole milliseconds). Yield() gives the browser a turn as short as it
// allows (it paints if a frame is due, runs its tasks and queues input). Relax() is one turn
// of a busy wait.
class BrowserTurns : public MonotonicTimer {
 public:
  virtual void Yield() = 0;
};

// One step is one microsecond, as on the desktop, and the page runs passes back to back,
// giving the browser its turn only when it is due:
//  - a count's end is pinned to the end of the count before it, not to a reading of the coarse
//    clock, so that many counts shorter than a clock step still add up to their length; the
//    time between two counts (the pass's own work, the browser's turns, a timer that woke
//    late) is taken out of the next count, up to kMostCarried, so that the pace over a second
//    is exact without any count being paid back by spinning. Of a longer hold-up (a busy or
//    hidden page) only kMostCarried is taken out, so the animation never races to catch up.
//  - a count with at least kShortestSleep left before its end less the margin sleeps (a turn)
//    until the margin before its end, then spins the rest; the margin is the timer's usual
//    lateness, the least of the last 16 wakes (0 before them), at most kMostMargin, so a late
//    wake costs no spinning later.
//  - while it spins, and at TurnIfDue(), the browser gets a short turn once kTurnInterval has
//    passed since its last one.
class BrowserClock final : public StepClock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  static constexpr Duration kMostCarried = std::chrono::milliseconds(20);
  static constexpr Duration kShortestSleep = std::chrono::milliseconds(2);
  static constexpr Duration kMostMargin = std::chrono::milliseconds(4);
  static constexpr Duration kTurnInterval = std::chrono::milliseconds(4);

  // `browser` must outlive the clock.
  explicit BrowserClock(BrowserTurns& browser) : browser_(browser) {}

  void Begin() override;
  void AwaitSteps(std::int64_t steps) override;

  // Gives the browser a short turn if kTurnInterval has passed since its last one (or it has
  // had none yet).
  void TurnIfDue();

  // How long before a count's end a sleep is asked to end, as of now.
  Duration margin() const { return margin_; }

 private:
  bool TurnDue(MonotonicTimer::TimePoint now) const;

  BrowserTurns& browser_;
  MonotonicTimer::TimePoint start_;
  MonotonicTimer::TimePoint last_end_ = MonotonicTimer::TimePoint::min();
  MonotonicTimer::TimePoint last_turn_ = MonotonicTimer::TimePoint::min();
  Duration margin_{};
  std::array<Duration, 16> wakes_{};  // the lateness of the last 16 wakes, 0 before them
  std::size_t woken_ = 0;
};

}  // namespace valvetrain
