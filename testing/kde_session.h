// A Wayland display session on KDE Plasma's compositor: kwin_wayland on a virtual output of
// 1024 x 768 with its Breeze decorations, in a private runtime folder, home and D-Bus bus, its
// programs running as root like it. The program draws its own caption strip (20 pixels) above
// its client area there: window coordinates start below it, at the client area's top left.
//
// KWin tells its scripts where its windows are and what it thinks of them, reads the screen
// back over D-Bus and takes real input from a client it lets use its fake input protocol
// (testing/kwin_fake_input.c); its checks of who may do the last two are off, as for a test
// session (KWIN_WAYLAND_NO_PERMISSION_CHECKS, KWIN_SCREENSHOT_NO_PERMISSION_CHECKS).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/display_session.h"
#include "testing/kwin_tools.h"

namespace valvetrain::harness {

class KdeSession final : public DisplaySession {
 public:
  // Starts the buses, then KWin, the fake input client and the D-Bus helper, and returns once
  // KWin answers all three; throws std::runtime_error when it does not.
  KdeSession();
  ~KdeSession() override;

  SessionKind Kind() const override { return SessionKind::kKde; }
  std::vector<std::string> Environment(
      const std::vector<std::string>& overrides = {}) const override;
  // A window it has not returned before, once KWin has given it the same geometry three times
  // in a row.
  WindowId WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout) override;
  bool WindowExists(WindowId window) override;
  // x and y: the client area on the screen.
  Geometry WindowGeometry(WindowId window) override;
  Capture CaptureArea(WindowId window, int x, int y, int width, int height) override;
  // KWin's closeWindow(), what its close button and Alt+F4 do.
  void SendCloseRequest(WindowId window) override;
  // KWin's setMaximize() and fullScreen, as its window menu sets them.
  bool Maximize(WindowId window) override;
  bool Fullscreen(WindowId window) override;
  // KWin's frameGeometry set from a script, as its resize shortcut or a tiling script sets it.
  bool Resize(WindowId window, int width, int height) override;
  std::string ApplicationId(WindowId window) override;
  std::optional<std::vector<std::string>> TitleBarButtons(WindowId window) override;
  std::string Lacks(Feature feature) const override;
  bool Key(const std::string& key) override;
  bool MoveTo(WindowId window, int x, int y) override;
  bool ParkPointer() override;
  bool MoveBy(const std::vector<std::pair<int, int>>& moves) override;
  bool Click(int repeat) override;
  // KWin's keyboard layout, as the keyboard settings set it.
  bool SetKeyboardLayout(const std::string& layout, const std::string& variant) override;
  std::string TracedSocketAddress() const override;

 private:
  std::optional<KWinWindow> Find(WindowId window);
  // The client area on the screen, as the program lays it out.
  static Geometry ClientArea(const KWinWindow& window);
  // The geometry once three looks in a row agree on it; width 0 if they never do.
  Geometry SettledGeometry(WindowId window);
  // Runs `statement` on the window and waits for its geometry to settle after it.
  bool Request(WindowId window, const std::string& statement);
  // One command to the fake input client; false unless KWin took it.
  bool Input(const std::string& command);

  std::string folder_;   // root's: runtime folder, home, KWin's copy
  std::string runtime_;  // XDG_RUNTIME_DIR, mode 0700
  ChildProcess kwin_;
  ChildProcess fake_input_;
  int input_socket_ = -1;
  std::unique_ptr<KWinClient> client_;
  std::map<WindowId, std::string> ids_;    // ours to KWin's
  std::map<WindowId, Geometry> geometry_;  // as last settled
  int cursor_x_ = 0, cursor_y_ = 0;
};

}  // namespace valvetrain::harness
