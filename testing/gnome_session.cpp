#include "testing/gnome_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "testing/wayland_tools.h"

namespace valvetrain::harness {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kUser[] = "nobody";
constexpr char kSocket[] = "wayland-0";

// A JavaScript string literal of `text`.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The JavaScript for the window with id `window` as `w`, the script `then` run only if it
// exists.
std::string OnWindow(WindowId window, const std::string& then) {
  return "const w = global.get_window_actors().map(a => a.meta_window)"
         ".find(w => w.get_stable_sequence() == " +
         std::to_string(window) + "); w ? (" + then + ") : \"\"";
}

// What gnome-shell must be like before a test sees it: out of the overview, with nothing that
// moves or covers windows by itself (animations, banners, the hot corner, the screen lock).
constexpr char kQuietDesktop[] = R"(
  const {Gio, GLib} = imports.gi;
  const set = (schema, key, value) => new Gio.Settings({schema_id: schema}).set_value(key, value);
  set('org.gnome.desktop.interface', 'enable-animations', new GLib.Variant('b', false));
  set('org.gnome.desktop.interface', 'enable-hot-corners', new GLib.Variant('b', false));
  set('org.gnome.desktop.notifications', 'show-banners', new GLib.Variant('b', false));
  set('org.gnome.desktop.screensaver', 'lock-enabled', new GLib.Variant('b', false));
  set('org.gnome.desktop.session', 'idle-delay', new GLib.Variant('u', 0));
  Main.messageTray.getSources().forEach(s => s.destroy());
  Main.overview.hide();
  Main.overview.visible || Main.overview.animationInProgress ? "busy" : "quiet")";

// The keysym a modifier's name stands for in a key's name ("alt+F4").
std::string ModifierKeysym(const std::string& name) {
  if (name == "alt") return "Alt_L";
  if (name == "shift") return "Shift_L";
  if (name == "ctrl" || name == "control") return "Control_L";
  if (name == "super") return "Super_L";
  return name;
}

// gnome-shell starts helpers (the input method's daemon) as it starts up, and now and then the
// child it forks for one hangs on a lock before it can run the helper, holding up the shell
// that waits for it. A child of `shell` still running gnome-shell itself a second after it was
// first seen (in `seen`) is such a child: it is killed, and the shell goes on without the
// helper.
// Returns how many it killed.
int EndStuckForks(pid_t shell, std::map<pid_t, Clock::time_point>& seen) {
  int killed = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    std::ifstream status(entry.path() / "status");
    pid_t parent = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("PPid:", 0) == 0) parent = std::stoi(line.substr(5));
    }
    if (parent != shell ||
        fs::read_symlink(entry.path() / "exe", error) != "/usr/bin/gnome-shell") {
      continue;
    }
    const auto first = seen.try_emplace(pid, Clock::now()).first->second;
    if (Clock::now() - first > std::chrono::seconds(1)) killed += kill(pid, SIGKILL) == 0;
  }
  return killed;
}

// gnome-shell draws with Mesa's software renderer, llvmpipe. Two settings of a machine without
// a GPU: llvmpipe draws in the shell's own thread (LP_NUM_THREADS=0; its drawing threads cost
// more than they give on a machine of a few cores busy with other sessions), and the shaders it
// compiles are kept in one cache for every session, as a user's are kept in their home between
// logins, so that only the first session compiles them. The variable that names the cache's
// folder, nobody's, or that leaves it unset (Mesa's own cache in the session's new home) when
// the folder cannot be made.
std::string ShaderCache() {
  const std::string folder = "/tmp/valvetrain-gnome-shader-cache";
  std::error_code error;
  fs::create_directory(folder, error);
  struct stat made {};
  if (error || lstat(folder.c_str(), &made) != 0 || !S_ISDIR(made.st_mode) ||
      !ChangeOwner(folder, kUser) || chmod(folder.c_str(), 0700) != 0) {
    return "MESA_SHADER_CACHE_DIR";
  }
  return "MESA_SHADER_CACHE_DIR=" + folder;
}

}  // namespace

GnomeSession::GnomeSession() {
  try {
    Open();
  } catch (...) {
    // What has started ends, and the folder goes, as when the session ends.
    Close();
    throw;
  }
}

void GnomeSession::Open() {
  char folder[] = "/tmp/valvetrain-gnome-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = folder;
  chmod(folder_.c_str(), 0755);
  runtime_ = folder_ + "/runtime";
  const std::string home = folder_ + "/home";
  for (const std::string& owned : {runtime_, home}) {
    fs::create_directory(owned);
    chmod(owned.c_str(), 0700);
    if (!ChangeOwner(owned, kUser)) throw std::runtime_error("cannot give " + owned + " to nobody");
  }
  // gnome-shell connects to the session bus as it starts, and to a system bus.
  StartBuses(runtime_);
  const std::string system_bus = runtime_ + "/system-bus";
  const std::string config = folder_ + "/system-bus.conf";
  std::ofstream(config)
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      << " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      << "<busconfig><type>system</type><listen>unix:path=" << system_bus << "</listen>"
      << "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
      << "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
      << "</policy></busconfig>\n";
  chmod(config.c_str(), 0644);
  system_bus_ =
      ChildProcess(AsNobody({"dbus-daemon", "--nofork", "--config-file=" + config}), Environment());
  // gnome-shell gives up at once on a system bus that is not there yet.
  const auto bus_deadline = Clock::now() + std::chrono::seconds(30);
  while (access(system_bus.c_str(), F_OK) != 0) {
    if (!system_bus_.running() || Clock::now() > bus_deadline) {
      throw std::runtime_error("the system bus did not start");
    }
    std::this_thread::sleep_for(milliseconds(20));
  }

  const int log = open((folder_ + "/shell.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const auto start = Clock::now();
  shell_ = ChildProcess(
      AsNobody({"gnome-shell", "--headless", "--wayland", "--wayland-display", kSocket,
                "--virtual-monitor", "1024x768", "--unsafe-mode"}),
      Environment({"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + system_bus, "GSETTINGS_BACKEND=memory",
                   "XDG_SESSION_TYPE=wayland", "LP_NUM_THREADS=0", ShaderCache()}),
      log, log);
  FavourProcess(shell_.pid());

  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    close(log);
    throw std::runtime_error("socketpair failed");
  }
  tool_ = ChildProcess(
      {"/usr/bin/python3", VALVETRAIN_GNOME_SHELL_TOOL, std::to_string(ends[1]), runtime_},
      Environment(), -1, log, ends[1]);
  close(ends[1]);
  close(log);
  channel_ = ends[0];

  const auto deadline = start + std::chrono::seconds(60);
  // Apart from the calls below, which a held-up shell does not answer.
  std::atomic<int> stuck = 0;
  std::jthread watchdog([shell = shell_.pid(), &stuck](std::stop_token stop) {
    std::map<pid_t, Clock::time_point> forks;
    while (!stop.stop_requested()) {
      stuck += EndStuckForks(shell, forks);
      std::this_thread::sleep_for(milliseconds(100));
    }
  });
  std::string state;
  while (state != "quiet") {
    if (Eval("Main.layoutManager._startingUp") == "false") state = Eval(kQuietDesktop).value_or("");
    if (state == "quiet") break;
    if (!shell_.running() || !tool_.running() || Clock::now() > deadline) {
      std::ifstream printed(folder_ + "/shell.log");
      const std::string all(std::istreambuf_iterator<char>(printed), {});
      throw std::runtime_error("gnome-shell did not start: " +
                               all.substr(all.size() > 2000 ? all.size() - 2000 : 0));
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  watchdog.request_stop();
  watchdog.join();
  // Its X display for X clients (Xwayland) and the key to it, as a GNOME session sets them:
  // Orca reads the keyboard's modifiers there.
  for (const char* name : {"DISPLAY", "XAUTHORITY"}) {
    const std::optional<std::string> value =
        Eval(std::string("imports.gi.GLib.getenv('") + name + "') || ''");
    if (value && !value->empty()) x_client_environment_.push_back(name + ("=" + *value));
  }
  std::printf("gnome-shell started in %.1f s (%d hung helper starts ended)\n",
              std::chrono::duration<double>(Clock::now() - start).count(), stuck.load());
  // The remote desktop's devices come to the seat with the first event, which they lose.
  Ask("keys Shift_L");
  if (!ParkPointer()) throw std::runtime_error("cannot move the pointer");
}

GnomeSession::~GnomeSession() { Close(); }

void GnomeSession::Close() {
  if (channel_ >= 0) close(channel_);
  channel_ = -1;
  tool_.Kill();
  EndBuses();
  // gnome-shell may not end on SIGTERM.
  shell_.Kill();
  system_bus_.Kill();
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::vector<std::string> GnomeSession::Environment(
    const std::vector<std::string>& overrides) const {
  std::vector<std::string> changes = {"DISPLAY",
                                      "XAUTHORITY",
                                      std::string("WAYLAND_DISPLAY=") + kSocket,
                                      "XDG_RUNTIME_DIR=" + runtime_,
                                      "HOME=" + folder_ + "/home",
                                      "XDG_CURRENT_DESKTOP=GNOME",
                                      "QT_QPA_PLATFORM=wayland"};
  changes.insert(changes.end(), x_client_environment_.begin(), x_client_environment_.end());
  const std::vector<std::string> buses = BusEnvironment();
  changes.insert(changes.end(), buses.begin(), buses.end());
  changes.insert(changes.end(), overrides.begin(), overrides.end());
  return EnvironmentWith(changes);
}

std::vector<std::string> GnomeSession::ProgramCommand(const std::vector<std::string>& argv) const {
  return AsNobodyFromCopy(argv, folder_, copies_);
}

std::string GnomeSession::TracedSocketAddress() const { return "\"" + runtime_ + "/" + kSocket; }

std::optional<std::string> GnomeSession::Ask(const std::string& command, std::string* payload) {
  std::string line = command;
  for (char& c : line) c = c == '\n' ? ' ' : c;
  line += '\n';
  for (size_t sent = 0; sent < line.size();) {
    const ssize_t n = send(channel_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return std::nullopt;
    sent += static_cast<size_t>(n);
  }
  // The answer's line, then as many bytes as it announces for a picture.
  const auto deadline = Clock::now() + kSlowTool;
  std::string answer;
  size_t wanted = 0;
  bool in_payload = false;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    pollfd p{channel_, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
    const size_t room = in_payload ? std::min(sizeof buffer, wanted - payload->size()) : 1;
    const ssize_t n = read(channel_, buffer, room);
    if (n <= 0) return std::nullopt;
    if (in_payload) {
      payload->append(buffer, static_cast<size_t>(n));
    } else if (buffer[0] != '\n') {
      answer += buffer[0];
      continue;
    } else if (answer.rfind("ok", 0) != 0) {
      return std::nullopt;
    } else if (payload != nullptr) {
      wanted = std::stoul("0" + answer.substr(answer.size() > 2 ? 3 : 2));
      in_payload = true;
      payload->clear();
    }
    if (payload == nullptr || payload->size() == wanted) {
      return answer.size() > 2 ? answer.substr(3) : "";
    }
  }
}

std::optional<std::string> GnomeSession::Eval(const std::string& script) {
  std::optional<std::string> value = Ask("eval " + script);
  // A string comes as JSON: in quotes, with escapes.
  if (!value || value->size() < 2 || value->front() != '"') return value;
  std::string text;
  for (size_t i = 1; i + 1 < value->size(); ++i) {
    if ((*value)[i] == '\\') ++i;
    text += (*value)[i];
  }
  return text;
}

std::vector<std::vector<int>> GnomeSession::Windows(const std::string& caption, WindowId only) {
  const std::optional<std::string> out =
      Eval("global.get_window_actors().map(a => a.meta_window).filter(w => (" + Quoted(caption) +
           " == \"\" || w.get_title() == " + Quoted(caption) + ") && (" + std::to_string(only) +
           " == 0 || w.get_stable_sequence() == " + std::to_string(only) +
           ")).map(w => { const r = w.get_frame_rect(); return [w.get_stable_sequence(), r.x, "
           "r.y, r.width, r.height].join(\" \"); }).join(\";\")");
  std::vector<std::vector<int>> windows;
  std::istringstream entries(out.value_or(""));
  for (std::string entry; std::getline(entries, entry, ';');) {
    std::istringstream fields(entry);
    std::vector<int> values(5);
    for (int& v : values) fields >> v;
    if (fields) windows.push_back(values);
  }
  return windows;
}

Geometry GnomeSession::SettledFrame(WindowId window) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  std::vector<int> last;
  int same = 0;
  while (same < 3 && Clock::now() < deadline) {
    const auto windows = Windows("", window);
    const std::vector<int> now = windows.empty() ? std::vector<int>{} : windows[0];
    same = !now.empty() && now[3] > 0 && now == last ? same + 1 : 1;
    last = now;
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (same < 3) return {};
  Known& known = known_[window];
  known.frame = {last[1], last[2], last[3], last[4]};
  return known.frame;
}

Capture GnomeSession::Grab(int left, int top, int width, int height) {
  std::string image;
  if (!Ask("shot " + std::to_string(left) + " " + std::to_string(top) + " " +
               std::to_string(width) + " " + std::to_string(height),
           &image)) {
    return {};
  }
  Capture capture = FromPpm(image);
  if (capture.width != width || capture.height != height) return {};
  return capture;
}

std::optional<std::pair<int, int>> GnomeSession::InnerOffset(WindowId window) {
  Known& known = known_[window];
  if (known.inner || known.frame.width == 0) return known.inner;
  const Geometry& f = known.frame;
  const Capture seen = Grab(f.x, f.y, f.width, f.height);
  if (seen.pixels.empty()) return std::nullopt;
  // The picture sits inside the inner area's two-pixel border.
  if (const auto picture = FindInnerArea(seen)) {
    known.inner = {picture->first - 2, picture->second - 2};
  }
  return known.inner;
}

WindowId GnomeSession::WaitForWindow(const std::string& caption, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // A window handed out before may still be on its way out.
    for (const auto& window : Windows(caption)) {
      const auto id = static_cast<WindowId>(window[0]);
      if (!handed_out_.contains(id) && SettledFrame(id).width > 0) {
        handed_out_.insert(id);
        InnerOffset(id);
        return id;
      }
    }
    if (Clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

bool GnomeSession::WindowExists(WindowId window) { return !Windows("", window).empty(); }

Geometry GnomeSession::WindowGeometry(WindowId window) {
  const Geometry frame = SettledFrame(window);
  const auto inner = InnerOffset(window);
  if (frame.width == 0 || !inner) return frame;
  return {frame.x + inner->first, frame.y + inner->second, frame.width - inner->first,
          frame.height - inner->second};
}

Capture GnomeSession::CaptureArea(WindowId window, int x, int y, int width, int height) {
  if (known_[window].frame.width == 0 && SettledFrame(window).width == 0) return {};
  const auto inner = InnerOffset(window);
  if (!inner) return {};
  const Geometry& f = known_[window].frame;
  return Grab(f.x + inner->first + x, f.y + inner->second + y, width, height);
}

void GnomeSession::SendCloseRequest(WindowId window) {
  Eval(OnWindow(window, "w.delete(global.get_current_time()), \"sent\""));
}

bool GnomeSession::Request(WindowId window, const std::string& action) {
  const auto before = Windows("", window);
  if (before.empty() || Eval(OnWindow(window, action + ", \"sent\"")) != "sent") return false;
  // The window's new place and size come once the program has answered: wait for them to
  // change, and take a window that stays as it was a while as one that did not.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    const auto now = Windows("", window);
    if (now.empty() || now[0] != before[0]) break;
    std::this_thread::sleep_for(milliseconds(30));
  }
  SettledFrame(window);
  return true;
}

bool GnomeSession::Maximize(WindowId window) {
  return Request(window, "w.maximize(imports.gi.Meta.MaximizeFlags.BOTH)");
}

bool GnomeSession::Fullscreen(WindowId window) { return Request(window, "w.make_fullscreen()"); }

bool GnomeSession::Resize(WindowId window, int width, int height) {
  // The frame's size: the inner area's and what lies around it.
  const Geometry frame = SettledFrame(window), inner = WindowGeometry(window);
  if (frame.width == 0 || inner.width == 0) return false;
  return Request(window, "(r => w.move_resize_frame(true, r.x, r.y, r.width + " +
                             std::to_string(width - inner.width) + ", r.height + " +
                             std::to_string(height - inner.height) + "))(w.get_frame_rect())");
}

std::string GnomeSession::ApplicationId(WindowId window) {
  return Eval(OnWindow(window, "w.get_wm_class() || \"\"")).value_or("");
}

bool GnomeSession::Key(const std::string& key) {
  std::string keysyms;
  std::string rest = key;
  for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
    keysyms += ModifierKeysym(rest.substr(0, plus)) + " ";
    rest = rest.substr(plus + 1);
  }
  return Ask("keys " + keysyms + rest).has_value();
}

bool GnomeSession::MoveTo(WindowId window, int x, int y) {
  const auto inner = InnerOffset(window);
  const std::optional<std::string> pointer = Eval("global.get_pointer().slice(0, 2).join(\" \")");
  if (!inner || !pointer) return false;
  int from_x = 0, from_y = 0;
  std::istringstream(*pointer) >> from_x >> from_y;
  const Geometry& f = known_[window].frame;
  return MoveBy({{f.x + inner->first + x - from_x, f.y + inner->second + y - from_y}});
}

bool GnomeSession::ParkPointer() {
  // Motion stops at the screen's edges: the bottom-right corner is as far as it goes.
  return MoveBy({{1 << 14, 1 << 14}});
}

bool GnomeSession::MoveBy(const std::vector<std::pair<int, int>>& moves) {
  for (const auto& [dx, dy] : moves) {
    if (!Ask("move " + std::to_string(dx) + " " + std::to_string(dy))) return false;
  }
  return true;
}

bool GnomeSession::Click(int repeat) {
  for (int i = 0; i < repeat; ++i) {
    if (i > 0) std::this_thread::sleep_for(milliseconds(60));
    if (!Ask("click")) return false;
  }
  return true;
}

bool GnomeSession::SetKeyboardLayout(const std::string& layout, const std::string& variant) {
  const std::string source = variant.empty() ? layout : layout + "+" + variant;
  const std::string script =
      "const {Gio, GLib} = imports.gi; new Gio.Settings({schema_id: "
      "'org.gnome.desktop.input-sources'}).set_value('sources', new GLib.Variant('a(ss)', "
      "[['xkb', " +
      Quoted(source) +
      "]])); imports.ui.status.keyboard.getInputSourceManager().currentSource?.id ?? \"\"";
  const auto deadline = Clock::now() + kSlowTool;
  while (Clock::now() < deadline) {
    if (Eval(script) == source) return true;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return false;
}

}  // namespace valvetrain::harness
