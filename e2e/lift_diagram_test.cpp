// The lift diagram's window beside the real program, in every kind of display session.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/program_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

constexpr char kDiagramTitle[] = "Lift diagram";
constexpr milliseconds kLongerThanAPicture{1'500};

class LiftDiagramTest : public ProgramTest {
 protected:
  // In English whatever the machine's language: the test looks for the window by its title.
  void SetUpProgram() override { StartProgram({VALVETRAIN_PROGRAM}, {"LANGUAGE=en"}); }

  // On X11 the pointer goes to a place in any window; there a click on the diagram gives it
  // the keyboard focus. The Wayland sessions place the pointer by the program's own surface;
  // there the keys go where the compositor put the focus on opening the diagram, which is the
  // diagram wherever it follows the program's request.
  void FocusByClick(WindowId diagram) {
    const SessionKind kind = session_->Kind();
    if (kind != SessionKind::kX11 && kind != SessionKind::kKdeX11) return;
    const Geometry geometry = session_->WindowGeometry(diagram);
    ASSERT_TRUE(session_->MoveTo(diagram, geometry.width / 2, geometry.height / 4));
    ASSERT_TRUE(session_->Click(1));
  }

  // Waits until `window` is gone; false if it is still there after the patience.
  bool WaitUntilGone(WindowId window) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (session_->WindowExists(window)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
  }
};

// F2 opens the diagram in a window of its own; keys typed there act on the animation as on the
// surface (a click on it steers nothing); F2 there closes it, the animation running on; Escape
// there ends both, status 0. The surface is read while the diagram is closed: where the window
// system places new windows at will, it may cover it.
TEST_F(LiftDiagramTest, F2OpensItKeysThereActOnTheCamAndEscapeThereEndsBoth) {
  WaitUntilAnimating();
  Key("period");  // stops the start-up run
  // Steady for longer than the start pace shows a picture: stopped.
  const int stopped = SteadySlot(kLongerThanAPicture);
  ASSERT_GE(stopped, 0) << "the cam did not stop";
  if (session_->Kind() == SessionKind::kWeston) {
    // This session follows the program's one window only: the diagram cannot be found, but
    // F2 and Escape can be typed.
    Key("F2");
    Key("Escape");
    EXPECT_EQ(ExitStatus(), std::optional<int>(0));
    return;
  }

  Key("F2");
  WindowId diagram = session_->WaitForWindow(kDiagramTitle, kPatience);
  ASSERT_NE(diagram, 0u) << "F2 opened no window titled \"" << kDiagramTitle << "\"";
  FocusByClick(diagram);
  Key("period");
  Key("F2");
  EXPECT_TRUE(WaitUntilGone(diagram)) << "F2 did not close the diagram";
  EXPECT_EQ(SteadySlot(kLongerThanAPicture), stopped + 1)
      << "'.' in the diagram did not step the cam one phase";

  Key("plus");
  EXPECT_GE(NextSlotAfter(stopped + 1), 0) << "the animation does not run";
  Key("F2");
  diagram = session_->WaitForWindow(kDiagramTitle, kPatience);
  ASSERT_NE(diagram, 0u) << "F2 did not open the diagram again";
  FocusByClick(diagram);
  Key("Escape");
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "still running after Escape in the diagram";
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(session_->WindowExists(diagram));
}

// The command the desktop entry's action "lift-diagram" runs, as the build writes the entry,
// the program's name in it the one built here; empty when the entry has no such action.
std::vector<std::string> DesktopActionCommand() {
  std::ifstream entry(VALVETRAIN_DESKTOP_ENTRY);
  std::string group;
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with("[")) group = line;
    if (group != "[Desktop Action lift-diagram]" || !line.starts_with("Exec=")) continue;
    std::vector<std::string> argv;
    std::istringstream words(line.substr(5));
    for (std::string word; words >> word;) argv.push_back(argv.empty() ? VALVETRAIN_PROGRAM : word);
    return argv;
  }
  return {};
}

class LiftDiagramAtStartTest : public LiftDiagramTest {
 protected:
  void SetUpProgram() override {
    if (session_->Kind() == SessionKind::kWeston) {
      GTEST_SKIP() << "this session follows the program's one window only";
    }
    const std::vector<std::string> argv = DesktopActionCommand();
    ASSERT_EQ(argv.size(), 2u) << "the desktop entry has no lift-diagram action";
    EXPECT_EQ(argv[1], "--lift-diagram");
    StartProgram(argv, {"LANGUAGE=en"});
  }
};

// The desktop entry's action starts the program with the diagram open beside the animation;
// Escape there ends both.
TEST_F(LiftDiagramAtStartTest, TheDesktopEntrysActionOpensItAtStart) {
  const WindowId diagram = session_->WaitForWindow(kDiagramTitle, kPatience);
  ASSERT_NE(diagram, 0u) << "no window titled \"" << kDiagramTitle << "\" at start";
  FocusByClick(diagram);
  Key("Escape");
  EXPECT_EQ(ExitStatus(), std::optional<int>(0));
  EXPECT_FALSE(session_->WindowExists(diagram));
}

}  // namespace
}  // namespace valvetrain::e2e
