#include "testing/display_session.h"

#include <cstdlib>
#include <stdexcept>

#include "testing/gnome_session.h"
#include "testing/kde_session.h"
#include "testing/sway_session.h"
#include "testing/weston_session.h"
#include "testing/x11_session.h"

namespace valvetrain::harness {

DisplaySession::~DisplaySession() = default;

std::string DisplaySession::Lacks(Feature feature) const {
  if (feature == Feature::kTitleBarButtons) {
    return Kind() + " tells no client what it puts on a window's title bar";
  }
  return "";
}

void DisplaySession::StartBuses(const std::string& folder) {
  buses_ = std::make_unique<SessionBus>(folder, Environment(), ProgramCommand({}));
}

std::vector<std::string> DisplaySession::BusEnvironment() const {
  if (buses_ == nullptr) return {"DBUS_SESSION_BUS_ADDRESS"};
  return {"DBUS_SESSION_BUS_ADDRESS=" + buses_->address()};
}

ChildProcess DisplaySession::Start(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& overrides) const {
  return ChildProcess(ProgramCommand(argv), Environment(overrides));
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
      options.kwin = true;
      return std::make_unique<XSession>(options);
  }
  throw std::invalid_argument("unknown session kind");
}

SessionKind SessionKindFromEnvironment() {
  const char* name = std::getenv("VALVETRAIN_TEST_SESSION");
  if (name == nullptr || std::string(name).empty() || std::string(name) == "x11") {
    return SessionKind::kX11;
  }
  if (std::string(name) == "sway") return SessionKind::kSway;
  if (std::string(name) == "weston") return SessionKind::kWeston;
  if (std::string(name) == "gnome") return SessionKind::kGnome;
  if (std::string(name) == "kde") return SessionKind::kKde;
  if (std::string(name) == "kde-x11") return SessionKind::kKdeX11;
  throw std::invalid_argument(std::string("VALVETRAIN_TEST_SESSION: no session of kind \"") + name +
                              "\"");
}

}  // namespace valvetrain::harness
