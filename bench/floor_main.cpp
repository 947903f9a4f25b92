// valvetrain-floor: the baseline program for the benchmarks. Escape or a close request ends it.
// With --idle it shows its window and then only waits for events: what a window costs at rest.
#include <QApplication>
#include <cstring>

#include "bench/floor_window.h"

int main(int argc, char* argv[]) {
  const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
  QApplication app(argc, argv);
  valvetrain::FloorWindow window;
  window.show();
  while (!window.closed()) {
    if (idle) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
      window.Iterate();
    }
  }
  return 0;
}
