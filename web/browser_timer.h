// The browser's clock, and its turn.
#pragma once

#include "controller/step_clock.h"

namespace valvetrain {

// Now() is the page's high-resolution time (as coarse as the browser makes it). SleepUntil()
// gives the browser its turn: it paints, runs its tasks and queues input while the program
// waits, and the program goes on from a timer no earlier than `when`; a turn lasts at least the
// browser's shortest timer delay, even for a time already past. Relax() does nothing.
class BrowserTimer final : public MonotonicTimer {
 public:
  TimePoint Now() override;
  void SleepUntil(TimePoint when) override;
  void Relax() override {}

  // How many turns the browser has had so far.
  long turns() const { return turns_; }

 private:
  long turns_ = 0;
};

}  // namespace valvetrain
