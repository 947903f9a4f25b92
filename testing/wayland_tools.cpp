/*
 * Helpers without state of their own for the Wayland sessions, in two groups. One prepares
 * programs to run as another user: it changes owners, copies binaries to where that user can run
 * them and puts setpriv before the command line. The other handles pictures: FromPpm() decodes a
 * capture, HidePointer() blanks the pointer in it, and FindInnerArea() then looks for the window,
 * which is why it has to accept blanked pixels.
 */
#include "testing/wayland_tools.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace valvetrain::harness {

// A negative nice value puts the process ahead of ordinary ones at 0 and needs privilege. The
// sessions ignore the result and go on without it.
bool FavourProcess(pid_t pid) { return setpriority(PRIO_PROCESS, pid, -10) == 0; }

// getpwnam() returns null for an unknown user, so that test has to come before the entry is used.
bool ChangeOwner(const std::string& path, const std::string& user) {
  const passwd* entry = getpwnam(user.c_str());
  return entry != nullptr && chown(path.c_str(), entry->pw_uid, entry->pw_gid) == 0;
}

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // Port 0 in the address makes the kernel choose a free one, which getsockname() reads back. The
  // socket is closed before returning, so that the caller's program can bind the port. 0 means
  // failure.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

std::string CopyForEveryone(const std::string& path, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path copies = fs::path(folder) / "programs";
  fs::create_directories(copies, error);
  // The number of folders already there names the new one: programs/0, then programs/1. Two
  // programs with the same file name thus keep it without overwriting each other.
  const fs::path own = copies / std::to_string(std::distance(fs::directory_iterator(copies, error),
                                                             fs::directory_iterator()));
  fs::create_directory(own, error);
  const fs::path copy = own / fs::path(path).filename();
  if (!fs::copy_file(path, copy, error)) return path;
  // Set explicitly, whatever the umask: the user needs to pass through both folders as well as run
  // the file.
  chmod(copies.c_str(), 0755);
  chmod(own.c_str(), 0755);
  chmod(copy.c_str(), 0755);
  return copy;
}

Capture FromPpm(const std::string& image) {
  std::istringstream in(image);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  // Exactly one byte: skipping white space in general would also swallow first pixels whose bytes
  // happen to be 0x20 or 0x0A. After "P6\n2 1\n255\n" the pixels start at byte 11, and the image
  // needs 17 bytes.
  in.get();  // the one white space before the pixels
  Capture capture;
  const size_t start = static_cast<size_t>(in.tellg());
  if (magic != "P6" || maximum != 255 || !in ||
      image.size() < start + static_cast<size_t>(width) * height * 3) {
    return capture;
  }
  capture.width = width;
  capture.height = height;
  capture.pixels.reserve(static_cast<size_t>(width) * height);
  const auto* rgb = reinterpret_cast<const unsigned char*>(image.data() + start);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    // Three bytes become 0xRRGGBB: 0x20, 0x40, 0x60 give 0x204060.
    capture.pixels.push_back(std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 |
                             rgb[3 * i + 2]);
  }
  return capture;
}

void HidePointer(Capture& capture, int left, int top, int pointer_x, int pointer_y) {
  constexpr int kBefore = 8, kAfter = 40;
  // Screen positions become capture positions by taking off `left` and `top`, then are cut to the
  // capture. Pointer at 100,50 and capture at 90,0: columns 2 to 49, rows 42 to 89. A pointer far
  // outside leaves the loops empty.
  for (int y = std::max(0, pointer_y - kBefore - top);
       y < std::min(capture.height, pointer_y + kAfter - top); ++y) {
    for (int x = std::max(0, pointer_x - kBefore - left);
         x < std::min(capture.width, pointer_x + kAfter - left); ++x) {
      capture.pixels[static_cast<size_t>(y) * capture.width + x] = kHiddenPixel;
    }
  }
}

std::optional<std::pair<int, int>> FindInnerArea(const Capture& screen) {
  auto black_or_white = [&](int x, int y) {
    return screen.at(x, y) == 0 || screen.at(x, y) == 0xFFFFFF;
  };
  auto inside = [&](int x, int y) {
    return screen.at(x, y) == kHiddenPixel || black_or_white(x, y);
  };
  auto frame = [&](int x, int y) { return !black_or_white(x, y); };
  // Checks the four edges only, not what is drawn between them.
  auto inner_at = [&](int x, int y) {
    for (int i = 0; i < 200; ++i) {
      if (!inside(x + i, y) || !inside(x + i, y + 399) || !frame(x + i, y - 1)) return false;
    }
    for (int j = 0; j < 400; ++j) {
      if (!inside(x, y + j) || !inside(x + 199, y + j) || !frame(x - 1, y + j)) return false;
    }
    return true;
  };
  // Starts at 1 because the frame is looked up one pixel to the left and above.
  for (int y = 1; y + 400 <= screen.height; ++y) {
    for (int x = 1; x + 200 <= screen.width; ++x) {
      // Three cheap tests rule out most corners before inner_at() walks the edges.
      if (inside(x, y) && frame(x - 1, y) && frame(x, y - 1) && inner_at(x, y)) {
        return std::pair{x, y};
      }
    }
  }
  return std::nullopt;
}

std::vector<std::string> WtypeCommand(const std::string& key) {
  std::vector<std::string> modifiers;
  std::string rest = key;
  // A plus at the very end is the key itself: "ctrl++" gives the modifier ctrl and the key "+".
  // "alt+F4" becomes wtype -M alt -k F4 -m alt.
  for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
    modifiers.push_back(rest.substr(0, plus));
    rest = rest.substr(plus + 1);
  }
  std::vector<std::string> argv = {"wtype"};
  for (const std::string& m : modifiers) argv.insert(argv.end(), {"-M", m});
  argv.insert(argv.end(), {"-k", rest});
  for (const std::string& m : modifiers) argv.insert(argv.end(), {"-m", m});
  return argv;
}

// setpriv replaces itself with the program, so the process id stays that of the program.
std::vector<std::string> AsNobody(std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  return argv;
}

std::vector<std::string> AsNobodyFromCopy(std::vector<std::string> argv, const std::string& folder,
                                          std::map<std::string, std::string>& copies) {
  if (!argv.empty() && argv[0].find('/') != std::string::npos) {
    // A bare name is left for the PATH to find. If copying failed, the original path is kept as
    // the entry, and the copy is not tried again.
    auto [copy, added] = copies.try_emplace(argv[0]);
    if (added) copy->second = CopyForEveryone(argv[0], folder);
    argv[0] = copy->second;
  }
  return AsNobody(std::move(argv));
}

}  // namespace valvetrain::harness
