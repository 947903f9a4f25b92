// Orca, the screen reader blind users run on Linux, in a display session, with what it speaks
// written down: speech-dispatcher, started for it alone, hands each text Orca sends it to a
// generic output module that appends it, with the time, to a file; the module's own sound goes
// to a null ALSA device (without a sound device speech-dispatcher would hang, and Orca with it).
// Orca runs in its default settings, but for the GSettings backend, kept in memory. With
// VALVETRAIN_ORCA_DEBUG set to a file's name, Orca writes its debug log there: each event it
// got, and why it spoke or kept quiet.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/display_session.h"

namespace valvetrain::harness {

class ScreenReader {
 public:
  struct Utterance {
    std::chrono::system_clock::time_point at;
    std::string text;
  };

  // Turns assistive technology on on the session's buses (which the session must have), starts
  // speech-dispatcher and Orca as clients of `session`, and returns once Orca has said it is
  // on; throws std::runtime_error when it does not, or when another Orca of this user runs
  // (Orca starts only once a user, whatever the display).
  explicit ScreenReader(DisplaySession& session);
  // Orca ignores SIGTERM: both are killed.
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // Everything spoken so far, in order. Speech-dispatcher hands a text over in pieces at its
  // sentence ends ("Hello. World." as "Hello." and " World."): a piece that starts with a space
  // is joined to the one before.
  std::vector<Utterance> Spoken() const;

  // Waits until an utterance from index `from` on is `text`; its index, or -1 after `timeout`.
  int WaitFor(const std::string& text, std::size_t from, milliseconds timeout) const;

 private:
  std::string folder_;
  ChildProcess speech_;
  ChildProcess orca_;
};

}  // namespace valvetrain::harness
