#include "web/browser_timer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace valvetrain {

using Milliseconds = std::chrono::duration<double, std::milli>;

MonotonicTimer::TimePoint BrowserTimer::Now() {
  return TimePoint(
      std::chrono::duration_cast<TimePoint::duration>(Milliseconds(emscripten_get_now())));
}

void BrowserTimer::SleepUntil(TimePoint when) {
  const double wait = std::max(Milliseconds(when - Now()).count(), 0.0);
  ++turns_;
  emscripten_sleep(static_cast<unsigned>(std::ceil(wait)));
}

}  // namespace valvetrain
