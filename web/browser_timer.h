// The browser's clock and its turns, for the page's pause clock.
#pragma once

#include <functional>

#include "controller/browser_clock.h"

namespace valvetrain {

// Now() is performance.now(). SleepUntil() is a turn from a timer of whole milliseconds, never
// earlier than asked; Yield() a turn from a message to the page itself, which the browser runs
// after what it has queued and, when a frame is due, after painting it. Relax() does nothing.
// Before each turn the page's `before_turn` runs (it puts the latest picture on the canvas).
class BrowserTimer final : public BrowserTurns {
 public:
  TimePoint Now() override;
  void SleepUntil(TimePoint when) override;
  void Yield() override;
  void Relax() override {}

  void BeforeEachTurn(std::function<void()> before_turn) { before_turn_ = std::move(before_turn); }

 private:
  std::function<void()> before_turn_;
};

}  // namespace valvetrain
