#include "testing/kwin_tools.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "testing/wayland_tools.h"

namespace valvetrain::harness {
namespace {

using Clock = std::chrono::steady_clock;

// Reads from `fd` until `size` bytes have come or `deadline` has passed.
bool ReadExactly(int fd, std::string& out, size_t size, Clock::time_point deadline) {
  char buffer[65536];
  while (out.size() < size) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - out.size()));
    if (n <= 0) return false;
    out.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

std::optional<std::string> ReadLine(int fd, Clock::time_point deadline) {
  std::string line;
  while (line.empty() || line.back() != '\n') {
    if (!ReadExactly(fd, line, line.size() + 1, deadline)) return std::nullopt;
  }
  line.pop_back();
  return line;
}

Geometry ToGeometry(const std::string& text) {
  Geometry g;
  std::istringstream(text) >> g.x >> g.y >> g.width >> g.height;
  return g;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// KWin's scripts, each window a record, fields apart by the ASCII unit separator.
constexpr char kListWindows[] = R"(
function box(r) { return [Math.round(r.x), Math.round(r.y), Math.round(r.width),
                          Math.round(r.height)].join(" "); }
var records = [];
var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
  var w = all[i];
  if (w.deleted) continue;
  records.push([w.internalId.toString(), w.windowId || 0, box(w.frameGeometry),
                box(w.bufferGeometry),
                [w.noBorder, w.closeable, w.minimizable, w.maximizable, w.fullScreen]
                    .map(function (b) { return b ? 1 : 0; }).join(" "),
                w.desktopFileName, w.caption].join("\u001f"));
}
report(records.join("\u001e"));
)";

}  // namespace

std::vector<std::string> KWinTitleBarButtons(const KWinWindow& window) {
  std::vector<std::string> buttons;
  if (!window.Decorated()) return buttons;
  if (window.closeable) buttons.push_back("close");
  if (window.minimizable) buttons.push_back("minimize");
  if (window.maximizable) buttons.push_back("maximize");
  return buttons;
}

KWinClient::KWinClient(const DisplaySession& session, bool screen) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  socket_ = pair[0];
  // Debian's own Python, the one its python3-gi serves.
  helper_ = ChildProcess({"/usr/bin/python3", VALVETRAIN_KWIN_CLIENT, std::to_string(pair[1])},
                         session.Environment(), -1, -1, pair[1]);
  close(pair[1]);
  if (!Ask(screen ? "ready screen" : "ready")) {
    throw std::runtime_error(screen ? "KWin answers no scripts or screenshots"
                                    : "KWin answers no scripts");
  }
}

KWinClient::~KWinClient() {
  if (socket_ >= 0) close(socket_);
  helper_.Terminate(std::chrono::seconds(5));
}

std::optional<std::string> KWinClient::Ask(const std::string& command) {
  const std::string line = command + "\n";
  if (send(socket_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    return std::nullopt;
  }
  const std::optional<std::string> answer = ReadLine(socket_, Clock::now() + kSlowTool);
  if (!answer || answer->rfind("ok", 0) != 0) return std::nullopt;
  return answer->size() > 3 ? answer->substr(3) : "";
}

std::optional<std::string> KWinClient::Script(const std::string& body) {
  char path[] = "/tmp/valvetrain-kwin-script-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return std::nullopt;
  close(fd);
  std::ofstream(path) << body;
  const std::optional<std::string> answer = Ask(std::string("script ") + path);
  unlink(path);
  return answer;
}

std::optional<std::vector<KWinWindow>> KWinClient::Windows() {
  const std::optional<std::string> answer = Script(kListWindows);
  if (!answer) return std::nullopt;
  std::vector<KWinWindow> windows;
  for (const std::string& record : Split(*answer, '\x1e')) {
    const std::vector<std::string> f = Split(record, '\x1f');
    if (f.size() < 6) continue;
    KWinWindow w;
    w.id = f[0];
    w.x11_id = static_cast<std::uint32_t>(std::strtoul(f[1].c_str(), nullptr, 10));
    w.frame = ToGeometry(f[2]);
    w.buffer = ToGeometry(f[3]);
    std::istringstream flags(f[4]);
    flags >> w.no_border >> w.closeable >> w.minimizable >> w.maximizable >> w.fullscreen;
    w.desktop_file_name = f[5];
    w.caption = f.size() > 6 ? f[6] : "";
    windows.push_back(w);
  }
  return windows;
}

bool KWinClient::OnWindow(const std::string& id, const std::string& statement) {
  const std::optional<std::string> answer = Script(
      "var all = workspace.clientList(), done = 0;\n"
      "for (var i = 0; i < all.length; i++) {\n"
      "  var w = all[i];\n"
      "  if (w.internalId.toString() != \"" +
      id + "\") continue;\n  " + statement + ";\n  done = 1;\n}\nreport(done);\n");
  return answer && *answer == "1";
}

Capture KWinClient::Screen(int x, int y, int width, int height) {
  const std::string command = "capture " + std::to_string(x) + " " + std::to_string(y) + " " +
                              std::to_string(width) + " " + std::to_string(height) + "\n";
  if (send(socket_, command.data(), command.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(command.size())) {
    return {};
  }
  const auto deadline = Clock::now() + kSlowTool;
  const std::optional<std::string> answer = ReadLine(socket_, deadline);
  int w = 0, h = 0;
  if (!answer || std::sscanf(answer->c_str(), "ok %d %d", &w, &h) != 2) return {};
  const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  std::string image;
  if (!ReadExactly(socket_, image, header.size() + static_cast<size_t>(w) * h * 3, deadline)) {
    return {};
  }
  Capture capture = FromPpm(image);
  if (capture.width != width || capture.height != height) return {};
  return capture;
}

bool KWinClient::SetKeyboardLayout(const std::string& layout, const std::string& variant) {
  return Ask("layout " + layout + " " + variant).has_value();
}

}  // namespace valvetrain::harness
