// Child processes for tests and benchmarks: starting, waiting for, killing and running commands
// to their end, with a changed environment.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace valvetrain::harness {

using std::chrono::milliseconds;

// A child process in a process group of its own, killed (with the group) if it is still
// running when destroyed. Its standard input is /dev/null; its standard output and error go to
// the given descriptors, or to /dev/null.
class ChildProcess {
 public:
  ChildProcess() = default;
  // Starts `argv` (looked up in PATH) with exactly the environment `env`. `keep_fd`, if not -1,
  // stays open in the child even when it is marked close-on-exec.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int stdout_fd = -1, int stderr_fd = -1, int keep_fd = -1);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ~ChildProcess();

  // -1 for a default-constructed or killed process.
  pid_t pid() const { return pid_; }
  bool running();
  // The exit status, or nullopt if the process is still running after `timeout` or died by a
  // signal (then `signal` says which).
  std::optional<int> WaitForExit(milliseconds timeout);
  int signal() const { return signal_; }
  // Kills the process group with SIGKILL and reaps the process; nothing if it has ended.
  void Kill();
  // Asks the process group to end with SIGTERM, waits up to `grace` for the process to end,
  // then kills the group with SIGKILL (what the process left in it too) and waits up to
  // `grace` again for every process of the group to end.
  void Terminate(milliseconds grace);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  int signal_ = 0;
};

// The environment of this process with `overrides` ("NAME=value", or "NAME" to remove); of
// several overrides of one name, the last holds.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides);

// How a command run to its end went: its exit status (-1 if it did not end in time or died by
// a signal, then `signalled` is true) and what it wrote to standard error.
struct CommandResult {
  int status = -1;
  bool signalled = false;
  std::string standard_error;
};

// Runs a command with the environment `env` to its end, or until `timeout` has passed.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         milliseconds timeout);

// What a command run to its end wrote to standard output, or nullopt if it did not exit with 0
// within `timeout`.
std::optional<std::string> CommandOutput(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& env, milliseconds timeout);

// The resident memory of process `pid` in MiB (VmRSS), or -1 if it cannot be read.
double ResidentMib(pid_t pid);

}  // namespace valvetrain::harness
