// A Wayland display session on sway, headless (1024 x 768, pixman): the compositor draws the
// title bar. sway refuses to run as root, so it and the programs started on it run as the
// unprivileged user "nobody", with a private runtime folder. Its seat has no input devices of
// its own: wayvnc, listening on the loopback only, gives it a virtual pointer and keyboard.
// Keys go in with wtype, the pointer moves and clicks through sway's own seat commands, and
// grim reads the screen back, the pointer masked.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/display_session.h"

namespace valvetrain::harness {

class SwaySession final : public DisplaySession {
 public:
  // Starts sway and wayvnc and waits until the seat has a pointer and a keyboard; throws
  // std::runtime_error when that does not come about.
  SwaySession();
  ~SwaySession() override;

  SessionKind Kind() const override { return SessionKind::kSway; }
  std::vector<std::string> Environment(
      const std::vector<std::string>& overrides = {}) const override;
  // A window it has not returned before, once sway has given it the same geometry three times
  // in a row.
  WindowId WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout) override;
  bool WindowExists(WindowId window) override;
  // x and y: the window's inner area on the screen.
  Geometry WindowGeometry(WindowId window) override;
  Capture CaptureArea(WindowId window, int x, int y, int width, int height) override;
  // sway's kill command: xdg_toplevel's close event.
  void SendCloseRequest(WindowId window) override;
  // sway has no maximized state: the window is tiled instead, which fills the workspace.
  bool Maximize(WindowId window) override;
  bool Fullscreen(WindowId window) override;
  // sway's `resize set`, as a binding or a script sends it.
  bool Resize(WindowId window, int width, int height) override;
  std::string ApplicationId(WindowId window) override;
  bool Key(const std::string& key) override;
  bool MoveTo(WindowId window, int x, int y) override;
  bool ParkPointer() override;
  bool MoveBy(const std::vector<std::pair<int, int>>& moves) override;
  bool Click(int repeat) override;
  // sway's xkb_layout and xkb_variant for every keyboard.
  bool SetKeyboardLayout(const std::string& layout, const std::string& variant) override;
  std::string TracedSocketAddress() const override;
  std::string ProgramsUser() const override { return "nobody"; }

 protected:
  std::vector<std::string> ProgramCommand(const std::vector<std::string>& argv) const override;

 private:
  // The windows named `caption` ("" for any), each as its id, the area sway gives it (x, y,
  // width, height on the screen) and the size it last gave itself.
  std::vector<std::vector<int>> Windows(const std::string& caption, WindowId only = 0);
  // Where the window is now and its size, from sway's tree and the surface seen on screen.
  Geometry PlacedGeometry(WindowId window);
  // The screen's pixels in an area, the pointer not masked; empty if grim failed.
  Capture Grab(int left, int top, int width, int height) const;
  // The geometry once three looks in a row agree on it; width 0 if they never do.
  Geometry SettledGeometry(WindowId window);
  bool Command(const std::string& command);
  // Runs a command on `window` and waits for its geometry to settle after it.
  bool Request(WindowId window, const std::string& command);
  bool SetCursor(int x, int y);

  std::string folder_;   // the session's own folder, root's, open to all for reading
  std::string runtime_;  // XDG_RUNTIME_DIR, nobody's, mode 0700
  std::string socket_;   // WAYLAND_DISPLAY
  std::string ipc_;      // SWAYSOCK
  ChildProcess sway_;
  ChildProcess wayvnc_;
  std::map<WindowId, Geometry> geometry_;  // as last settled
  std::set<WindowId> handed_out_;          // by WaitForWindow(); sway never reuses an id
  int cursor_x_ = 0, cursor_y_ = 0;
  mutable std::map<std::string, std::string> copies_;  // program copies nobody can run
};

}  // namespace valvetrain::harness
