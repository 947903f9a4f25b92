// A GNOME session on Wayland, as Debian 12 runs it by default: gnome-shell 43 headless, one
// 1024 x 768 virtual monitor, Xwayland for X clients (DISPLAY set, as the screen reader needs
// it), with a D-Bus system bus of its own beside the session's buses;
// the program draws its own title bar (client-side decorations). gnome-shell and the programs
// started on it run as the unprivileged user "nobody", with a private runtime folder and home.
//
// gnome-shell runs in its unsafe mode, in which it lets other clients of the session bus run
// JavaScript in it and read the screen: a helper (testing/gnome_shell_tool.py), connected for
// the whole session, finds windows, reads their geometry, asks for maximizing, fullscreen and
// closing, and takes pictures of the screen, which show no pointer. Keys and the pointer go
// in through mutter's remote desktop session, as a remote desktop's devices send them.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/display_session.h"

namespace valvetrain::harness {

class GnomeSession final : public DisplaySession {
 public:
  // Starts the buses, then gnome-shell, and waits until it has started up, left its overview
  // and has its notifications, animations and hot corner off; throws std::runtime_error when
  // that does not come about.
  GnomeSession();
  ~GnomeSession() override;

  SessionKind Kind() const override { return SessionKind::kGnome; }
  std::vector<std::string> Environment(
      const std::vector<std::string>& overrides = {}) const override;
  // A window it has not returned before, once mutter has given it the same place and size three
  // looks in a row.
  WindowId WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout) override;
  bool WindowExists(WindowId window) override;
  // x and y: the window's inner area on the screen (below the program's own title bar), found
  // by its picture; where no picture is seen (a scale other than 1), the whole window.
  Geometry WindowGeometry(WindowId window) override;
  Capture CaptureArea(WindowId window, int x, int y, int width, int height) override;
  // The window's delete, as its close button does it: xdg_toplevel's close event.
  void SendCloseRequest(WindowId window) override;
  bool Maximize(WindowId window) override;
  bool Fullscreen(WindowId window) override;
  // The shell's own move_resize_frame(), as a user's drag at the window's edge ends in.
  bool Resize(WindowId window, int width, int height) override;
  std::string ApplicationId(WindowId window) override;
  bool Key(const std::string& key) override;
  bool MoveTo(WindowId window, int x, int y) override;
  bool ParkPointer() override;
  bool MoveBy(const std::vector<std::pair<int, int>>& moves) override;
  bool Click(int repeat) override;
  // GNOME's input sources: the one layout, "us+intl".
  bool SetKeyboardLayout(const std::string& layout, const std::string& variant) override;
  std::string TracedSocketAddress() const override;
  std::string ProgramsUser() const override { return "nobody"; }

 protected:
  std::vector<std::string> ProgramCommand(const std::vector<std::string>& argv) const override;

 private:
  struct Known {
    Geometry frame;                            // the whole window on the screen, as last settled
    std::optional<std::pair<int, int>> inner;  // the inner area's place in it, once seen
  };
  // Starts what the constructor says; Close() ends whatever of it has started.
  void Open();
  void Close();
  // One command to the helper; its answer after "ok ", or nullopt for an error or no answer.
  std::optional<std::string> Ask(const std::string& command, std::string* payload = nullptr);
  // Runs `script` in gnome-shell; its value (a string's text, unquoted), or nullopt.
  std::optional<std::string> Eval(const std::string& script);
  // The windows titled `caption` ("" for any; only the one `only` when not 0): id, x, y, width
  // and height of each on the screen.
  std::vector<std::vector<int>> Windows(const std::string& caption, WindowId only = 0);
  // The window's place and size once three looks in a row agree; width 0 if they never do.
  Geometry SettledFrame(WindowId window);
  // Where the window's inner area is in it, looked for in the window's picture when not yet
  // seen.
  std::optional<std::pair<int, int>> InnerOffset(WindowId window);
  // Runs `action` (JavaScript on the window `w`) and waits for the window's place to change
  // and settle.
  bool Request(WindowId window, const std::string& action);
  Capture Grab(int left, int top, int width, int height);

  std::string folder_;   // the session's own folder, root's, open to all for reading
  std::string runtime_;  // XDG_RUNTIME_DIR, nobody's, mode 0700
  std::vector<std::string> x_client_environment_;  // DISPLAY, XAUTHORITY, once it has started
  ChildProcess system_bus_;
  ChildProcess shell_;
  ChildProcess tool_;
  int channel_ = -1;  // the helper's socket
  std::map<WindowId, Known> known_;
  std::set<WindowId> handed_out_;
  mutable std::map<std::string, std::string> copies_;  // program copies nobody can run
};

}  // namespace valvetrain::harness
