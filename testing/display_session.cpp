/*
 * Holds what the kinds of session share: their names, their message buses and the starting of
 * programs. Start() and Output() pass the command through the virtual ProgramCommand() and take
 * the variables from the virtual Environment(), so a session changes how its programs run by
 * overriding those two. StartSession() picks the class for a kind, and
 * SessionKindFromEnvironment() picks the kind.
 */
#include "testing/display_session.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "testing/gnome_session.h"
#include "testing/kde_session.h"
#include "testing/sway_session.h"
#include "testing/weston_session.h"
#include "testing/x11_session.h"

namespace valvetrain::harness {
namespace {

// Read in both directions, kind to name and name to kind, so each name must be unique.
constexpr std::pair<SessionKind, std::string_view> kSessionNames[] = {
    {SessionKind::kX11, "x11"},     {SessionKind::kSway, "sway"}, {SessionKind::kWeston, "weston"},
    {SessionKind::kGnome, "gnome"}, {SessionKind::kKde, "kde"},   {SessionKind::kKdeX11, "kde-x11"},
};

}  // namespace

std::string SessionName(SessionKind kind) {
  for (const auto& [named, name] : kSessionNames) {
    if (named == kind) return std::string(name);
  }
  return "?";
}

DisplaySession::~DisplaySession() = default;

std::string DisplaySession::Lacks(Feature feature) const {
  if (feature == Feature::kTitleBarButtons) {
    return SessionName(Kind()) + " tells no client what it puts on a window's title bar";
  }
  return "";
}

// Environment() is evaluated before `buses_` is set, so on a first start BusEnvironment() still
// gives the bare name. ProgramCommand({}) yields just what the session puts before a command, by
// default nothing.
void DisplaySession::StartBuses(const std::string& folder) {
  buses_ = std::make_unique<SessionBus>(folder, Environment(), ProgramCommand({}));
}

std::vector<std::string> DisplaySession::BusEnvironment() const {
  // The bare name removes the variable, so that a client does not inherit the bus of the
  // surrounding desktop.
  if (buses_ == nullptr) return {"DBUS_SESSION_BUS_ADDRESS"};
  return {"DBUS_SESSION_BUS_ADDRESS=" + buses_->address()};
}

ChildProcess DisplaySession::Start(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& overrides, int stderr_fd) const {
  return ChildProcess(ProgramCommand(argv), Environment(overrides), -1, stderr_fd);
}

bool DisplaySession::Run(const std::vector<std::string>& argv) const {
  return RunCommand(argv, Environment(), std::chrono::seconds(30)).status == 0;
}

std::optional<std::string> DisplaySession::Output(const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& overrides,
                                                  milliseconds timeout) const {
  return CommandOutput(ProgramCommand(argv), Environment(overrides), timeout);
}

std::unique_ptr<DisplaySession> StartSession(SessionKind kind, SessionOptions options) {
  switch (kind) {
    case SessionKind::kX11:
      return std::make_unique<XSession>(options);
    case SessionKind::kSway:
      return std::make_unique<SwaySession>();
    case SessionKind::kWeston:
      return std::make_unique<WestonSession>();
    case SessionKind::kGnome:
      return std::make_unique<GnomeSession>();
    case SessionKind::kKde:
      return std::make_unique<KdeSession>();
    case SessionKind::kKdeX11:
      // `options` is a copy, so the caller's stays as it was; this kind uses KWin whatever was
      // passed.
      options.kwin = true;
      return std::make_unique<XSession>(options);
  }
  // Reached only by a value outside the enumerators.
  throw std::invalid_argument("unknown session kind");
}

SessionKind SessionKindFromEnvironment() {
  const char* name = std::getenv("VALVETRAIN_TEST_SESSION");
  // An empty value counts as unset; other names must match the table exactly, case included.
  if (name == nullptr || *name == '\0') return SessionKind::kX11;
  for (const auto& [kind, kind_name] : kSessionNames) {
    if (kind_name == name) return kind;
  }
  throw std::invalid_argument(std::string("VALVETRAIN_TEST_SESSION: no session of kind \"") + name +
                              "\"");
}

}  // namespace valvetrain::harness
