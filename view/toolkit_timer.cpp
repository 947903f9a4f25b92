#include "view/toolkit_timer.h"

#include <QCoreApplication>
#include <QTimer>

namespace valvetrain {

void ToolkitTimer::SleepUntil(TimePoint when) {
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (auto left = when - Now(); left > TimePoint::duration::zero(); left = when - Now()) {
    wake.start(std::chrono::ceil<std::chrono::milliseconds>(left));
    // Returns once it has handled something: the timer, or anything that came before it.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace valvetrain
