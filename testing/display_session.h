// A private display session for tests and benchmarks: a display server of its own (and what
// gives its windows the focus), programs started on it, their windows found, read back and
// closed, and real input sent through the server as a user's devices would send it.
//
// The tests use only this interface, so that each can run on every kind of session: X11 (Xvfb
// with openbox or KDE Plasma's KWin, testing/x11_session.h), and four Wayland compositors,
// sway (headless, the compositor draws the title bar; testing/sway_session.h), weston (inside
// an Xvfb, the program draws its own title bar; testing/weston_session.h), GNOME's gnome-shell
// (headless, the program draws its own title bar; testing/gnome_session.h) and KDE Plasma's
// KWin (virtual, the program draws its own caption strip; testing/kde_session.h). Every session has
// its own D-Bus session bus and accessibility bus, as a desktop session has, started with it and
// ended with it (testing/session_bus.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/session_bus.h"

namespace valvetrain::harness {

// A window of the session, as the session names it; 0 is none.
using WindowId = std::uint32_t;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Pixels of a window area as 0xRRGGBB, row by row; empty when the area could not be read. A
// pixel the session cannot see through the pointer drawn over it is kHiddenPixel, which any
// comparison takes for whatever it expects.
inline constexpr std::uint32_t kHiddenPixel = 0xFF000000;
struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

enum class SessionKind { kX11, kSway, kWeston, kGnome, kKde, kKdeX11 };

// The name of each kind, as VALVETRAIN_TEST_SESSION, the tests' prefixes, the labels and the
// figures spell it: "x11", "sway", "weston", "gnome", "kde", "kde-x11".
std::string SessionName(SessionKind kind);

class DisplaySession {
 public:
  virtual ~DisplaySession();
  DisplaySession(const DisplaySession&) = delete;
  DisplaySession& operator=(const DisplaySession&) = delete;

  virtual SessionKind Kind() const = 0;

  // This process's environment for a client of this session (its display set, every other
  // display unset), changed by `overrides` as EnvironmentWith() takes them.
  virtual std::vector<std::string> Environment(
      const std::vector<std::string>& overrides = {}) const = 0;

  // Starts `argv` as a client of this session, as the user the session runs its programs as;
  // a program that user could not read is run from a copy it can. Its standard error goes to
  // `stderr_fd` when given, else nowhere.
  ChildProcess Start(const std::vector<std::string>& argv,
                     const std::vector<std::string>& overrides = {}, int stderr_fd = -1) const;

  // Runs a helper (an input tool, a keyboard layout tool) as a client of this session to its
  // end; true if it exited with 0 within 30 seconds.
  bool Run(const std::vector<std::string>& argv) const;

  // Runs `argv` as Start() does, to its end; what it wrote to standard output, or nullopt if it
  // did not exit with 0 within `timeout`.
  std::optional<std::string> Output(const std::vector<std::string>& argv,
                                    const std::vector<std::string>& overrides,
                                    std::chrono::milliseconds timeout) const;

  // The mapped top-level window whose title is `caption`, or 0 after `timeout`.
  virtual WindowId WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout) = 0;
  virtual bool WindowExists(WindowId window) = 0;
  // The window's size; x and y are its position in its parent.
  virtual Geometry WindowGeometry(WindowId window) = 0;
  // The window's pixels in the area with its top-left corner at (x, y), in window coordinates.
  virtual Capture CaptureArea(WindowId window, int x, int y, int width, int height) = 0;
  // Asks the window to close as the window manager's close button or a session manager does.
  virtual void SendCloseRequest(WindowId window) = 0;
  // Asks for the window to fill the screen as a user would: maximized (where the compositor
  // has no maximized state, tiled), or fullscreen. True once the request was sent and the
  // window's geometry has settled; the window keeps its id.
  virtual bool Maximize(WindowId window) = 0;
  virtual bool Fullscreen(WindowId window) = 0;
  // Asks for the window to take another size as a user does with the window manager's own
  // command (a key binding, a drag, a tiling layout), the window's inner area (as
  // WindowGeometry() gives it) to become `width` x `height`. True once the request was sent and
  // the window's geometry has settled; the window keeps its id.
  virtual bool Resize(WindowId window, int width, int height) = 0;
  // The name by which the window system's docks and task switchers look for the window's
  // desktop entry: the application id on Wayland, the class of WM_CLASS on X11; "" when the
  // window has none or the session cannot tell.
  virtual std::string ApplicationId(WindowId window) = 0;
  // Why this session cannot do what `feature` names, or "" when it can: a test that needs it
  // skips itself with this reason.
  enum class Feature {
    kCloseRequest,
    kCloseKey,
    kMaximize,
    kFullscreen,
    kKeyboardLayout,
    kSizeAtAnyScale,  // WindowGeometry() of a window drawn at a scale other than 1
    kApplicationId,
    kTitleBarButtons,
  };
  // "" for every feature but kTitleBarButtons, which a session offers by overriding both.
  virtual std::string Lacks(Feature feature) const;

  // The buttons the window manager or compositor shows on the title bar it draws for the
  // window, as it tells: "close", "minimize", "maximize"; none where it draws no title bar, or
  // one without buttons. nullopt when it could not be asked.
  virtual std::optional<std::vector<std::string>> TitleBarButtons(WindowId /*window*/) {
    return std::nullopt;
  }

  // Real input, each call returning once the server has taken it. Keys are named by their X
  // keysym names ("plus", "space", "dead_acute"), with modifiers before a "+" ("alt+F4").
  // False when the input could not be sent.
  virtual bool Key(const std::string& key) = 0;
  // Moves the pointer to (x, y) in `window`'s coordinates (outside the window too), in one
  // step.
  virtual bool MoveTo(WindowId window, int x, int y) = 0;
  // Moves the pointer to the screen's bottom-right corner, away from every window.
  virtual bool ParkPointer() = 0;
  // Moves the pointer by (dx, dy) from where it is; each movement of `moves` reaches the server
  // before the next, all sent at once.
  virtual bool MoveBy(const std::vector<std::pair<int, int>>& moves) = 0;
  // Clicks the first button `repeat` times, the clicks 60 ms apart (a double-click for 2).
  virtual bool Click(int repeat) = 0;
  // Sets the keyboard layout of the session, as setxkbmap names it ("us", variant "intl").
  virtual bool SetKeyboardLayout(const std::string& layout, const std::string& variant) = 0;

  // The start of the address a client connects to, as strace prints a connect() call's
  // sun_path: for telling the display connection from any other socket.
  virtual std::string TracedSocketAddress() const = 0;

  // The user the session runs its programs as, "" when it is this process's own: a folder a
  // program of the session writes to must be that user's.
  virtual std::string ProgramsUser() const { return ""; }

  // The session's message buses; null for a session started without them.
  const SessionBus* buses() const { return buses_.get(); }

 protected:
  DisplaySession() = default;
  // Starts the session's buses, their sockets in `folder`, running as the session's programs
  // run, with the session's Environment(); throws std::runtime_error when they do not start.
  void StartBuses(const std::string& folder);
  // Ends them; a session ends them before its display server.
  void EndBuses() { buses_.reset(); }
  // What a client of the session needs to find the buses: DBUS_SESSION_BUS_ADDRESS, unset
  // while the session has none.
  std::vector<std::string> BusEnvironment() const;
  // The command that runs `argv` as this session's programs run.
  virtual std::vector<std::string> ProgramCommand(const std::vector<std::string>& argv) const {
    return argv;
  }

 private:
  std::unique_ptr<SessionBus> buses_;
};

struct SessionOptions {
  // Without it, nothing gives a new window the focus or decorates it.
  bool window_manager = true;
  // On X11, which: openbox, or KDE Plasma's KWin.
  bool kwin = false;
  // A session's message buses; off only for a display server that serves as part of another
  // session.
  bool message_buses = true;
};

// Starts a session of `kind` and returns once it is ready for windows; throws
// std::runtime_error when it cannot.
std::unique_ptr<DisplaySession> StartSession(SessionKind kind, SessionOptions options = {});

// The kind VALVETRAIN_TEST_SESSION names, X11 when it is unset; throws std::invalid_argument for a
// name it does not know.
SessionKind SessionKindFromEnvironment();

}  // namespace valvetrain::harness
