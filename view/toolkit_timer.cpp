#include "view/toolkit_timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace valvetrain {

std::chrono::milliseconds ToolkitTimer::TimerInterval(std::chrono::steady_clock::duration left) {
  using std::chrono::milliseconds;
  return std::min<milliseconds>(
      std::chrono::floor<milliseconds>(left - kLastStretch) + milliseconds(1), kLongestInterval);
}

void ToolkitTimer::SleepUntil(TimePoint when) {
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (auto left = when - Now(); left > kLastStretch; left = when - Now()) {
    // The toolkit's timers count whole milliseconds and may fire one late: aim short of the
    // last stretch, which the system's clock sleeps to the microsecond.
    wake.start(TimerInterval(left));
    // Returns once it has handled something: the timer, or anything that came before it.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  system_.SleepUntil(when);
}

}  // namespace valvetrain
