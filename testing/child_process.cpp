/*
 * Starts a program with fork and exec in a process group of its own, and keeps its pid, exit
 * status and signal in one object that owns the process. running() collects the exit without
 * blocking, and WaitForExit() polls it; Kill() and Terminate() end the group. RunCommand() and
 * CommandOutput() build on this: they read a pipe to its end, then wait for the exit, both under
 * one deadline.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace valvetrain::harness {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow from `strings`, which must outlive them; execvpe() needs the null at the
// end.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, int stdout_fd, int stderr_fd,
                           int keep_fd) {
  // Both arrays are built before the fork, so that the child need not allocate memory, which is
  // unsafe after forking a process with several threads.
  std::vector<char*> args = CStrings(argv);
  std::vector<char*> envp = CStrings(env);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setpgid(0, 0);
    const int null_fd = open("/dev/null", O_RDWR);
    // A descriptor made by dup2() is not close-on-exec, so a pipe end opened with O_CLOEXEC
    // survives as 1 or 2 while its original closes at the exec.
    dup2(null_fd, 0);
    dup2(stdout_fd >= 0 ? stdout_fd : null_fd, 1);
    dup2(stderr_fd >= 0 ? stderr_fd : null_fd, 2);
    if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
    execvpe(args[0], args.data(), envp.data());
    // A failed exec throws nothing in the parent: it shows as exit status 127. _exit() leaves the
    // parent's copied stdio buffers unflushed.
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever runs first, before a kill(-pid_)
  // can need it.
  setpgid(pid_, pid_);
}

// The members' initializers have run by now, so the Kill() in the assignment finds pid_ at -1 and
// does nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Kill();
    pid_ = other.pid_;
    reaped_ = other.reaped_;
    status_ = other.status_;
    signal_ = other.signal_;
    other.pid_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() { Kill(); }

// An exit can be collected only once, so the status is stored here and `reaped_` bars a second
// waitpid().
bool ChildProcess::running() {
  if (pid_ < 0 || reaped_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    status_ = status;
    if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
    return false;
  }
  return true;
}

std::optional<int> ChildProcess::WaitForExit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (running()) {
    // Checked after running(), so that even a timeout of 0 notices a process that has already
    // ended.
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(2));
  }
  if (pid_ < 0 || !WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

void ChildProcess::Kill() {
  if (pid_ < 0) return;
  if (running()) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  pid_ = -1;
}

namespace {

// Whether a process of group `group` runs (a zombie does not).
bool GroupRuns(pid_t group) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // The name may itself hold spaces or parentheses, so the last ')' counts: "12 (a) b) S 1 12"
    // leaves " S 1 12". Entries without a readable stat, such as a process just gone, are skipped.
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    // After the name in parentheses: state, parent, process group.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0, process_group = 0;
    if (fields >> state >> parent >> process_group && process_group == group && state != 'Z') {
      return true;
    }
  }
  return false;
}

}  // namespace

void ChildProcess::Terminate(milliseconds grace) {
  if (pid_ < 0) return;
  // Kept because Kill() resets pid_ to -1, and the group is still needed after it.
  const pid_t group = pid_;
  if (running()) {
    ::kill(-group, SIGTERM);
    WaitForExit(grace);
  }
  ::kill(-group, SIGKILL);
  Kill();
  // Only the direct child can be waited for with waitpid(); its descendants are looked up in /proc
  // instead.
  const auto deadline = Clock::now() + grace;
  while (GroupRuns(group) && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(5));
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // An override without '=' is its own name, so "A" drops an inherited "A=1" too.
    for (const std::string& o : overrides) replaced = replaced || name_of(o) == name_of(entry);
    if (!replaced) env.push_back(entry);
  }
  // A name given more than once takes its last value, or is removed by its last mention.
  for (std::size_t i = 0; i < overrides.size(); ++i) {
    const std::string& o = overrides[i];
    bool later = false;
    for (std::size_t j = i + 1; j < overrides.size(); ++j) {
      later = later || name_of(overrides[j]) == name_of(o);
    }
    // With {"A=1", "A"}, the first has a later mention and the second has no '=', so A ends up
    // unset.
    if (!later && o.find('=') != std::string::npos) env.push_back(o);
  }
  return env;
}

namespace {

// Takes over `fd` and closes it. Text read before the deadline or an error is still returned.
std::string ReadToEnd(int fd, Clock::time_point deadline) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

std::optional<int> WaitUntil(ChildProcess& child, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  return child.WaitForExit(std::max(left, milliseconds(0)));
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         milliseconds timeout) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ChildProcess child(argv, env, -1, pipe_fds[1]);
  // Without this the parent's own write end would keep the pipe open, and the read would last
  // until the deadline.
  close(pipe_fds[1]);
  CommandResult result;
  const auto deadline = Clock::now() + timeout;
  // Read before waiting: a child that fills the pipe blocks until someone empties it, and would
  // never exit.
  result.standard_error = ReadToEnd(pipe_fds[0], deadline);
  result.status = WaitUntil(child, deadline).value_or(-1);
  result.signalled = child.signal() != 0;
  return result;
}

std::optional<std::string> CommandOutput(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& env,
                                         milliseconds timeout) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ChildProcess child(argv, env, pipe_fds[1]);
  close(pipe_fds[1]);
  const auto deadline = Clock::now() + timeout;
  std::string output = ReadToEnd(pipe_fds[0], deadline);
  // An empty optional also differs from 0, so a timeout or a signal gives nullopt as well.
  if (WaitUntil(child, deadline) != 0) return std::nullopt;
  return output;
}

double ResidentMib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // stod() skips the leading blanks and stops at the unit: "VmRSS:  2048 kB" gives 2.0.
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // kB
  }
  return -1;
}

}  // namespace valvetrain::harness
