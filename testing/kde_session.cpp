/*
 * Runs a private KWin on a virtual screen and drives the windows on it for tests. Questions and
 * requests about windows go through client_, while keys and pointer events go as text lines to a
 * helper process that answers each one. WaitForWindow() has to come first for a window: it gives
 * out the number that the other calls look up, and stores the settled client area on which
 * captures and pointer moves are based. The pointer's position is tracked here as well, so that it
 * can be taken out of pictures.
 */
#include "testing/kde_session.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "testing/wayland_tools.h"

namespace valvetrain::harness {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Both KWin's virtual output and the limits of the tracked pointer position come from these, so
// the two stay in agreement.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kCaptionStrip = 20;  // the program's own, above its client area
constexpr char kSocket[] = "wayland-0";

bool Same(const Geometry& a, const Geometry& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

KdeSession::KdeSession() {
  char folder[] = "/tmp/valvetrain-kde-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = folder;
  runtime_ = folder_ + "/runtime";
  fs::create_directories(runtime_);
  fs::create_directories(folder_ + "/home/.config");
  chmod(runtime_.c_str(), 0700);
  // KWin needs its bus before it starts.
  StartBuses(runtime_);

  // The installed binary carries a file capability that a container may not grant: a copy
  // runs without it.
  const std::string kwin = folder_ + "/kwin_wayland";
  std::error_code error;
  if (!fs::copy_file("/usr/bin/kwin_wayland", kwin, error)) {
    throw std::runtime_error("cannot copy kwin_wayland: " + error.message());
  }
  // The bare names take back the WAYLAND_DISPLAY and QT_QPA_PLATFORM that Environment() sets for
  // clients: KWin is the server that creates this socket, not a client of it.
  kwin_ = ChildProcess(
      {kwin, "--virtual", "--width", std::to_string(kScreenWidth), "--height",
       std::to_string(kScreenHeight), "--no-lockscreen", "--socket", kSocket},
      Environment({"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1",
                   "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1"}));
  FavourProcess(kwin_.pid());
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  // The helper started next is a client of this socket, so the file must exist first. A KWin that
  // has ended stops the wait at once instead of using up the 30 seconds.
  while (access((runtime_ + "/" + kSocket).c_str(), F_OK) != 0) {
    if (!kwin_.running() || Clock::now() > deadline) {
      throw std::runtime_error("kwin_wayland did not start");
    }
    std::this_thread::sleep_for(milliseconds(20));
  }

  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  input_socket_ = pair[0];
  fake_input_ = ChildProcess({VALVETRAIN_KWIN_FAKE_INPUT, std::to_string(pair[1])}, Environment(),
                             -1, -1, pair[1]);
  // Once this copy of the helper's end is closed, the helper's exit reads as end of file in
  // Input(), which then returns false instead of blocking.
  close(pair[1]);
  client_ = std::make_unique<KWinClient>(*this, true);
  // Gives the tracked pointer position its first real value, and shows that a command gets through
  // to the helper and back.
  if (!ParkPointer()) throw std::runtime_error("KWin takes no input from the fake input client");
}

// Goes roughly backwards through the constructor: the helper loses its socket first, client_ goes
// while the buses and KWin still run, and the folder goes last because it holds the runtime folder
// and the KWin binary in use.
KdeSession::~KdeSession() {
  if (input_socket_ >= 0) close(input_socket_);
  fake_input_.Terminate(std::chrono::seconds(5));
  client_.reset();
  EndBuses();
  kwin_.Terminate(std::chrono::seconds(5));
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::vector<std::string> KdeSession::Environment(const std::vector<std::string>& overrides) const {
  std::vector<std::string> changes = {"DISPLAY",
                                      std::string("WAYLAND_DISPLAY=") + kSocket,
                                      "XDG_RUNTIME_DIR=" + runtime_,
                                      "HOME=" + folder_ + "/home",
                                      "XDG_CONFIG_HOME=" + folder_ + "/home/.config",
                                      "QT_QPA_PLATFORM=wayland"};
  const std::vector<std::string> buses = BusEnvironment();
  changes.insert(changes.end(), buses.begin(), buses.end());
  // Last, so that a caller's entries can replace those above, as KWin's own start needs.
  changes.insert(changes.end(), overrides.begin(), overrides.end());
  return EnvironmentWith(changes);
}

std::string KdeSession::TracedSocketAddress() const { return "\"" + runtime_ + "/" + kSocket; }

std::string KdeSession::Lacks(Feature /*feature*/) const { return ""; }

// Sends one command and waits for its answer, so events reach the helper one at a time and in
// order. MSG_NOSIGNAL turns a helper that has gone into a false result rather than a SIGPIPE that
// would end the test program.
bool KdeSession::Input(const std::string& command) {
  const std::string line = command + "\n";
  if (send(input_socket_, line.data(), line.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(line.size())) {
    return false;
  }
  std::string answer;
  char c;
  // Reading byte by byte takes nothing beyond this answer's newline. An answer that reaches 512
  // bytes without one is given up and counts as a failure.
  while (answer.size() < 512) {
    if (read(input_socket_, &c, 1) != 1) return false;
    if (c == '\n') break;
    answer += c;
  }
  return answer == "ok";
}

// Asks KWin afresh on each call. An unknown number, a failed listing and a closed window all give
// nullopt, so WindowExists() cannot tell them apart.
std::optional<KWinWindow> KdeSession::Find(WindowId window) {
  const auto id = ids_.find(window);
  if (id == ids_.end()) return std::nullopt;
  const auto windows = client_->Windows();
  if (!windows) return std::nullopt;
  for (const KWinWindow& w : *windows) {
    if (w.id == id->second) return w;
  }
  return std::nullopt;
}

Geometry KdeSession::ClientArea(const KWinWindow& window) {
  // Without KWin's decoration the program draws its own caption strip at the top.
  if (window.Decorated()) return window.buffer;
  // A buffer of 640 x 480 at 100,50 gives 640 x 460 at 100,70: the top moves down and the bottom
  // edge stays.
  return {window.buffer.x, window.buffer.y + kCaptionStrip, window.buffer.width,
          window.buffer.height - kCaptionStrip};
}

// Stores the result in geometry_ only on success, so an earlier entry survives a failure. A window
// that is gone keeps the count at 1 and takes the full 30 seconds.
Geometry KdeSession::SettledGeometry(WindowId window) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  Geometry last;
  int same = 0;
  while (same < 3 && Clock::now() < deadline) {
    const std::optional<KWinWindow> found = Find(window);
    const Geometry now = found ? ClientArea(*found) : Geometry{};
    // Looks that give A, B, B, B count 1, 1, 2, 3: any change starts again at 1.
    same = now.width > 0 && Same(now, last) ? same + 1 : 1;
    last = now;
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (same < 3 || last.width <= 0) return {};
  geometry_[window] = last;
  return last;
}

WindowId KdeSession::WaitForWindow(const std::string& caption, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    for (const KWinWindow& w : client_->Windows().value_or(std::vector<KWinWindow>{})) {
      if (w.caption != caption || std::any_of(ids_.begin(), ids_.end(), [&](const auto& known) {
            return known.second == w.id;
          })) {
        continue;
      }
      const auto ours = static_cast<WindowId>(ids_.size() + 1);
      // Entered before settling, because SettledGeometry() finds the window through ids_. A window
      // that does not settle therefore stays listed and is not tried again. Numbers start at 1,
      // which leaves 0 to mean that time ran out.
      ids_[ours] = w.id;
      if (SettledGeometry(ours).width > 0) return ours;
    }
    // Checked after the look, so even a zero timeout looks once.
    if (Clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

bool KdeSession::WindowExists(WindowId window) { return Find(window).has_value(); }

Geometry KdeSession::WindowGeometry(WindowId window) { return SettledGeometry(window); }

Capture KdeSession::CaptureArea(WindowId window, int x, int y, int width, int height) {
  auto known = geometry_.find(window);
  // A stored area is used as it is, without asking KWin again; only a window without one is
  // measured here.
  if (known == geometry_.end()) {
    if (SettledGeometry(window).width == 0) return {};
    known = geometry_.find(window);
  }
  const int left = known->second.x + x, top = known->second.y + y;
  Capture capture = client_->Screen(left, top, width, height);
  if (!capture.pixels.empty()) HidePointer(capture, left, top, cursor_x_, cursor_y_);
  return capture;
}

void KdeSession::SendCloseRequest(WindowId window) {
  const auto id = ids_.find(window);
  if (id != ids_.end()) client_->OnWindow(id->second, "w.closeWindow()");
}

bool KdeSession::Request(WindowId window, const std::string& statement) {
  const std::optional<KWinWindow> before = Find(window);
  if (!before || !client_->OnWindow(before->id, statement)) return false;
  // The new geometry comes once the program has answered: wait for it to change, and take a
  // window that stays as it was a while as one that did not.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  // Without this wait, three quick looks at the old geometry, some 60 ms in all, could pass for
  // the settled result. A window that was already as requested costs the five seconds and still
  // returns true.
  while (Clock::now() < deadline) {
    const std::optional<KWinWindow> now = Find(window);
    if (!now || !Same(now->buffer, before->buffer)) break;
    std::this_thread::sleep_for(milliseconds(30));
  }
  return SettledGeometry(window).width > 0;
}

bool KdeSession::Maximize(WindowId window) { return Request(window, "w.setMaximize(true, true)"); }

bool KdeSession::Fullscreen(WindowId window) { return Request(window, "w.fullScreen = true"); }

bool KdeSession::Resize(WindowId window, int width, int height) {
  const Geometry inner = WindowGeometry(window);
  if (inner.width == 0) return false;
  // Only the difference is applied to the frame, so any decoration keeps its size: going from an
  // inner width of 640 to 800 adds 160, and to 600 adds -40.
  const std::string wider = std::to_string(width - inner.width);
  const std::string taller = std::to_string(height - inner.height);
  return Request(window, "(g => { w.frameGeometry = {x: g.x, y: g.y, width: g.width + " + wider +
                             ", height: g.height + " + taller + "}; })(w.frameGeometry)");
}

std::string KdeSession::ApplicationId(WindowId window) {
  const std::optional<KWinWindow> found = Find(window);
  return found ? found->desktop_file_name : "";
}

std::optional<std::vector<std::string>> KdeSession::TitleBarButtons(WindowId window) {
  const std::optional<KWinWindow> found = Find(window);
  if (!found) return std::nullopt;
  return KWinTitleBarButtons(*found);
}

bool KdeSession::Key(const std::string& key) { return Input("key " + key); }

bool KdeSession::MoveTo(WindowId window, int x, int y) {
  auto known = geometry_.find(window);
  if (known == geometry_.end()) return false;
  // The tracked position is held to the screen, where the pointer stops, while the command carries
  // the unclamped target.
  cursor_x_ = std::clamp(known->second.x + x, 0, kScreenWidth - 1);
  cursor_y_ = std::clamp(known->second.y + y, 0, kScreenHeight - 1);
  return Input("move " + std::to_string(known->second.x + x) + " " +
               std::to_string(known->second.y + y));
}

bool KdeSession::ParkPointer() {
  cursor_x_ = kScreenWidth - 1;
  cursor_y_ = kScreenHeight - 1;
  return Input("move " + std::to_string(cursor_x_) + " " + std::to_string(cursor_y_));
}

bool KdeSession::MoveBy(const std::vector<std::pair<int, int>>& moves) {
  for (const auto& [dx, dy] : moves) {
    // Clamped after each step, not on the sum: from x = 1000, moves of +100 and -50 end at 973,
    // since the first stops at 1023.
    cursor_x_ = std::clamp(cursor_x_ + dx, 0, kScreenWidth - 1);
    cursor_y_ = std::clamp(cursor_y_ + dy, 0, kScreenHeight - 1);
    if (!Input("by " + std::to_string(dx) + " " + std::to_string(dy))) return false;
  }
  return true;
}

bool KdeSession::Click(int repeat) {
  for (int i = 0; i < repeat; ++i) {
    if (i > 0) std::this_thread::sleep_for(milliseconds(60));
    if (!Input("button 1") || !Input("button 0")) return false;
  }
  return true;
}

bool KdeSession::SetKeyboardLayout(const std::string& layout, const std::string& variant) {
  // The helper is told only after KWin has accepted the layout, and both must succeed.
  return client_->SetKeyboardLayout(layout, variant) && Input("layout " + layout + " " + variant);
}

}  // namespace valvetrain::harness
