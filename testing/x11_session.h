// An X11 display session: an Xvfb server (1024 x 768, 24 bits) on a display of its own,
// normally with a window manager, openbox or KDE Plasma's KWin (under either the program draws
// its own caption strip) (compositing off, as on a
// server without a GPU; with a home of its own and the global shortcut service that its key
// bindings need), and a private runtime folder
// (XDG_RUNTIME_DIR) that holds the session bus; input through xdotool and setxkbmap.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/display_session.h"
#include "testing/kwin_tools.h"

namespace valvetrain::harness {

class XSession final : public DisplaySession {
 public:
  // Starts Xvfb and, when `options` asks for one, openbox, and waits until they are ready;
  // throws std::runtime_error when either does not start.
  explicit XSession(SessionOptions options = {});
  ~XSession() override;

  // ":N".
  const std::string& display() const { return display_; }
  // The X server's process.
  pid_t server_pid() const { return xvfb_.pid(); }

  SessionKind Kind() const override { return kwin_ ? SessionKind::kKdeX11 : SessionKind::kX11; }
  std::vector<std::string> Environment(
      const std::vector<std::string>& overrides = {}) const override;
  WindowId WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout) override;
  bool WindowExists(WindowId window) override;
  Geometry WindowGeometry(WindowId window) override;
  Capture CaptureArea(WindowId window, int x, int y, int width, int height) override;
  // WM_DELETE_WINDOW.
  void SendCloseRequest(WindowId window) override;
  // _NET_WM_STATE requests to the window manager, as a pager or a key binding sends them.
  bool Maximize(WindowId window) override;
  bool Fullscreen(WindowId window) override;
  // xdotool's windowsize: a configure request, which the window manager weighs against the
  // window's size hints.
  bool Resize(WindowId window, int width, int height) override;
  std::string ApplicationId(WindowId window) override;
  // As KWin tells it; under openbox, none where its frame has no title bar
  // (_NET_FRAME_EXTENTS), else those of its default layout (window menu, minimize, maximize,
  // close) that the window's allowed actions (_NET_WM_ALLOWED_ACTIONS) leave it to show.
  std::optional<std::vector<std::string>> TitleBarButtons(WindowId window) override;
  std::string Lacks(Feature feature) const override;
  bool Key(const std::string& key) override;
  bool MoveTo(WindowId window, int x, int y) override;
  bool ParkPointer() override;
  bool MoveBy(const std::vector<std::pair<int, int>>& moves) override;
  bool Click(int repeat) override;
  bool SetKeyboardLayout(const std::string& layout, const std::string& variant) override;
  std::string TracedSocketAddress() const override { return "@\"/tmp/.X11-unix/X"; }

  // What only X11 has: window properties and the root window.
  // Position of `window`'s top-left corner on the screen.
  Geometry RootPosition(WindowId window);
  // A property of 32-bit items, or empty when the window has none of that format.
  std::vector<std::uint32_t> Property32(WindowId window, const std::string& name);
  // A property of 8-bit items, or empty when the window has none of that format.
  std::string PropertyString(WindowId window, const std::string& name);
  xcb_atom_t Atom(const std::string& name);
  WindowId Root() const { return root_; }
  // Maps a plain window of the session's own, `width` x `height` with its top-left corner asked
  // for at (x, y) on the screen, as another program opens one: the window manager gives it the
  // focus as it gives every new window. 0 when it cannot.
  WindowId OpenOtherWindow(int x, int y, int width, int height);
  // Destroys a window OpenOtherWindow() made; the window manager gives the focus back.
  void CloseOtherWindow(WindowId window);

 private:
  void StartWindowManager();
  void StartKWin();
  xcb_window_t FindByName(xcb_window_t parent, const std::string& caption);
  bool AddState(WindowId window, const std::string& first, const std::string& second);
  // Waits until the window's geometry, `before` when asked, has stayed the same a while; false
  // if it never did.
  bool SettledAfter(WindowId window, Geometry before);

  ChildProcess xvfb_;
  ChildProcess openbox_;
  std::string display_;
  std::string runtime_;  // "" without buses
  bool window_manager_ = false;
  bool kwin_ = false;
  // Under openbox and KWin the program draws its own caption strip, 20 pixels at the top of its
  // window, and asks to be left undecorated (_MOTIF_WM_HINTS): window coordinates here start
  // below the strip of such a window, as on the Wayland sessions where it draws one.
  int ContentTop(WindowId window);
  ChildProcess shortcuts_;  // KWin's global shortcut service
  std::unique_ptr<KWinClient> kwin_client_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
};

}  // namespace valvetrain::harness
