/*
 * Sets up a throwaway X11 display for tests and drives the windows on it. The constructor starts
 * Xvfb, learns its display number through a pipe, connects to it, and then brings up the message
 * buses and the window manager, in that order because KWin needs the buses. Keys, pointer and
 * layout go through child processes such as xdotool, while lookups, captures and window messages
 * share one xcb connection. Window coordinates start below the program's own caption strip, so
 * methods that use them correct by ContentTop(). Window managers answer late, so Maximize(),
 * Fullscreen() and Resize() wait in SettledAfter().
 */
#include "testing/x11_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace valvetrain::harness {
namespace {

using Clock = std::chrono::steady_clock;

// xcb allocates replies with malloc and leaves them to the caller, so they are released with free,
// not delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A failed request yields a null reply, which becomes an empty pointer; callers test for that
// before reading.
template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

}  // namespace

XSession::XSession(SessionOptions options) {
  int ready[2];
  // Close-on-exec keeps both ends out of unrelated child processes. Xvfb needs the write end under
  // the very number named in its -displayfd argument, so that descriptor is also handed to
  // ChildProcess.
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  xvfb_ = ChildProcess({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                        "1024x768x24", "-nolisten", "tcp", "-noreset"},
                       EnvironmentWith({}), -1, -1, ready[1]);
  // While this process held a write end, the read below could not see end of file if Xvfb died,
  // and would wait out the poll instead.
  close(ready[1]);
  std::string number;
  // Xvfb picks a free display and writes its number and a newline: "99\n" makes display_ ":99".
  // The 30 seconds apply to each byte, not to the whole number.
  pollfd p{ready[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 30'000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number;

  connection_ = xcb_connect(display_.c_str(), nullptr);
  // xcb_connect does not return null on failure; the connection object carries the error.
  if (xcb_connection_has_error(connection_)) throw std::runtime_error("cannot connect to Xvfb");
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // The first key from the test's input device (XTEST's keyboard, not the server's own) changes
  // the keyboard the core keyboard follows, and the server tells every client the mapping has
  // changed. A client holding key grabs (KWin's shortcut service) drops and takes them again
  // then, and a key of the same burst can pass through in between: Alt+F4 reached the window
  // instead of the shortcut. Sent now, before any client, that change reaches nobody.
  if (!Run({"xdotool", "key", "shift"})) throw std::runtime_error("xdotool cannot type on Xvfb");

  window_manager_ = options.window_manager;
  // KWin counts as a window manager, so asking for it with window_manager off starts neither.
  kwin_ = options.window_manager && options.kwin;
  if (options.message_buses || kwin_) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array. The folder
    // it makes is accessible to its owner alone, as XDG_RUNTIME_DIR requires.
    char runtime[] = "/tmp/valvetrain-x11-XXXXXX";
    if (mkdtemp(runtime) == nullptr) throw std::runtime_error("mkdtemp failed");
    runtime_ = runtime;
    // KWin needs its bus before it starts.
    StartBuses(runtime_);
  }
  if (kwin_) {
    StartKWin();
  } else if (options.window_manager) {
    StartWindowManager();
  }
}

// Starts the shortcut service, waits for its name on the bus, and then starts KWin. Both waits
// share one deadline: if the service takes 20 seconds, KWin has 10 left.
void XSession::StartKWin() {
  // Environment() points HOME and XDG_CONFIG_HOME here, so KWin keeps its settings apart from
  // those of the user running the tests.
  std::filesystem::create_directories(runtime_ + "/home/.config");
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  // KWin's key bindings (Alt+F4 among them) go through the global shortcut service, which a
  // Plasma session starts before it: on a bus that starts nothing on demand, here.
  shortcuts_ = Start({"kglobalaccel5"});
  for (;;) {
    const std::optional<std::string> owned =
        CommandOutput({"dbus-send", "--session", "--print-reply=literal",
                       "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus.NameHasOwner", "string:org.kde.kglobalaccel"},
                      Environment(), std::chrono::seconds(30));
    // A running process may not have claimed its name yet, so the bus is asked. A failed dbus-send
    // counts as "not yet" and is tried again.
    if (owned && owned->find("true") != std::string::npos) break;
    if (!shortcuts_.running() || Clock::now() > deadline) {
      throw std::runtime_error("kglobalaccel5 did not start");
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  // openbox_ holds whichever window manager runs, KWin included.
  openbox_ = Start({"kwin_x11"}, {"KWIN_COMPOSE=N", "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1"});
  // A window manager following the EWMH standard sets this property on the root window, so an
  // empty result means that none has taken over yet.
  while (Property32(root_, "_NET_SUPPORTING_WM_CHECK").empty()) {
    if (!openbox_.running() || Clock::now() > deadline) {
      throw std::runtime_error("kwin_x11 did not start");
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  kwin_client_ = std::make_unique<KWinClient>(*this, false);
}

void XSession::StartWindowManager() {
  // openbox announces itself on the root window before it handles the first map request; the
  // command it runs once its start-up is over says it is ready for windows.
  char folder[] = "/tmp/valvetrain-openbox-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  // The folder is new, so a file left by an earlier run cannot end the wait too soon.
  const std::string ready_file = std::string(folder) + "/ready";
  openbox_ = Start({"openbox", "--sm-disable", "--startup", "touch " + ready_file});
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Property32(root_, "_NET_SUPPORTING_WM_CHECK").empty() ||
         access(ready_file.c_str(), F_OK) != 0) {
    if (Clock::now() > deadline) throw std::runtime_error("openbox did not start");
    std::this_thread::sleep_for(milliseconds(20));
  }
  unlink(ready_file.c_str());
  rmdir(folder);
}

// The order matters: KWin and the shortcut service are ended while their bus still exists, the
// connection is closed before its server is killed, and the runtime folder goes last, once its
// users have ended.
XSession::~XSession() {
  kwin_client_.reset();
  if (kwin_) openbox_.Terminate(std::chrono::seconds(5));
  shortcuts_.Terminate(std::chrono::seconds(5));
  EndBuses();
  if (connection_ != nullptr) xcb_disconnect(connection_);
  openbox_.Kill();
  xvfb_.Kill();
  if (!runtime_.empty()) {
    // With an error code, remove_all does not throw a filesystem error, which would end the
    // program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }
}

std::vector<std::string> XSession::Environment(const std::vector<std::string>& overrides) const {
  std::vector<std::string> changes = {"DISPLAY=" + display_, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  if (!runtime_.empty()) changes.push_back("XDG_RUNTIME_DIR=" + runtime_);
  if (kwin_) {
    changes.insert(changes.end(),
                   {"HOME=" + runtime_ + "/home", "XDG_CONFIG_HOME=" + runtime_ + "/home/.config"});
  }
  const std::vector<std::string> buses = BusEnvironment();
  changes.insert(changes.end(), buses.begin(), buses.end());
  changes.insert(changes.end(), overrides.begin(), overrides.end());
  return EnvironmentWith(changes);
}

// No value means that the buttons cannot be told; an empty list means that the window is known to
// have no title bar.
std::optional<std::vector<std::string>> XSession::TitleBarButtons(WindowId window) {
  if (!window_manager_) return std::nullopt;
  if (kwin_) {
    // A failed query becomes an empty list, so it ends in "cannot be told", like a window KWin
    // does not list.
    for (const KWinWindow& w : kwin_client_->Windows().value_or(std::vector<KWinWindow>{})) {
      if (w.x11_id == window) return KWinTitleBarButtons(w);
    }
    return std::nullopt;
  }
  // left, right, top, bottom
  const std::vector<std::uint32_t> extents = Property32(window, "_NET_FRAME_EXTENTS");
  if (extents.size() != 4) return std::nullopt;
  std::vector<std::string> buttons;
  // Extents of 1, 1, 20, 5 mean a 20-pixel title bar; a top of 0 means none, whatever the other
  // sides are.
  if (extents[2] == 0) return buttons;
  const std::vector<std::uint32_t> allowed = Property32(window, "_NET_WM_ALLOWED_ACTIONS");
  auto allows = [&](const char* action) {
    return std::find(allowed.begin(), allowed.end(), Atom(action)) != allowed.end();
  };
  buttons.push_back("menu");  // the window icon, which opens the window menu
  if (allows("_NET_WM_ACTION_MINIMIZE")) buttons.push_back("minimize");
  if (allows("_NET_WM_ACTION_MAXIMIZE_HORZ") || allows("_NET_WM_ACTION_MAXIMIZE_VERT")) {
    buttons.push_back("maximize");
  }
  if (allows("_NET_WM_ACTION_CLOSE")) buttons.push_back("close");
  return buttons;
}

std::string XSession::Lacks(Feature feature) const {
  if (!window_manager_) return DisplaySession::Lacks(feature);
  if (!kwin_) return "";
  if (feature == Feature::kSizeAtAnyScale) {
    // The undecorated window takes any size from its minimum up, and KWin shrinks one larger
    // than the screen.
    return "KWin fits a window that may take any size to the screen, so a large scale's size "
           "tells nothing of the scale";
  }
  return "";
}

bool XSession::Key(const std::string& key) { return Run({"xdotool", "key", key}); }

// The strip is added back because xdotool counts from the window's real top: with a 20-pixel
// strip, y = 5 becomes 25.
bool XSession::MoveTo(WindowId window, int x, int y) {
  return Run({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
              std::to_string(y + ContentTop(window))});
}

// The last pixel of the 1024 x 768 screen, counting from 0.
bool XSession::ParkPointer() { return Run({"xdotool", "mousemove", "1023", "767"}); }

bool XSession::MoveBy(const std::vector<std::pair<int, int>>& moves) {
  // One xdotool run; asking for the pointer's position after each movement waits until the
  // server has taken it.
  std::vector<std::string> argv = {"xdotool"};
  for (const auto& [dx, dy] : moves) {
    // The "--" ends the options, so that a negative movement such as -5 is not read as one.
    argv.insert(argv.end(), {"mousemove_relative", "--", std::to_string(dx), std::to_string(dy),
                             "getmouselocation"});
  }
  return Run(argv);
}

bool XSession::Click(int repeat) {
  return Run({"xdotool", "click", "--repeat", std::to_string(repeat), "--delay", "60", "1"});
}

bool XSession::SetKeyboardLayout(const std::string& layout, const std::string& variant) {
  return Run({"setxkbmap", layout, "-variant", variant});
}

// The 0 asks the server to create a name it does not know yet, so XCB_ATOM_NONE comes back when
// the request itself fails, not for a new name.
xcb_atom_t XSession::Atom(const std::string& name) {
  auto reply = Own(xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The limit of 1024 counts 32-bit units, so at most 4096 bytes are read and a longer property is
// cut. The value's length is in bytes: four frame extents are 16 bytes, hence 4 items.
std::vector<std::uint32_t> XSession::Property32(WindowId window, const std::string& name) {
  auto reply = Own(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
      nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

// The string is built from the length, not up to the first NUL, which ApplicationId() relies on to
// split WM_CLASS.
std::string XSession::PropertyString(WindowId window, const std::string& name) {
  auto reply = Own(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
      nullptr));
  if (!reply || reply->format != 8) return {};
  const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(data, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

// Searches depth first below `parent`, since a window manager may put a program's window inside a
// frame of its own. A window that vanishes during the search gives no tree and counts as having no
// children.
xcb_window_t XSession::FindByName(xcb_window_t parent, const std::string& caption) {
  auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
  if (!tree) return 0;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    if (PropertyString(children[i], "_NET_WM_NAME") == caption) {
      auto attributes = Own(xcb_get_window_attributes_reply(
          connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
      // Viewable means that the window and all its ancestors are mapped; one created but not yet
      // shown is passed over, and WaitForWindow() looks again.
      if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) return children[i];
    }
    if (xcb_window_t found = FindByName(children[i], caption)) return found;
  }
  return 0;
}

WindowId XSession::WaitForWindow(const std::string& caption, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The search comes before the deadline check, so even a timeout of 0 gets one look.
    if (xcb_window_t window = FindByName(root_, caption)) return window;
    if (Clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

std::string XSession::ApplicationId(WindowId window) {
  // WM_CLASS holds the instance name, then the class, each ending in a NUL.
  const std::string wm_class = PropertyString(window, "WM_CLASS");
  // For "app\0App\0" the first NUL is at 3, the rest is "App\0", and the result is "App".
  const std::size_t end_of_instance = wm_class.find('\0');
  if (end_of_instance == std::string::npos) return "";
  const std::string rest = wm_class.substr(end_of_instance + 1);
  return rest.substr(0, rest.find('\0'));
}

// An unmapped window still exists; the answer turns false once it is destroyed.
bool XSession::WindowExists(WindowId window) {
  auto reply = Own(xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, window), nullptr));
  return reply != nullptr;
}

// The position is relative to the parent, which may be a window manager's frame; RootPosition()
// gives the place on the screen. A window 420 high with a 20-pixel strip is reported as 400 high,
// starting 20 lower.
Geometry XSession::WindowGeometry(WindowId window) {
  auto reply =
      Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  if (!reply) return {};
  return {reply->x, reply->y + ContentTop(window), reply->width,
          reply->height - ContentTop(window)};
}

Geometry XSession::RootPosition(WindowId window) {
  auto reply = Own(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
  if (!reply) return {};
  return {reply->dst_x, reply->dst_y + ContentTop(window), 0, 0};
}

// The server refuses an area that reaches off the screen or a window that is not viewable; the
// capture then comes back without pixels.
Capture XSession::CaptureArea(WindowId window, int x, int y, int width, int height) {
  auto reply = Own(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y + ContentTop(window)),
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
      nullptr));
  Capture capture;
  if (!reply) return capture;
  // Xvfb at depth 24 stores a pixel in 32 bits, blue in the lowest byte.
  const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get()));
  capture.width = width;
  capture.height = height;
  capture.pixels.reserve(static_cast<size_t>(width) * height);
  // The top byte carries no colour, so it is masked off to let pixels compare equal: 0xFF102030
  // becomes 0x102030.
  for (int i = 0; i < width * height; ++i) capture.pixels.push_back(data[i] & 0xFFFFFF);
  return capture;
}

// Read afresh on each call, as the hints may change. Hints of 2, 0, 0 give 20; 2, 0, 1 or no hints
// at all give 0, as the window manager then draws the title bar.
int XSession::ContentTop(WindowId window) {
  if (!window_manager_) return 0;
  // flags, functions, decorations, ...
  const std::vector<std::uint32_t> hints = Property32(window, "_MOTIF_WM_HINTS");
  constexpr std::uint32_t kUseDecorations = 1u << 1;
  const bool undecorated = hints.size() >= 3 && (hints[0] & kUseDecorations) && hints[2] == 0;
  return undecorated ? 20 : 0;
}

WindowId XSession::OpenOtherWindow(int x, int y, int width, int height) {
  const xcb_window_t window = xcb_generate_id(connection_);
  const std::uint32_t background = 0x808080;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &background);
  // WM_NORMAL_HINTS with the position the user asked for, which window managers keep.
  std::array<std::uint32_t, 18> hints{};
  constexpr std::uint32_t kUserPosition = 1u << 0;
  // The flags word says which fields count, so the zeros in the rest are ignored.
  hints[0] = kUserPosition;
  hints[1] = static_cast<std::uint32_t>(x);
  hints[2] = static_cast<std::uint32_t>(y);
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, hints.size(), hints.data());
  // Mapped after the hints are set, because the window manager places the window when it is asked
  // to map it.
  xcb_map_window(connection_, window);
  const auto cookie = xcb_get_input_focus(connection_);  // waits until the server has it all
  std::free(xcb_get_input_focus_reply(connection_, cookie, nullptr));
  return xcb_connection_has_error(connection_) ? 0 : window;
}

void XSession::CloseOtherWindow(WindowId window) {
  xcb_destroy_window(connection_, window);
  // No reply is awaited here, so without the flush the request could stay in xcb's buffer.
  xcb_flush(connection_);
}

void XSession::SendCloseRequest(WindowId window) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom("WM_PROTOCOLS");
  event.data.data32[0] = Atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  // With an empty event mask the server delivers the message to the client that created the
  // window. This asks the program to close and does not wait for it.
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
}

bool XSession::AddState(WindowId window, const std::string& first, const std::string& second) {
  const Geometry before = WindowGeometry(window);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom("_NET_WM_STATE");
  constexpr std::uint32_t kAdd = 1, kFromAUser = 2;
  // Adding, unlike toggling, leaves a window that already has the state as it is.
  event.data.data32[0] = kAdd;
  event.data.data32[1] = Atom(first);
  event.data.data32[2] = second.empty() ? xcb_atom_t{XCB_ATOM_NONE} : Atom(second);
  event.data.data32[3] = kFromAUser;
  // The message goes to the root window with the two substructure masks, which is where a window
  // manager listens for such requests.
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
  return SettledAfter(window, before);
}

// Ten equal looks 30 ms apart make at least 300 ms of quiet, and a change of size starts the count
// again. Position is not compared. A window that never changed also gives true, so the result does
// not say that the request was granted.
bool XSession::SettledAfter(WindowId window, Geometry before) {
  // The window manager answers with a new geometry, or (for a window of a fixed size) with
  // none: wait until the geometry has stayed the same a while.
  Geometry last = before;
  int same = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (same < 10 && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(30));
    const Geometry now = WindowGeometry(window);
    same = now.width == last.width && now.height == last.height ? same + 1 : 0;
    last = now;
  }
  return same >= 10;
}

bool XSession::Maximize(WindowId window) {
  // Both directions travel in one message, so the window manager can apply them as one change.
  return AddState(window, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool XSession::Fullscreen(WindowId window) {
  return AddState(window, "_NET_WM_STATE_FULLSCREEN", "");
}

bool XSession::Resize(WindowId window, int width, int height) {
  const Geometry before = WindowGeometry(window);
  if (before.width == 0) return false;
  const int strip = ContentTop(window);
  // The caller's height leaves out the strip, so 400 becomes a window height of 420 when there is
  // one. If xdotool fails, there is no wait.
  return Run({"xdotool", "windowsize", std::to_string(window), std::to_string(width),
              std::to_string(height + strip)}) &&
         SettledAfter(window, before);
}

}  // namespace valvetrain::harness
