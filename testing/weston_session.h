// A Wayland display session on weston's desktop shell, inside an Xvfb of its own (weston's X11
// backend, one 1024 x 768 output filling the X screen): the program draws its own title bar
// (client-side decorations, as on GNOME). Input goes through the X server with xdotool, and
// the screen is read back from the X server, the pointer that weston draws masked.
//
// weston tells no other client where its windows are: a window is found on screen by its
// surface, a 200 x 400 area of black and white pixels in a frame of other colours, and its
// decorations are the area of other colours than the desktop's around it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/display_session.h"
#include "testing/x11_session.h"

namespace valvetrain::harness {

class WestonSession final : public DisplaySession {
 public:
  // Starts Xvfb and weston in it and waits until weston shows its desktop; throws
  // std::runtime_error when either does not start.
  WestonSession();
  ~WestonSession() override;

  SessionKind Kind() const override { return SessionKind::kWeston; }
  std::vector<std::string> Environment(
      const std::vector<std::string>& overrides = {}) const override;
  // Any window: the caption is not read. Returns once the window has stayed in one place
  // three looks in a row.
  WindowId WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout) override;
  // Whether a surface is on screen.
  bool WindowExists(WindowId window) override;
  // x and y: the window's inner area on the screen. The width and height assume that the
  // decorations are as wide below and on the right as on the left.
  Geometry WindowGeometry(WindowId window) override;
  Capture CaptureArea(WindowId window, int x, int y, int width, int height) override;
  // weston binds no key to closing a window, and the program's title bar has no close button.
  void SendCloseRequest(WindowId window) override;
  // The maximize button where Qt's title bar draws one, a double-click on the title bar, then
  // weston's Super+Shift+M.
  bool Maximize(WindowId window) override;
  // weston's Super+Shift+F.
  bool Fullscreen(WindowId window) override;
  // A drag with Super and the right button from near the window's bottom-right corner, weston's
  // own way of resizing a window.
  bool Resize(WindowId window, int width, int height) override;
  std::string ApplicationId(WindowId window) override;
  std::string Lacks(Feature feature) const override;
  bool Key(const std::string& key) override;
  bool MoveTo(WindowId window, int x, int y) override;
  bool ParkPointer() override;
  bool MoveBy(const std::vector<std::pair<int, int>>& moves) override;
  bool Click(int repeat) override;
  bool SetKeyboardLayout(const std::string& layout, const std::string& variant) override;
  std::string TracedSocketAddress() const override;

 private:
  struct Placement {
    Geometry inner;      // the window's inner area on the screen
    Geometry decorated;  // the window with its decorations
  };
  // Where the surface is on screen now; width 0 when none is seen.
  Placement Locate();
  // The placement once three looks in a row agree; width 0 if they never do.
  Placement Settled();
  // The settled placement after a request, once the window has left `before` or stayed there
  // a few seconds.
  Placement AfterRequest(const Placement& before);
  bool PointerAt(int x, int y);
  // Brings weston's pointer to where the X pointer is. weston's X11 backend may take its first
  // pointer position wrongly when the X pointer already lies inside its window as the window
  // appears (not a number, then 0, 0), and from then on moves its own pointer by the X
  // pointer's movements: the two stay apart, by up to the screen's size, and a move onto a
  // window lands beside it. weston holds its pointer inside its output, so pushing the pointer
  // into the top-left corner and then into the bottom-right one (where it is parked) lines the
  // two up whatever lay between them. The X pointer starts in the top-left corner too, which is
  // where that wrong first position puts weston's.
  bool LineUpPointers();

  std::unique_ptr<XSession> x11_;
  std::string runtime_;
  ChildProcess weston_;
  Placement placement_;
  int cursor_x_ = 0, cursor_y_ = 0;
};

}  // namespace valvetrain::harness
