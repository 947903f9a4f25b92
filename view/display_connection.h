// The toolkit's connection to the display server, for what the toolkit does not do itself.
#pragma once

struct wl_display;

namespace valvetrain {

// The application's display connection on the `wayland` platform; on any other platform it
// holds nothing and its calls do nothing. Needs the application object to exist.
class DisplayConnection {
 public:
  DisplayConnection();

  // Sends every request queued on the connection to the compositor now, without waiting for
  // any answer: a buffer the window committed reaches the screen before the program sleeps,
  // not at its next event processing. Never blocks; a full socket keeps the rest queued.
  void Flush() const;

  // Whether the compositor offers global interface `name` (e.g. "zxdg_decoration_manager_v1").
  // Asks it once, on a queue of its own: the toolkit's events stay untouched. False off Wayland.
  bool Offers(const char* name) const;

  bool wayland() const { return display_ != nullptr; }

 private:
  wl_display* display_ = nullptr;
};

}  // namespace valvetrain
