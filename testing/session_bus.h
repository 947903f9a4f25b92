// The message buses of a desktop session, for the programs of a private display session: a
// D-Bus session bus of its own and the accessibility (AT-SPI) bus beside it, as a desktop
// session starts them, and ended with the session.
#pragma once

#include <string>
#include <vector>

#include "testing/child_process.h"

namespace valvetrain::harness {

// The session bus listens on a socket in a folder of the session's and starts nothing on
// demand: what it offers is what is started here, the accessibility bus's launcher owning
// org.a11y.Bus on it, with the accessibility bus itself up at once. Both buses run as the
// session's programs do; any user may connect to the session bus, and root, which runs the
// tests, to both.
class SessionBus {
 public:
  // Starts both buses with `environment` (the display session's: on X11 the accessibility bus
  // announces itself on the display) through `as_user`, the command prefix that runs a program
  // as the session's programs run (empty: as this process). The session bus's socket goes in
  // `folder`, which that user can write to. Returns once both answer; throws
  // std::runtime_error when they do not.
  SessionBus(const std::string& folder, std::vector<std::string> environment,
             const std::vector<std::string>& as_user);
  // Ends both buses and everything they started, and waits for them to end.
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // DBUS_SESSION_BUS_ADDRESS for the session's programs.
  const std::string& address() const { return address_; }
  // The accessibility bus's address, as org.a11y.Bus gives it to a program that asks.
  const std::string& accessibility_address() const { return accessibility_address_; }
  // Where a client connects to each bus, as strace prints a connect() call's sun_path: a path
  // in quotes, or an abstract name after "@".
  std::vector<std::string> TracedSocketAddresses() const;

  // Turns assistive technology on as a screen reader does (org.a11y.Status's IsEnabled and
  // ScreenReaderEnabled), so that programs started afterwards serve their accessibility trees;
  // false if the bus refused.
  bool EnableScreenReader() const;

 private:
  ChildProcess daemon_;
  ChildProcess launcher_;
  std::string address_;
  std::string accessibility_address_;
};

// The socket of a D-Bus address ("unix:path=/run/bus,guid=..."), as strace prints it; "" for
// an address that is no local socket.
std::string TracedSocketOf(const std::string& address);

}  // namespace valvetrain::harness
