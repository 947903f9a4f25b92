// A fixture that runs the real program in a private display session, sends it real input and
// reads its surface back. The session is the kind VALVETRAIN_TEST_SESSION names (X11 when it
// is unset), one for each test suite; a suite that needs another sets session_ in its own
// SetUpTestSuite() before calling this one's.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frames/frame_picture.h"
#include "testing/child_process.h"
#include "testing/display_session.h"

namespace valvetrain::harness {

inline constexpr char kCaption[] = "Korvane In3Lifts SpaceBar+-/*mouse,. ESC";

// How long a test waits for something that should happen at once: generous, because the
// machine may be loaded (parallel tests, a sanitizer build, strace, a CPU hog). A test waits
// for a condition; it never asserts how fast the condition came.
inline constexpr milliseconds kPatience{30'000};

class ProgramTest : public testing::Test {
 public:
  ~ProgramTest() override;

 protected:
  // Starts the session of the kind VALVETRAIN_TEST_SESSION names, unless the suite has one.
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // Starts the suite's session with `start`. When it throws, every test of the suite fails
  // with its message: a session that cannot start fails the tests, it does not skip them.
  static void UseSession(const std::function<std::unique_ptr<DisplaySession>()>& start);
  // Fails the test when the suite has no session; then SetUpProgram().
  void SetUp() final;
  // Starts the program with no argument; a suite that starts it otherwise overrides this.
  virtual void SetUpProgram();
  // On failure, prints what the surface showed and when. A failure that the program's end
  // explains (no window, a death by a signal) gives what it wrote to its standard error.
  void TearDown() override;

  // Moves the pointer away from every window, starts `argv`, its environment changed by
  // `overrides` ("NAME=value", or "NAME" to remove), and waits for its window.
  void StartProgram(const std::vector<std::string>& argv,
                    const std::vector<std::string>& overrides = {});

  // The slot whose picture fills the surface's visible inner area, or -1; `fewest_differences`
  // tells how close the nearest picture came. Every change is noted for the failure report.
  // Looks start at most every 20 ms, so that a loop of them leaves the processor to the tests
  // that run beside it where a look is quick (X11).
  int ShownSlot(int* fewest_differences = nullptr);
  // The surface's visible inner area as the screen shows it now; a suite whose surface is not
  // the program's window (the web page in a browser) reads it where it is.
  virtual Capture ShownPicture();

  // The slot once the same one has been on screen for `steady`, or -1 after `timeout`.
  int SteadySlot(milliseconds steady = milliseconds(500), milliseconds timeout = kPatience);

  // Waits until the surface shows a slot other than `slot`; the one shown, or -1.
  int NextSlotAfter(int slot, milliseconds timeout = kPatience);

  // Waits until the animation loop runs: loading shows slot 0, the first pass slot 1.
  void WaitUntilAnimating();

  // Real input through the display server, each a failure of the test when it cannot be sent;
  // keys as DisplaySession::Key() names them.
  void Key(const std::string& keysym);
  void MoveTo(int x, int y);  // window coordinates: the inner area starts at (2, 2)
  void MoveBy(int dx, int dy);
  void Click(int repeat = 1);

  // Rests the pointer on the inner top-left corner (no pause) and waits until the slots follow
  // each other well apart from the start pace's one a second.
  void RunAtFullPace();
  // Whether, before `deadline`, the picture changes faster than the start pace allows, twice
  // in a row; moves nothing.
  bool FullPaceSeen(std::chrono::steady_clock::time_point deadline);

  // Ends the program as its user would, with the session's close request, or with Escape where
  // the session has none; its exit status as ExitStatus() gives it.
  std::optional<int> EndProgram();

  // The program's exit status once it has ended, or nullopt if it has not within `timeout`.
  std::optional<int> ExitStatus(milliseconds timeout = kPatience);

  static std::unique_ptr<DisplaySession> session_;
  static std::string session_failure_;  // why session_ is null
  static std::vector<FramePicture> frames_;
  ChildProcess program_;
  WindowId window_ = 0;

 private:
  // What the program wrote to its standard error, its last lines, for a failure's message.
  std::string ProgramSaid();
  std::FILE* program_errors_ = std::tmpfile();  // removed by the system once closed
  struct Sighting {
    double ms;  // since the test started
    int slot;
  };
  std::chrono::steady_clock::time_point test_start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point next_look_ = test_start_;
  std::vector<Sighting> sightings_;
};

}  // namespace valvetrain::harness
