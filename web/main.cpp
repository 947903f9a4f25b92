// The animation in a web page: the page's window runs it until Escape or a double-click.
#include "controller/browser_clock.h"
#include "web/browser_timer.h"
#include "web/page_window.h"

int main() {
  valvetrain::BrowserTimer timer;
  valvetrain::BrowserClock clock(timer);
  valvetrain::PageWindow window(clock, timer);
  window.Run();
  return 0;
}
