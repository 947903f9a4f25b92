#include "web/browser_timer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// clang-format off
EM_ASYNC_JS(void, WaitForTimer, (double ms), {
  await new Promise((resolve) => setTimeout(resolve, ms));
});

EM_ASYNC_JS(void, WaitForMessage, (), {
  if (!Module.turnChannel) {
    Module.turnChannel = new MessageChannel();
    Module.turnChannel.port1.onmessage = () => Module.turnEnded();
  }
  await new Promise((resolve) => {
    Module.turnEnded = resolve;
    Module.turnChannel.port2.postMessage(0);
  });
});
// clang-format on

namespace valvetrain {

using Milliseconds = std::chrono::duration<double, std::milli>;

MonotonicTimer::TimePoint BrowserTimer::Now() {
  return TimePoint(
      std::chrono::duration_cast<TimePoint::duration>(Milliseconds(emscripten_get_now())));
}

void BrowserTimer::SleepUntil(TimePoint when) {
  if (before_turn_) before_turn_();
  WaitForTimer(std::ceil(std::max(Milliseconds(when - Now()).count(), 0.0)));
}

void BrowserTimer::Yield() {
  if (before_turn_) before_turn_();
  WaitForMessage();
}

}  // namespace valvetrain
