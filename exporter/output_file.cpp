#include "exporter/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "words/words.h"

namespace valvetrain {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr char kPartSuffix[] = ".part";  // after a unique '.XXXXXX'

// The temporary file being filled, for the signal handler. Changed only with the signals
// blocked.
char temporary_name[8192];
volatile sig_atomic_t temporary_exists = 0;

void RemoveTemporaryFileAndEnd(int signal_number) {
  if (temporary_exists) unlink(temporary_name);
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered, with the default action, when this handler returns
}

class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

std::string Failure(std::string_view path, const std::string& reason) {
  return Quoted(path) + ": " + reason;
}

std::string Failure(std::string_view path, int error) {
  return Failure(path, std::strerror(error));
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::optional<std::string> WriteStraight(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failure(path, errno);
  struct stat status;
  int error = fstat(fd, &status) != 0 ? errno : 0;
  if (error == 0 && !S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode)) {
    close(fd);
    // TRANSLATORS: why valvetrain-frames did not write a file, after the file's name and ": ":
    // what stood there when it was looked at was replaced before it was opened.
    return Failure(path, ProgramWords().Translate("changed while it was opened"));
  }
  if (error == 0) error = WriteAll(fd, bytes);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return Failure(path, error);
  return std::nullopt;
}

// `path` with the symbolic links at its end followed: the file a write through it reaches, which
// need not exist yet. 0 in `error` unless that fails.
std::string FollowLinks(std::string path, int& error) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
      error = errno == ENOENT ? 0 : errno;
      return path;
    }
    if (!S_ISLNK(status.st_mode)) return path;
    char link[4096];
    const ssize_t size = readlink(path.c_str(), link, sizeof link);
    if (size < 0 || size == sizeof link) {
      error = size < 0 ? errno : ENAMETOOLONG;
      return path;
    }
    const std::string to(link, static_cast<size_t>(size));
    const size_t slash = path.rfind('/');
    path = to.front() == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  error = ELOOP;
  return path;
}

// Fills a new temporary file beside `file` and renames it over `file`; failures name `shown`.
std::optional<std::string> Replace(const std::string& shown, const std::string& file, mode_t mode,
                                   std::string_view bytes) {
  if (file.back() == '/') return Failure(shown, EISDIR);
  const std::string pattern = file + ".XXXXXX" + kPartSuffix;
  if (pattern.size() >= sizeof temporary_name) return Failure(shown, ENAMETOOLONG);
  int fd = -1;
  {
    SignalsBlocked blocked;
    std::memcpy(temporary_name, pattern.c_str(), pattern.size() + 1);
    fd = mkostemps(temporary_name, sizeof kPartSuffix - 1, O_CLOEXEC);
    if (fd < 0) return Failure(shown, errno);
    temporary_exists = 1;
  }
  int error = fchmod(fd, mode) != 0 ? errno : 0;
  if (error == 0) error = WriteAll(fd, bytes);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  SignalsBlocked blocked;
  if (error == 0 && rename(temporary_name, file.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary_name);
  temporary_exists = 0;
  if (error != 0) return Failure(shown, error);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteOutput(const std::string& target, std::string_view bytes) {
  if (target == "-") {
    if (const int error = WriteAll(STDOUT_FILENO, bytes)) {
      // TRANSLATORS: where valvetrain-frames could not write, before ": " and the system's
      // reason ("No space left on device").
      return ProgramWords().Translate("standard output") + ": " + std::strerror(error);
    }
    return std::nullopt;
  }
  if (target.empty()) return Failure(target, ENOENT);
  struct stat status;
  mode_t mode = NewFileMode();
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) return WriteStraight(target, bytes);
    if (S_ISDIR(status.st_mode)) return Failure(target, EISDIR);
    if (S_ISSOCK(status.st_mode)) {
      // TRANSLATORS: why valvetrain-frames did not write a file, after the file's name and ": ".
      return Failure(target, ProgramWords().Translate("is a socket, not a file"));
    }
    if (!S_ISREG(status.st_mode)) {
      // TRANSLATORS: why valvetrain-frames did not write a file, after the file's name and ": ".
      return Failure(target, ProgramWords().Translate("is a device, not a file"));
    }
    mode = status.st_mode & 0777;
  } else if (errno != ENOENT) {
    return Failure(target, errno);
  }
  int error = 0;
  const std::string file = FollowLinks(target, error);
  if (error != 0) return Failure(target, error);
  return Replace(target, file, mode, bytes);
}

void RemoveTemporaryFileOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryFileAndEnd;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaddset(&action.sa_mask, s);
  for (int s : kSignals) {
    struct sigaction before {};
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1_control = c == 0xC2 && i + 1 < text.size() &&
                            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c == '\\' || c == '\'') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c < 0x20 || c == 0x7F || c1_control) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      quoted += escape;
      if (c1_control) {
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[++i]));
        quoted += escape;
      }
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "'";
}

}  // namespace valvetrain
