// The real program's window in a display session with a window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/program_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

using WindowTest = ProgramTest;

TEST_F(WindowTest, OpensAWindowOfTheSurfacesSize) {
  const Geometry geometry = session_->WindowGeometry(window_);
  EXPECT_EQ(geometry.width, 204);
  EXPECT_EQ(geometry.height, 402);
}

TEST_F(WindowTest, SurfaceShowsAFramePictureAtItsOwnSize) {
  int slot = -1;
  int fewest_differences = 0;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (slot < 0 && std::chrono::steady_clock::now() < deadline) {
    slot = ShownSlot(&fewest_differences);
    if (slot < 0) std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_GE(slot, 0) << "the surface's inner area never showed one of the frame pictures; "
                     << "the nearest differed in " << fewest_differences << " pixels";
  // The sunken border: darker at the top-left than the inner area's white.
  const Capture border = session_->CaptureArea(window_, 0, 0, 2, 2);
  ASSERT_EQ(border.pixels.size(), 4u);
  EXPECT_NE(border.at(0, 0), 0xFFFFFFu);
}

// Slot 0 stays only while the frame table fills; then the start pace shows one picture a
// second, every one of them: what matters is that none is skipped, not how long each stays. A
// loaded machine may find the window only after the first pictures: the count starts with the
// first one seen.
TEST_F(WindowTest, TheStartPaceShowsEveryPictureInOrder) {
  int slot = NextSlotAfter(-1);
  ASSERT_GE(slot, 0) << "no picture seen";
  for (int i = 0; i < 4; ++i) {
    const int next = NextSlotAfter(slot);
    ASSERT_EQ(next, slot + 1) << "after slot " << slot;
    slot = next;
  }
}

// What a user or the compositor may ask of the window besides closing it: the program keeps
// running, its surface stays at the top left of the window at its own size, still animating,
// and whatever the window has beside and below it is one plain colour.
TEST_F(WindowTest, MaximizeAndFullscreenRequestsLeaveTheSurfaceAtTheTopLeft) {
  const struct {
    const char* name;
    bool (DisplaySession::*request)(WindowId);
    DisplaySession::Feature needs;
  } requests[] = {
      {"maximize", &DisplaySession::Maximize, DisplaySession::Feature::kMaximize},
      {"fullscreen", &DisplaySession::Fullscreen, DisplaySession::Feature::kFullscreen},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r.name);
    if (!session_->Lacks(r.needs).empty()) {
      std::printf("%s: skipped: %s\n", r.name, session_->Lacks(r.needs).c_str());
      continue;
    }
    if (!program_.running()) StartProgram({VALVETRAIN_PROGRAM});
    if (HasFatalFailure()) return;
    WaitUntilAnimating();
    ASSERT_TRUE(((*session_).*r.request)(window_)) << "the request could not be sent";
    ASSERT_TRUE(program_.running()) << "the request ended the program, status "
                                    << program_.WaitForExit(milliseconds(0)).value_or(-1);
    const Geometry window = session_->WindowGeometry(window_);
    std::printf("%s: %s: %d x %d\n", SessionName(session_->Kind()).c_str(), r.name, window.width,
                window.height);
    ASSERT_GE(window.width, 204);
    ASSERT_GE(window.height, 402);
    const int first = NextSlotAfter(-1);
    EXPECT_GE(first, 0) << "no frame picture in the inner area at (2, 2)";
    EXPECT_GE(NextSlotAfter(first), 0)
        << "the animation stopped" << (program_.running() ? "" : ": the program has ended");
    const std::vector<Capture> around = {
        window.width > 204
            ? session_->CaptureArea(window_, 204, 0, window.width - 204, window.height)
            : Capture{},
        window.height > 402 ? session_->CaptureArea(window_, 0, 402, 204, window.height - 402)
                            : Capture{}};
    std::uint32_t plain = kHiddenPixel;
    int other = 0;
    for (const Capture& area : around) {
      for (std::uint32_t pixel : area.pixels) {
        if (pixel == kHiddenPixel) continue;
        if (plain == kHiddenPixel) plain = pixel;
        other += pixel != plain;
      }
    }
    EXPECT_EQ(other, 0) << window.width << " x " << window.height << ": " << other
                        << " pixels beside or below the surface differ from the first, " << std::hex
                        << plain;
    EXPECT_EQ(EndProgram(), 0);
  }
}

// The window has one size: asked by the window manager's own command (a key binding, a drag, a
// tiling script) to grow, it keeps its size, or where the compositor hands it the size anyway,
// goes back to it, and goes on showing its pictures.
TEST_F(WindowTest, AResizeRequestLeavesTheWindowItsOneSize) {
  WaitUntilAnimating();
  const Geometry before = session_->WindowGeometry(window_);
  ASSERT_EQ(before.width, 204);
  ASSERT_EQ(before.height, 402);
  ASSERT_TRUE(session_->Resize(window_, 204 + 150, 402 + 100)) << "the request could not be sent";
  ASSERT_TRUE(program_.running()) << "the request ended the program";
  Geometry after = session_->WindowGeometry(window_);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while ((after.width != 204 || after.height != 402) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(100));
    after = session_->WindowGeometry(window_);
  }
  std::printf("%s: %d x %d after a request for 354 x 502\n", SessionName(session_->Kind()).c_str(),
              after.width, after.height);
  EXPECT_EQ(after.width, 204);
  EXPECT_EQ(after.height, 402);
  const int first = NextSlotAfter(-1);
  EXPECT_GE(first, 0) << "no frame picture in the inner area at (2, 2)";
  EXPECT_GE(NextSlotAfter(first), 0) << "the animation stopped";
  EXPECT_EQ(EndProgram(), 0);
}

TEST_F(WindowTest, TheWindowSystemsCloseRequestEndsTheProgramWithStatusZero) {
  const std::string lacks = session_->Lacks(DisplaySession::Feature::kCloseRequest);
  if (!lacks.empty()) GTEST_SKIP() << lacks;
  RunAtFullPace();
  session_->SendCloseRequest(window_);
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "still running after the close request";
  EXPECT_EQ(*status, 0);
}

TEST_F(WindowTest, AltF4EndsTheProgramWithStatusZero) {
  const std::string lacks = session_->Lacks(DisplaySession::Feature::kCloseKey);
  if (!lacks.empty()) GTEST_SKIP() << lacks;
  RunAtFullPace();
  ASSERT_TRUE(session_->Key("alt+F4"));
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "still running after Alt+F4";
  EXPECT_EQ(*status, 0);
}

// A dock finds a window's desktop entry by the id the window gives: on Wayland the application
// id, which must be the entry's file name without .desktop; on X11 the class of WM_CLASS, which
// the entry names as its StartupWMClass.
TEST_F(WindowTest, TheWindowSystemFindsTheDesktopEntryByTheWindowsId) {
  const std::string lacks = session_->Lacks(DisplaySession::Feature::kApplicationId);
  if (!lacks.empty()) GTEST_SKIP() << lacks;
  const std::string entry = "org.valvetrain.Valvetrain";
  // The entry as the build writes it and installs it.
  const std::string path = VALVETRAIN_DESKTOP_ENTRY;
  ASSERT_TRUE(path.ends_with("/" + entry + ".desktop")) << path;
  std::ifstream file(path);
  ASSERT_TRUE(file) << "no desktop entry " << path;
  std::string startup_class;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("StartupWMClass=", 0) == 0) startup_class = line.substr(15);
  }
  const std::vector<std::string> environment = session_->Environment();
  const bool wayland = std::any_of(
      environment.begin(), environment.end(),
      [](const std::string& variable) { return variable.rfind("WAYLAND_DISPLAY=", 0) == 0; });
  const std::string id = session_->ApplicationId(window_);
  if (wayland) {
    EXPECT_EQ(id, entry) << "the application id the compositor got";
  } else {
    EXPECT_FALSE(startup_class.empty()) << entry << ".desktop names no StartupWMClass";
    EXPECT_EQ(id, startup_class) << "the class of the window's WM_CLASS";
  }
}

// The title bar says what the program is and offers nothing to press: as the window system
// sees the window, it puts no close, minimize or maximize button on it. Where it draws no title
// bar at all, the program's own caption strip shows the whole caption.
TEST_F(WindowTest, TheWindowSystemPutsNoButtonsOnTheTitleBar) {
  const std::string lacks = session_->Lacks(DisplaySession::Feature::kTitleBarButtons);
  if (!lacks.empty()) GTEST_SKIP() << lacks;
  const std::optional<std::vector<std::string>> buttons = session_->TitleBarButtons(window_);
  ASSERT_TRUE(buttons.has_value()) << "the window system did not tell";
  std::string shown;
  for (const std::string& button : *buttons) shown += " " + button;
  EXPECT_TRUE(buttons->empty()) << "buttons on the title bar:" << shown;
}

// Each ended with Escape, which the program takes whatever its scale: a close request would
// be the window system's, and KWin ends a program that has not answered its ping within two
// seconds of one, as a program at eight times the size can fail to while it starts on a loaded
// machine.
TEST_F(WindowTest, ScaleFactorsThatCannotWorkStillGiveAWorkingWindow) {
  program_.Kill();
  for (const char* factor : {"-1", "-2", "0", "nan", "inf", "1e9", "0.001", "0.5", "100"}) {
    SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + factor);
    StartProgram({VALVETRAIN_PROGRAM}, {std::string("QT_SCALE_FACTOR=") + factor});
    if (HasFatalFailure()) return;
    if (session_->Lacks(DisplaySession::Feature::kSizeAtAnyScale).empty()) {
      const Geometry geometry = session_->WindowGeometry(window_);
      EXPECT_EQ(geometry.width % 204, 0) << factor << ": a whole scale, " << geometry.width;
    }
    EXPECT_TRUE(program_.running()) << factor;
    Key("Escape");
    EXPECT_EQ(ExitStatus(), 0) << factor;
  }
}

}  // namespace
}  // namespace valvetrain::e2e
