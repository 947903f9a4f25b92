/*
 * Starts a private headless sway, sends it input and reads its screen through command-line tools,
 * and turns what they print into window ids, geometries and captures. The constructor's order
 * matters: folders and config, sway, its sockets, wayvnc for the input devices, the pointer, then
 * the message buses. After that a test gets an id from WaitForWindow(), which also records the
 * window's settled geometry in geometry_; CaptureArea() and MoveTo() place their window
 * coordinates by that record. cursor_x_ and cursor_y_ follow the pointer's movements, so that
 * HidePointer() knows what to mask in a capture.
 */
#include "testing/sway_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testing/wayland_tools.h"

namespace valvetrain::harness {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The size of the one output, written into sway's config; SetCursor() and MoveBy() clamp to it as
// well.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
// Must be the user that AsNobody() switches to, or sway could not write to its own folders.
constexpr char kUser[] = "nobody";

}  // namespace

SwaySession::SwaySession() {
  char folder[] = "/tmp/valvetrain-sway-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = folder;
  // mkdtemp() makes the folder 0700 and root's; nobody has to pass through it to reach the config,
  // the home and the runtime folder.
  chmod(folder_.c_str(), 0755);
  runtime_ = folder_ + "/runtime";
  const std::string home = folder_ + "/home";
  // sway runs the `touch` as nobody, who can write to the runtime folder but not to the one around
  // it.
  const std::string ready = runtime_ + "/ready";
  for (const std::string& owned : {runtime_, home}) {
    fs::create_directory(owned);
    chmod(owned.c_str(), 0700);
    if (!ChangeOwner(owned, kUser)) throw std::runtime_error("cannot give " + owned + " to nobody");
  }
  std::ofstream(folder_ + "/config") << "xwayland disable\n"
                                     << "output HEADLESS-1 resolution " << kScreenWidth << "x"
                                     << kScreenHeight << " position 0 0\n"
                                     << "default_border normal\n"
                                     << "focus_follows_mouse no\n"
                                     // What desktops bind to a window's close button.
                                     << "bindsym Mod1+F4 kill\n"
                                     << "exec touch " << ready << "\n";
  // Readable whatever the umask, since sway reads it as nobody.
  chmod((folder_ + "/config").c_str(), 0644);

  const std::vector<std::string> env =
      EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                       "XDG_RUNTIME_DIR=" + runtime_, "HOME=" + home, "WLR_BACKENDS=headless",
                       "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"});
  sway_ = ChildProcess(AsNobody({"sway", "-c", folder_ + "/config"}), env);
  FavourProcess(sway_.pid());
  // One deadline for both waits below: the time sway takes is gone from what wayvnc gets.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (access(ready.c_str(), F_OK) != 0) {
    if (!sway_.running() || Clock::now() > deadline) throw std::runtime_error("sway did not start");
    std::this_thread::sleep_for(milliseconds(20));
  }
  for (const auto& entry : fs::directory_iterator(runtime_)) {
    const std::string name = entry.path().filename();
    // sway puts a lock file beside its socket: wayland-1 is taken, wayland-1.lock is not, because
    // of its dot.
    if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) socket_ = name;
    if (name.rfind("sway-ipc.", 0) == 0) ipc_ = entry.path();
  }
  if (socket_.empty() || ipc_.empty()) throw std::runtime_error("sway made no sockets");

  // A free port on the loopback for the input devices' server; nobody connects to it.
  wayvnc_ = ChildProcess(AsNobody({"wayvnc", "127.0.0.1", std::to_string(FreeLoopbackPort())}),
                         Environment());
  for (;;) {
    const std::optional<std::string> seats = CommandOutput(
        {"sh", "-c", "swaymsg -t get_seats | jq '.[0].capabilities'"}, Environment(), kSlowTool);
    // The capabilities are bits, pointer 1 and keyboard 2, so both together make 3. The leading
    // zero keeps std::stoi() from throwing on an empty answer or on null: "0null" reads as 0, and
    // the loop goes round again.
    if (seats && std::stoi("0" + *seats) == 3) break;  // pointer and keyboard
    if (!wayvnc_.running() || Clock::now() > deadline) {
      throw std::runtime_error("wayvnc gave the seat no pointer and keyboard");
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  // The pointer exists only now. Moving it to a known place makes cursor_x_ and cursor_y_ true,
  // which the later masks rely on.
  if (!ParkPointer()) throw std::runtime_error("cannot move the pointer");
  StartBuses(runtime_);
}

// The buses and wayvnc end before the compositor, and the folder with their sockets goes last. The
// error code keeps a failed removal from throwing out of the destructor.
SwaySession::~SwaySession() {
  EndBuses();
  wayvnc_.Kill();
  sway_.Kill();
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

// Reads socket_ and ipc_, so the constructor calls it only after it has found both; sway itself
// starts with a separate environment. `overrides` go in last, after the session's and the buses'
// settings.
std::vector<std::string> SwaySession::Environment(const std::vector<std::string>& overrides) const {
  std::vector<std::string> changes = {
      "DISPLAY",          "WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_,
      "SWAYSOCK=" + ipc_, "HOME=" + folder_ + "/home",  "QT_QPA_PLATFORM=wayland"};
  const std::vector<std::string> buses = BusEnvironment();
  changes.insert(changes.end(), buses.begin(), buses.end());
  changes.insert(changes.end(), overrides.begin(), overrides.end());
  return EnvironmentWith(changes);
}

// copies_ is mutable so that this const method can remember a copy: a program started twice is
// copied once.
std::vector<std::string> SwaySession::ProgramCommand(const std::vector<std::string>& argv) const {
  return AsNobodyFromCopy(argv, folder_, copies_);
}

// An opening quote and the start of the path, left open at the end because sway picks the socket's
// number itself.
std::string SwaySession::TracedSocketAddress() const { return "\"" + runtime_ + "/wayland-"; }

// jq walks sway's whole tree and prints seven numbers for each match, the id first. Only nodes
// with a pid count, which leaves out outputs and workspaces. A container at 100,50 with its window
// at 2,24 inside it gives an area that starts at 102,74. A failed command gives an empty list,
// just as no match does.
std::vector<std::vector<int>> SwaySession::Windows(const std::string& caption, WindowId only) {
  // The area sway gives the window: the container's rectangle (title bar excluded) and the
  // window's place in it; then the window's own size as it last told sway.
  const std::string filter =
      ".. | objects | select(.pid? and .pid > 0) | select($c == \"\" or .name == $c)"
      " | select($id == 0 or .id == $id)"
      " | \"\\(.id) \\(.rect.x + .window_rect.x) \\(.rect.y + .window_rect.y)"
      " \\(.window_rect.width) \\(.window_rect.height) \\(.geometry.width) \\(.geometry.height)\"";
  // The caption and the id reach sh as $0 and $1 and jq as variables, not as part of the script,
  // so quotes or spaces in a caption do no harm.
  const std::optional<std::string> out = CommandOutput(
      {"sh", "-c",
       "swaymsg -t get_tree | jq -r --arg c \"$0\" --argjson id \"$1\" '" + filter + "'", caption,
       std::to_string(only)},
      Environment(), kSlowTool);
  std::vector<std::vector<int>> windows;
  if (!out) return windows;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<int> values(7);
    for (int& v : values) fields >> v;
    // A line without seven whole numbers is dropped, so callers may index up to 6 unchecked.
    if (fields) windows.push_back(values);
  }
  return windows;
}

std::string SwaySession::ApplicationId(WindowId window) {
  const std::optional<std::string> out =
      CommandOutput({"sh", "-c",
                     "swaymsg -t get_tree | jq -r --argjson id \"$0\" "
                     "'.. | objects | select(.id? == $id) | .app_id // \"\"'",
                     std::to_string(window)},
                    Environment(), kSlowTool);
  // The line end is cut off. With no match there is no line either, and find() returning npos
  // leaves the empty text as it is.
  if (!out) return "";
  return out->substr(0, out->find('\n'));
}

// Counts equal looks in a row. A different look, or one that finds no window, sets the count back
// to 1: A, A, B, B, B settles on B at the fifth look. Only a settled result goes into geometry_;
// when time runs out, an older record stays as it was.
Geometry SwaySession::SettledGeometry(WindowId window) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  Geometry last;
  int same = 0;
  while (same < 3 && Clock::now() < deadline) {
    const Geometry now = PlacedGeometry(window);
    same = now.width > 0 && now.x == last.x && now.y == last.y && now.width == last.width &&
                   now.height == last.height
               ? same + 1
               : 1;
    last = now;
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (same < 3) return {};
  geometry_[window] = last;
  return last;
}

// A single look: sway's tree gives the area, and the screen decides where in it the window has
// drawn itself. The result is empty when the window is gone, has no area yet or cannot be
// captured.
Geometry SwaySession::PlacedGeometry(WindowId window) {
  const auto windows = Windows("", window);
  if (windows.empty() || windows[0][3] <= 0 || windows[0][4] <= 0) return {};
  const std::vector<int>& w = windows[0];
  const Geometry area{w[1], w[2], w[3], w[4]};
  // A window smaller than its area sits in the middle of it, one that fills it at its top
  // left; which of the two, the pixels tell: sway keeps the size a window last gave even when
  // the window has since drawn itself as large as its area.
  const int width = w[5] > 0 ? std::min(w[5], area.width) : area.width;
  // A size not given yet counts as the whole area, and a larger one is cut to it. A window of 400
  // x 500 in an area of 1000 x 700 at 0,0 has its middle place at 300,100.
  const int height = w[6] > 0 ? std::min(w[6], area.height) : area.height;
  const Geometry middle{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2,
                        width, height};
  Capture seen = Grab(area.x, area.y, area.width, area.height);
  if (seen.pixels.empty()) return {};
  HidePointer(seen, area.x, area.y, cursor_x_, cursor_y_);
  const auto inner = FindInnerArea(seen);
  // The picture is taken to begin 2 pixels inside the window's corner. Found at 2,2 of the area,
  // it puts the window's corner on the area's own, so the window fills the area.
  if (inner && *inner == std::pair{2, 2}) return area;
  // Not seen at all (a scale other than 1 draws no 200 x 400 picture): where sway puts it.
  return middle;
}

Capture SwaySession::Grab(int left, int top, int width, int height) const {
  const std::optional<std::string> image =
      CommandOutput({"grim", "-t", "ppm", "-g",
                     std::to_string(left) + "," + std::to_string(top) + " " +
                         std::to_string(width) + "x" + std::to_string(height),
                     "-"},
                    Environment(), kSlowTool);
  if (!image) return {};
  Capture capture = FromPpm(*image);
  // Callers index the pixels by the size they asked for, so an image of any other size counts as a
  // failure.
  if (capture.width != width || capture.height != height) return {};
  return capture;
}

// Looks at least once, even with a timeout of 0; SettledGeometry() has its own 30 seconds, so the
// wait can run past `timeout`. 0 means no window.
WindowId SwaySession::WaitForWindow(const std::string& caption, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // A window handed out before may still be on its way out.
    for (const auto& window : Windows(caption)) {
      const auto id = static_cast<WindowId>(window[0]);
      // An id is marked as handed out only once its geometry has settled, so a window not yet
      // drawn gets another chance on the next round.
      if (!handed_out_.contains(id) && SettledGeometry(id).width > 0) {
        handed_out_.insert(id);
        return id;
      }
    }
    if (Clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

bool SwaySession::WindowExists(WindowId window) { return !Windows("", window).empty(); }

// Measures afresh and renews the record, which CaptureArea() and MoveTo() do not do for a window
// they already know.
Geometry SwaySession::WindowGeometry(WindowId window) { return SettledGeometry(window); }

Capture SwaySession::CaptureArea(WindowId window, int x, int y, int width, int height) {
  auto known = geometry_.find(window);
  // Only a window without a record is measured here; for the others the last settled place is used
  // as it is.
  if (known == geometry_.end()) {
    if (SettledGeometry(window).width == 0) return {};
    known = geometry_.find(window);
  }
  const int left = known->second.x + x, top = known->second.y + y;
  Capture capture = Grab(left, top, width, height);
  if (capture.pixels.empty()) return {};
  // The compositor draws the pointer into what grim reads.
  HidePointer(capture, left, top, cursor_x_, cursor_y_);
  return capture;
}

// The `--` ends swaymsg's own options, so the text after it is taken as the command whatever it
// begins with.
bool SwaySession::Command(const std::string& command) { return Run({"swaymsg", "--", command}); }

void SwaySession::SendCloseRequest(WindowId window) {
  Command("[con_id=" + std::to_string(window) + "] kill");
}

// False when the window is not there or the command fails; true otherwise, even if the window
// stayed as it was.
bool SwaySession::Request(WindowId window, const std::string& command) {
  const auto before = Windows("", window);
  if (before.empty() || !Command("[con_id=" + std::to_string(window) + "] " + command)) {
    return false;
  }
  // The window's new area and size come once the program has answered: wait for them to
  // change, and take a window that stays as it was a while as one that did not.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    const auto now = Windows("", window);
    // All seven numbers are compared, so a window that changes its own size inside the same area
    // counts as changed too.
    if (now.empty() || now[0] != before[0]) break;
    std::this_thread::sleep_for(milliseconds(30));
  }
  // A change can arrive in several parts. Settling waits for the last of them and brings geometry_
  // up to date.
  SettledGeometry(window);
  return true;
}

bool SwaySession::Maximize(WindowId window) { return Request(window, "floating disable"); }

bool SwaySession::Fullscreen(WindowId window) { return Request(window, "fullscreen enable"); }

bool SwaySession::Resize(WindowId window, int width, int height) {
  return Request(window, "resize set width " + std::to_string(width) + " px height " +
                             std::to_string(height) + " px");
}

bool SwaySession::Key(const std::string& key) { return Run(WtypeCommand(key)); }

// The record is clamped as the compositor holds the pointer on its output: asked for x = 2000, it
// stands at 1023, and the mask has to be there.
bool SwaySession::SetCursor(int x, int y) {
  cursor_x_ = std::clamp(x, 0, kScreenWidth - 1);
  cursor_y_ = std::clamp(y, 0, kScreenHeight - 1);
  return Command("seat seat0 cursor set " + std::to_string(x) + " " + std::to_string(y));
}

// Needs a recorded geometry and does not measure one itself: false for a window that has never
// settled.
bool SwaySession::MoveTo(WindowId window, int x, int y) {
  auto known = geometry_.find(window);
  if (known == geometry_.end()) return false;
  return SetCursor(known->second.x + x, known->second.y + y);
}

// In the bottom-right corner the mask of HidePointer() covers the least: from 1015,759 on, 9 x 9
// pixels of the screen.
bool SwaySession::ParkPointer() { return SetCursor(kScreenWidth - 1, kScreenHeight - 1); }

bool SwaySession::MoveBy(const std::vector<std::pair<int, int>>& moves) {
  // One list of commands, run in order.
  std::string commands;
  for (const auto& [dx, dy] : moves) {
    if (!commands.empty()) commands += "; ";
    commands += "seat seat0 cursor move " + std::to_string(dx) + " " + std::to_string(dy);
    // Clamped after each move, not once at the end: from x = 1020, moves of +10 and -10 lead to
    // 1023 and then 1013, not back to 1020.
    cursor_x_ = std::clamp(cursor_x_ + dx, 0, kScreenWidth - 1);
    cursor_y_ = std::clamp(cursor_y_ + dy, 0, kScreenHeight - 1);
  }
  return Command(commands);
}

bool SwaySession::Click(int repeat) {
  for (int i = 0; i < repeat; ++i) {
    // The pause lies between clicks only, so a single click returns at once, and two are close
    // enough to pass for a double click.
    if (i > 0) std::this_thread::sleep_for(milliseconds(60));
    if (!Command("seat seat0 cursor press button1; seat seat0 cursor release button1")) {
      return false;
    }
  }
  return true;
}

bool SwaySession::SetKeyboardLayout(const std::string& layout, const std::string& variant) {
  // The variant belongs to the layout, so it is sent only after sway has accepted the layout.
  return Command("input type:keyboard xkb_layout " + layout) &&
         Command("input type:keyboard xkb_variant " + variant);
}

}  // namespace valvetrain::harness
