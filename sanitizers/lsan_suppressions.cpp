// What LeakSanitizer passes over in every program and test of the sanitizer build. Built into
// each of them, so that it holds wherever the program runs from and whoever runs it.

#include <sanitizer/lsan_interface.h>

extern "C" const char* __lsan_default_suppressions() {
  return
      // Memory that the toolkit's own libraries keep until the process ends, outside our code.
      "leak:libdbus-1.so\n"
      "leak:libfontconfig.so\n"
      // On Wayland: Qt's Wayland plugin and its shell integration leave protocol objects (an
      // activation token, its proxies) and the keyboard's compose state behind at exit.
      "leak:libwayland-client.so\n"
      "leak:libQt6WaylandClient.so\n"
      "leak:libxdg-shell.so\n"
      "leak:libxkbcommon.so\n";
}
