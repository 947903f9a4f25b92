// valvetrain-floor: the baseline program for the benchmarks. Escape or a close request ends it.
// With --idle it shows its window and then only waits for events: what a window costs at rest.
// With --caption-bar it draws its own caption strip, as the program does where the window system
// leaves the title bar to it.
#include <QApplication>
#include <string_view>

#include "bench/floor_window.h"

int main(int argc, char* argv[]) {
  bool idle = false, caption_bar = false;
  for (int i = 1; i < argc; ++i) {
    idle = idle || std::string_view(argv[i]) == "--idle";
    caption_bar = caption_bar || std::string_view(argv[i]) == "--caption-bar";
  }
  QApplication app(argc, argv);
  valvetrain::FloorWindow window(caption_bar);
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
