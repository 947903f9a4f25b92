// A desktop browser showing the built web page in a display session, as a user has it: Debian's
// Chromium or Firefox in a window of its own (not headless), a fresh profile, the page opened
// from disk. When the session's accessibility bus says a screen reader is on, either browser
// exposes the page to it by itself, as it does on a user's desktop.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "testing/child_process.h"
#include "testing/display_session.h"

namespace valvetrain::harness {

enum class BrowserEngine { kChromium, kFirefox };

// "chromium" or "firefox", as the figures and the messages spell them.
std::string BrowserName(BrowserEngine engine);

class BrowserWindow {
 public:
  // Starts `engine` on `page` (a file) in `session` and waits until the page's surface is on
  // screen; throws std::runtime_error when the window or the surface does not come within
  // `timeout`. The session must be an X11 one (the browsers are started for X).
  BrowserWindow(DisplaySession& session, BrowserEngine engine, const std::string& page,
                milliseconds timeout);
  // The same, but as a user of a screen reader opens it: the browser starts on a blank page,
  // `when_blank` runs once its window is there (to wait, say, until the screen reader has taken
  // the window), and the page's address is then typed into the address bar; `timeout` counts
  // for the blank window, and again for the page from the address's typing. A page that loads
  // as the browser starts may be done before the screen reader has the window, and it does not
  // tell a load or a focus from a window it has not yet taken.
  BrowserWindow(DisplaySession& session, BrowserEngine engine, const std::string& page,
                milliseconds timeout, const std::function<void()>& when_blank);
  // Kills the browser and every process it started, and removes its profile.
  ~BrowserWindow();
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  WindowId window() const { return window_; }

  // The surface's picture (200 x 400) as the screen shows it now, and where it is in the
  // window.
  Capture Picture() const;
  Geometry PictureArea() const { return picture_; }

 private:
  DisplaySession& session_;
  std::string profile_;
  ChildProcess browser_;
  WindowId window_ = 0;
  Geometry picture_{0, 0, 200, 400};  // in window coordinates
};

}  // namespace valvetrain::harness
