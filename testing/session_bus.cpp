/*
 * Starts a private D-Bus daemon from a configuration written on the spot, then the accessibility
 * launcher as its client. The daemon reports its address through a pipe; that address goes into
 * the launcher's environment and is used to ask org.a11y.Bus for the second address. Both waits
 * share one deadline of 30 seconds from the daemon's start. The two stored addresses then serve
 * the other methods, so those are of use only after the constructor has returned.
 */
#include "testing/session_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <thread>

namespace valvetrain::harness {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kAccessibilityLauncher[] = "/usr/libexec/at-spi-bus-launcher";

// Removes each earlier entry of that name before adding the new one, so one value is left. The "="
// is part of the comparison, which spares longer names that merely begin the same way.
void Set(std::vector<std::string>& environment, const std::string& name, const std::string& value) {
  std::erase_if(environment, [&](const std::string& entry) {
    return entry.compare(0, name.size() + 1, name + "=") == 0;
  });
  environment.push_back(name + "=" + value);
}

std::vector<std::string> Command(const std::vector<std::string>& as_user,
                                 const std::vector<std::string>& argv) {
  std::vector<std::string> command = as_user;
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

// The first line written to `fd` before `deadline`, without its newline.
std::string FirstLine(int fd, Clock::time_point deadline) {
  // Reads byte by byte, so nothing after the newline is consumed. The time left is worked out anew
  // for each byte. A timeout, an error or the end of the pipe returns what has come so far, which
  // is empty if nothing was written.
  std::string line;
  char c;
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 || read(fd, &c, 1) != 1 ||
        c == '\n') {
      return line;
    }
    line += c;
  }
}

}  // namespace

// For "unix:path=/tmp/s/bus,guid=1f" the value runs from after "path=" to the comma, giving
// "/tmp/s/bus" in quotes. Without a comma the length is larger than the rest of the string, and
// substr stops at its end. An abstract socket gets the "@" before its opening quote.
std::string TracedSocketOf(const std::string& address) {
  for (const auto& [key, traced] : {std::pair{"path=", "\""}, std::pair{"abstract=", "@\""}}) {
    const size_t at = address.find(key);
    if (address.rfind("unix:", 0) != 0 || at == std::string::npos) continue;
    const size_t start = at + std::string(key).size();
    return traced + address.substr(start, address.find(',', start) - start) + "\"";
  }
  return "";
}

SessionBus::SessionBus(const std::string& folder, std::vector<std::string> environment,
                       const std::vector<std::string>& as_user) {
  // Activation off: no servicedir. Any user may connect, as programs of the session run as
  // another user than the tests.
  const std::string config = folder + "/session-bus.conf";
  std::ofstream(config)
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      << " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      << "<busconfig>\n"
      << "  <type>session</type>\n"
      << "  <listen>unix:path=" << folder << "/bus</listen>\n"
      << "  <auth>EXTERNAL</auth>\n"
      << "  <policy context=\"default\">\n"
      << "    <allow user=\"*\"/>\n"
      << "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
      << "    <allow eavesdrop=\"true\"/>\n"
      << "    <allow own=\"*\"/>\n"
      << "  </policy>\n"
      << "</busconfig>\n";
  // The daemon may run as another user than the one writing this file, so it must be readable
  // whatever the umask.
  chmod(config.c_str(), 0644);
  // Settings stay in memory: nothing of the session is written to a home folder.
  Set(environment, "GSETTINGS_BACKEND", "memory");

  int ready[2];
  // Close-on-exec keeps the pipe from leaking into unrelated programs. The daemon needs the write
  // end, as --print-address names it by number, so it is passed to ChildProcess explicitly.
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  daemon_ = ChildProcess(Command(as_user, {"dbus-daemon", "--nofork", "--config-file=" + config,
                                           "--print-address=" + std::to_string(ready[1])}),
                         environment, -1, -1, ready[1]);
  // With this copy open, the read below would not see the end of the pipe if the daemon died, and
  // would wait out the deadline.
  close(ready[1]);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  address_ = FirstLine(ready[0], deadline);
  close(ready[0]);
  if (address_.empty()) throw std::runtime_error("the session bus did not start");

  // Must precede the launcher's start: the launcher finds the session bus through this variable.
  Set(environment, "DBUS_SESSION_BUS_ADDRESS", address_);
  launcher_ =
      ChildProcess(Command(as_user, {kAccessibilityLauncher, "--launch-immediately"}), environment);
  // Its name is on the bus once it runs; it answers with the address once its bus is up.
  for (;;) {
    const std::optional<std::string> answer =
        CommandOutput({"dbus-send", "--bus=" + address_, "--print-reply=literal",
                       "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                      environment, std::chrono::seconds(30));
    // No answer, or one without a local socket address, means not ready yet, and the loop asks
    // again.
    if (answer && answer->find("unix:") != std::string::npos) {
      // Cuts what dbus-send prints before the address, then the spaces and newline after it.
      accessibility_address_ = answer->substr(answer->find("unix:"));
      accessibility_address_.erase(accessibility_address_.find_last_not_of(" \n") + 1);
      break;
    }
    if (!launcher_.running() || Clock::now() > deadline) {
      throw std::runtime_error("the accessibility bus did not start");
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
}

SessionBus::~SessionBus() {
  // The launcher ends its bus as it ends, and what either started is in their process groups.
  launcher_.Terminate(std::chrono::seconds(5));
  // The session bus ends last, since the launcher is its client.
  daemon_.Terminate(std::chrono::seconds(5));
}

std::vector<std::string> SessionBus::TracedSocketAddresses() const {
  return {TracedSocketOf(address_), TracedSocketOf(accessibility_address_)};
}

bool SessionBus::EnableScreenReader() const {
  // The two properties are set by separate calls, stopping at the first that fails; if the second
  // fails, the first remains set.
  for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
    if (!CommandOutput(
            {"dbus-send", "--bus=" + address_, "--print-reply", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
             std::string("string:") + property, "variant:boolean:true"},
            EnvironmentWith({}), std::chrono::seconds(30))) {
      return false;
    }
  }
  return true;
}

}  // namespace valvetrain::harness
