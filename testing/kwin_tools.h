// What the KDE sessions (testing/kde_session.h on Wayland, XSession with KWin on X11) ask of
// KWin: its view of the windows through its window scripts, the screen read back, the keyboard
// layout. Through a helper (testing/kwin_client.py) on the session's D-Bus bus, started once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/display_session.h"

namespace valvetrain::harness {

// A window as KWin's scripts see it; geometries on the screen.
struct KWinWindow {
  std::string id;  // KWin's internal id
  std::string caption;
  std::string desktop_file_name;
  std::uint32_t x11_id = 0;  // the client window's id on X11, 0 on Wayland
  Geometry frame;            // with KWin's decoration
  Geometry buffer;           // what the client draws
  bool no_border = false;    // set to have no decoration, by the window or the user
  bool closeable = false, minimizable = false, maximizable = false, fullscreen = false;

  // Whether KWin draws a decoration around what the client draws. On X11 it decorates every
  // window without noBorder (the buffer there holds the decoration too); on Wayland only those
  // whose frame is larger than their buffer: a client that draws its own has none, whatever
  // noBorder says.
  bool Decorated() const {
    if (no_border) return false;
    return x11_id != 0 || frame.width > buffer.width || frame.height > buffer.height;
  }
};

// The buttons KWin's title bar shows for `window`: none where it draws no decoration; else
// "close", "minimize" and "maximize" for each of those actions KWin offers for the window, as
// Breeze shows a button only for an action offered. (Breeze's window-menu button, at the left
// in its default layout, shows whatever the window asks.)
std::vector<std::string> KWinTitleBarButtons(const KWinWindow& window);

class KWinClient {
 public:
  // Starts the helper as a client of `session` (its D-Bus bus in its Environment()) and waits
  // until KWin answers scripts, and screenshots if `screen`; throws std::runtime_error when it
  // does not. (KWin takes screenshots only while it composites.)
  KWinClient(const DisplaySession& session, bool screen);
  ~KWinClient();
  KWinClient(const KWinClient&) = delete;
  KWinClient& operator=(const KWinClient&) = delete;

  // The managed windows, or nullopt when KWin did not answer.
  std::optional<std::vector<KWinWindow>> Windows();
  // Runs `statement` with `w` bound to the window of id `id`; false when the window is gone
  // or KWin did not run it.
  bool OnWindow(const std::string& id, const std::string& statement);
  // The screen's area, the pointer left out; empty when it could not be read.
  Capture Screen(int x, int y, int width, int height);
  // Makes the layout KWin's keyboard layout and returns once KWin has read it.
  bool SetKeyboardLayout(const std::string& layout, const std::string& variant);

 private:
  // Sends one command; the answer's line after "ok", or nullopt for an error.
  std::optional<std::string> Ask(const std::string& command);
  // A script whose last act is report(text); the text.
  std::optional<std::string> Script(const std::string& body);

  ChildProcess helper_;
  int socket_ = -1;
  std::string folder_;  // for the scripts' files
};

}  // namespace valvetrain::harness
