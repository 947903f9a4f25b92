/*
 * Runs weston as a window on a private X server, so that input goes in and pictures come out
 * through the X session. As weston tells nothing about its windows, Locate() finds the one window
 * by its picture and measures its decorations against the desktop colour. Settled() repeats that
 * until it is stable and stores the result in placement_, by which CaptureArea() and MoveTo()
 * place their coordinates. Requests are made as a user would make them, with clicks, keys and
 * drags, and AfterRequest() then compares the window with how it was before.
 */
#include "testing/weston_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "testing/wayland_tools.h"

namespace valvetrain::harness {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The --width and --height given to weston have to match these, as do the captures of the whole
// screen.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
// The same colour as background-color in weston.ini, without its alpha. Locate() finds the
// decorations' ends by it, so the two have to change together.
constexpr std::uint32_t kDesktop = 0x204060;
// A fixed name is enough: each session has its own runtime folder, so two of them do not meet.
constexpr char kSocket[] = "wayland-1";

bool SamePlace(const Geometry& a, const Geometry& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

WestonSession::WestonSession() {
  // The X session starts no message buses; this session starts its own below, with its own runtime
  // folder.
  x11_ =
      std::make_unique<XSession>(SessionOptions{.window_manager = false, .message_buses = false});
  // weston takes the X pointer's position when its window appears; see LineUpPointers().
  if (!x11_->Run({"xdotool", "mousemove", "0", "0"})) {
    throw std::runtime_error("cannot move the pointer");
  }
  char folder[] = "/tmp/valvetrain-weston-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  runtime_ = folder;
  chmod(runtime_.c_str(), 0700);
  // No blanking, lock or panel may cover the desktop colour, and without animations a window is
  // not measured halfway through one.
  std::ofstream(runtime_ + "/weston.ini") << "[core]\nidle-time=0\n"
                                          << "[shell]\npanel-position=none\nlocking=false\n"
                                          << "background-color=0xff204060\n"
                                          << "animation=none\nclose-animation=none\n"
                                          << "startup-animation=none\nfocus-animation=none\n";
  weston_ = ChildProcess({"weston", "--backend=x11-backend.so", std::string("--socket=") + kSocket,
                          "--width=1024", "--height=768", "-c", runtime_ + "/weston.ini"},
                         EnvironmentWith({"DISPLAY=" + x11_->display(), "WAYLAND_DISPLAY",
                                          "XDG_RUNTIME_DIR=" + runtime_}));
  // The X server shows what weston draws: both are the compositor here.
  FavourProcess(weston_.pid());
  FavourProcess(x11_->server_pid());
  // Ready once its output shows the desktop, which its shell draws last.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    // The top-right pixel stands for the whole desktop. The socket alone would not do, since it
    // can exist before anything is drawn.
    const Capture corner = x11_->CaptureArea(x11_->Root(), kScreenWidth - 1, 0, 1, 1);
    if (access((runtime_ + "/" + kSocket).c_str(), F_OK) == 0 && !corner.pixels.empty() &&
        corner.pixels[0] == kDesktop) {
      break;
    }
    if (!weston_.running() || Clock::now() > deadline) {
      throw std::runtime_error("weston did not start");
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (!LineUpPointers()) throw std::runtime_error("cannot move the pointer");
  StartBuses(runtime_);
}

// weston is a client of the X server, so it ends first; the folder goes once the buses and weston
// no longer need it.
WestonSession::~WestonSession() {
  EndBuses();
  weston_.Kill();
  x11_.reset();
  std::error_code ignored;
  fs::remove_all(runtime_, ignored);
}

std::vector<std::string> WestonSession::Environment(
    const std::vector<std::string>& overrides) const {
  std::vector<std::string> changes = {"DISPLAY", std::string("WAYLAND_DISPLAY=") + kSocket,
                                      "XDG_RUNTIME_DIR=" + runtime_, "QT_QPA_PLATFORM=wayland"};
  const std::vector<std::string> buses = BusEnvironment();
  changes.insert(changes.end(), buses.begin(), buses.end());
  changes.insert(changes.end(), overrides.begin(), overrides.end());
  return EnvironmentWith(changes);
}

// Here the socket's name is known in full, but the quote stays open as in the sway session.
std::string WestonSession::TracedSocketAddress() const { return "\"" + runtime_ + "/" + kSocket; }

// One look at the whole screen. An empty placement, with width 0, means that the capture failed or
// the picture was not found.
WestonSession::Placement WestonSession::Locate() {
  Capture screen = x11_->CaptureArea(x11_->Root(), 0, 0, kScreenWidth, kScreenHeight);
  if (screen.pixels.empty()) return {};
  HidePointer(screen, 0, 0, cursor_x_, cursor_y_);
  const std::optional<std::pair<int, int>> surface = FindInnerArea(screen);
  if (!surface) return {};
  const auto [x, y] = *surface;
  // The decorations reach as far as the desktop does not show.
  const int row = y + 10, column = x + 10;
  // Starts at the edges of the 200 x 400 picture and walks outwards along one row and one column,
  // 10 pixels inside its corner, until the desktop colour or the screen's end.
  int left = x, top = y, right = x + 200, bottom = y + 400;
  while (left > 0 && screen.at(left - 1, row) != kDesktop) --left;
  while (top > 0 && screen.at(column, top - 1) != kDesktop) --top;
  while (right < kScreenWidth && screen.at(right, row) != kDesktop) ++right;
  while (bottom < kScreenHeight && screen.at(column, bottom) != kDesktop) ++bottom;
  Placement found;
  found.decorated = {left, top, right - left, bottom - top};
  const int side = x - 2 - left;
  // The window begins 2 pixels outside the picture. The right and bottom borders are taken to be
  // as wide as the left one: with left = 100, x = 106 and right = 512, side is 4 and the inner
  // area runs from 104 to 508, 404 wide.
  found.inner = {x - 2, y - 2, right - side - (x - 2), bottom - side - (y - 2)};
  return found;
}

WestonSession::Placement WestonSession::Settled() {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  Placement last;
  int same = 0;
  while (same < 3 && Clock::now() < deadline) {
    const Placement now = Locate();
    // Both rectangles must repeat, since the decorations can change while the inner area stays. A
    // look that finds nothing starts the count again.
    same = now.inner.width > 0 && SamePlace(now.inner, last.inner) &&
                   SamePlace(now.decorated, last.decorated)
               ? same + 1
               : 1;
    last = now;
    std::this_thread::sleep_for(milliseconds(30));
  }
  if (same < 3 || last.inner.width == 0) return {};
  // Stored only on success; after a failure placement_ still holds the place settled before, so
  // callers check the returned width first.
  placement_ = last;
  return last;
}

// There is no way to ask for a caption, so whatever window shows the picture is taken, with the
// fixed id 1.
WindowId WestonSession::WaitForWindow(const std::string& /*caption*/, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The single look comes first because Settled() would spend its full 30 seconds on a screen
    // without a window.
    if (Locate().inner.width > 0 && Settled().inner.width > 0) return 1;
    if (Clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

bool WestonSession::WindowExists(WindowId /*window*/) { return Locate().inner.width > 0; }

Geometry WestonSession::WindowGeometry(WindowId /*window*/) { return Settled().inner; }

// Relative to the last settled place, which is not measured again here: WaitForWindow() or
// WindowGeometry() has to come first.
Capture WestonSession::CaptureArea(WindowId /*window*/, int x, int y, int width, int height) {
  const int left = placement_.inner.x + x, top = placement_.inner.y + y;
  Capture capture = x11_->CaptureArea(x11_->Root(), left, top, width, height);
  HidePointer(capture, left, top, cursor_x_, cursor_y_);
  return capture;
}

// Does nothing, in keeping with the reason that Lacks() gives for kCloseRequest.
void WestonSession::SendCloseRequest(WindowId /*window*/) {}

std::string WestonSession::ApplicationId(WindowId /*window*/) { return ""; }

// An empty string means that the session has the feature; any other is the reason it does not.
std::string WestonSession::Lacks(Feature feature) const {
  switch (feature) {
    case Feature::kCloseRequest:
    case Feature::kCloseKey:
      return "weston binds no key to closing a window and offers no other client a way to "
             "ask for it";
    case Feature::kSizeAtAnyScale:
      return "weston tells no other client where its windows are, and a window is found by its "
             "picture at scale 1 only";
    case Feature::kApplicationId:
      return "weston tells no other client what its windows are";
    case Feature::kTitleBarButtons:
      return DisplaySession::Lacks(feature);
    case Feature::kMaximize:
    case Feature::kFullscreen:
    case Feature::kKeyboardLayout:
      return "";
  }
  return "";
}

WestonSession::Placement WestonSession::AfterRequest(const Placement& before) {
  // weston answers a request in its own time: wait for the window to move or change its size,
  // and take it as settled where it stays; a window that stays put a while did not change.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    const Placement now = Locate();
    if (!SamePlace(now.decorated, before.decorated) || !SamePlace(now.inner, before.inner)) break;
    std::this_thread::sleep_for(milliseconds(30));
  }
  return Settled();
}

// Tries up to three ways, each only if the one before left the decorated window where it was: the
// title bar's button, a double click on the bar, weston's own key.
bool WestonSession::Maximize(WindowId /*window*/) {
  const Placement before = Settled();
  if (before.inner.width == 0) return false;
  const Geometry& d = before.decorated;
  // The bar is what the decorations add above the inner area: tops at 50 and 80 make it 30 high,
  // and the click goes to y = 65.
  const int title_bar = before.inner.y - d.y;
  // Qt's title bar: close, maximize and minimize buttons 18 pixels wide, 5 apart, 8 from the
  // right edge, in the middle of the bar.
  if (!PointerAt(d.x + d.width - 8 - 18 - 5 - 9, d.y + title_bar / 2) || !Click(1)) return false;
  // Without a settled window placement_ is still the old one, and the comparison below would
  // wrongly see no change, so this returns first.
  if (AfterRequest(before).inner.width == 0) return true;
  if (SamePlace(placement_.decorated, before.decorated)) {
    // 20 pixels from the left end, well away from the buttons on the right.
    if (!PointerAt(d.x + 20, d.y + title_bar / 2) || !Click(2)) return false;
    if (AfterRequest(before).inner.width == 0) return true;
  }
  if (SamePlace(placement_.decorated, before.decorated)) {
    if (!Key("super+shift+m")) return false;
    AfterRequest(before);
  }
  return ParkPointer();
}

bool WestonSession::Fullscreen(WindowId /*window*/) {
  const Placement before = Settled();
  // weston's own key for it. The result says that the key was sent, not that the window changed.
  if (before.inner.width == 0 || !Key("super+shift+f")) return false;
  AfterRequest(before);
  return true;
}

bool WestonSession::Resize(WindowId /*window*/, int width, int height) {
  const Placement before = Settled();
  const Geometry& inner = before.inner;
  if (inner.width == 0) return false;
  // Grabbed in the window's bottom-right part, the window grows to the right and downwards, by
  // the pointer's movement, in a few steps as a hand moves.
  const int x = inner.x + inner.width - 10, y = inner.y + inner.height - 10;
  const int dx = width - inner.width, dy = height - inner.height;
  // One xdotool call for the whole drag, so that super and button 3, weston's binding for
  // resizing, stay held from the first step to the last.
  std::vector<std::string> drag = {"xdotool", "keydown", "super", "mousedown", "3"};
  for (int step = 1; step <= 4; ++step) {
    // Multiplied before dividing, so that the last step lands exactly on the target: dx = 10 gives
    // 2, 5, 7 and 10, where steps of dx / 4 would stop at 8.
    drag.insert(drag.end(), {"sleep", "0.05", "mousemove", std::to_string(x + dx * step / 4),
                             std::to_string(y + dy * step / 4)});
  }
  drag.insert(drag.end(), {"mouseup", "3", "keyup", "super"});
  if (!PointerAt(x, y) || !x11_->Run(drag)) return false;
  AfterRequest(before);
  // Takes the pointer, and with it the masked pixels, off the window again.
  return ParkPointer();
}

bool WestonSession::Key(const std::string& key) { return x11_->Key(key); }

// The record is clamped to the screen, where the X server keeps the pointer too, so that the mask
// lies where the pointer really is.
bool WestonSession::PointerAt(int x, int y) {
  cursor_x_ = std::clamp(x, 0, kScreenWidth - 1);
  cursor_y_ = std::clamp(y, 0, kScreenHeight - 1);
  return x11_->Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
}

bool WestonSession::MoveTo(WindowId /*window*/, int x, int y) {
  return PointerAt(placement_.inner.x + x, placement_.inner.y + y);
}

// Goes to the first corner and then the last, and so leaves the pointer parked.
bool WestonSession::LineUpPointers() { return PointerAt(0, 0) && ParkPointer(); }

bool WestonSession::ParkPointer() { return PointerAt(kScreenWidth - 1, kScreenHeight - 1); }

bool WestonSession::MoveBy(const std::vector<std::pair<int, int>>& moves) {
  for (const auto& [dx, dy] : moves) {
    // Each move is clamped in turn, as the pointer stops at the screen's edge during the sequence
    // and not only at its end.
    cursor_x_ = std::clamp(cursor_x_ + dx, 0, kScreenWidth - 1);
    cursor_y_ = std::clamp(cursor_y_ + dy, 0, kScreenHeight - 1);
  }
  return x11_->MoveBy(moves);
}

bool WestonSession::Click(int repeat) { return x11_->Click(repeat); }

bool WestonSession::SetKeyboardLayout(const std::string& layout, const std::string& variant) {
  return x11_->SetKeyboardLayout(layout, variant);
}

}  // namespace valvetrain::harness
