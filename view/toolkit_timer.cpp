#include "view/toolkit_timer.h"

#include <QCoreApplication>
#include <QTimer>

namespace valvetrain {

void ToolkitTimer::SleepUntil(TimePoint when) {
  using std::chrono::milliseconds;
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (auto left = when - Now(); left > kLastStretch; left = when - Now()) {
    // The toolkit's timers count whole milliseconds and may fire one late: aim short of the
    // last stretch, which the system's clock sleeps to the microsecond.
    wake.start(std::chrono::floor<milliseconds>(left - kLastStretch) + milliseconds(1));
    // Returns once it has handled something: the timer, or anything that came before it.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  system_.SleepUntil(when);
}

}  // namespace valvetrain
