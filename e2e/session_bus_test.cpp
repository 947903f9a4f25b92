// Every display session has its own message buses, as a desktop session has: the program joins
// the session's bus instead of starting one of its own, and no bus outlives its session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "testing/program_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

using Clock = std::chrono::steady_clock;

// The running processes (a zombie is not) of the kinds a session's buses are made of whose
// environment holds `entry`, the session's own runtime folder: the buses of sessions that
// other tests run beside this one are not counted.
std::set<std::string> BusProcesses(const std::string& entry,
                                   const std::set<std::string>& names = {
                                       "dbus-daemon", "at-spi-bus-laun", "at-spi2-registr"}) {
  std::set<std::string> found;
  std::error_code error;
  for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream stat(process.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size()) {
      continue;
    }
    const std::string name = line.substr(open + 1, close - open - 1);
    if (!names.contains(name) || line[close + 2] == 'Z') continue;
    std::ifstream environ(process.path() / "environ");
    bool ours = false;
    for (std::string variable; !ours && std::getline(environ, variable, '\0');) {
      ours = variable == entry;
    }
    if (ours) found.insert(name + " " + line.substr(0, open - 1));
  }
  return found;
}

// The session's runtime folder as its clients' environment names it, or "".
std::string RuntimeEntry(const DisplaySession& session) {
  for (const std::string& variable : session.Environment()) {
    if (variable.rfind("XDG_RUNTIME_DIR=", 0) == 0) return variable;
  }
  return "";
}

std::string Listed(const std::set<std::string>& processes) {
  std::string list;
  for (const std::string& p : processes) list += " [" + p + "]";
  return list;
}

// The connections to the session's bus, each by its unique name.
std::set<std::string> BusClients(const DisplaySession& session) {
  const std::optional<std::string> names = CommandOutput(
      {"dbus-send", "--bus=" + session.buses()->address(), "--print-reply=literal",
       "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"},
      EnvironmentWith({}), kPatience);
  std::set<std::string> clients;
  std::istringstream words(names.value_or(""));
  for (std::string word; words >> word;) {
    if (word.rfind(":", 0) == 0) clients.insert(word);
  }
  return clients;
}

TEST(SessionBusTest, TheProgramJoinsTheSessionsBusAndNoBusOutlivesTheSession) {
  std::string runtime;
  {
    const std::unique_ptr<DisplaySession> session = StartSession(SessionKindFromEnvironment());
    ASSERT_NE(session->buses(), nullptr);
    runtime = RuntimeEntry(*session);
    ASSERT_FALSE(runtime.empty()) << "the session gives its clients no runtime folder";
    const std::set<std::string> daemons = BusProcesses(runtime, {"dbus-daemon"});
    EXPECT_GE(BusProcesses(runtime).size(), 3u)
        << "the session bus, the accessibility bus and its launcher:"
        << Listed(BusProcesses(runtime));

    const std::set<std::string> clients = BusClients(*session);
    ASSERT_FALSE(clients.empty()) << "the session bus does not answer";
    ASSERT_TRUE(session->ParkPointer());
    ChildProcess program = session->Start({VALVETRAIN_PROGRAM});
    ASSERT_NE(session->WaitForWindow(kCaption, kPatience), 0u) << "no window";
    const auto deadline = Clock::now() + kPatience;
    while (BusClients(*session).size() <= clients.size() && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_GT(BusClients(*session).size(), clients.size())
        << "the program never joined the session's bus";
    EXPECT_EQ(BusProcesses(runtime, {"dbus-daemon"}), daemons) << "a bus started with the program";

    ASSERT_TRUE(session->Key("Escape"));
    EXPECT_EQ(program.WaitForExit(kPatience), 0);
  }
  const std::set<std::string> left = BusProcesses(runtime);
  EXPECT_TRUE(left.empty()) << "left after the session:" << Listed(left);
}

}  // namespace
}  // namespace valvetrain::e2e
