// The real program's window in a display session with a window manager.
#include <gtest/gtest.h>

#include <thread>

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

TEST_F(WindowTest, TheWindowSystemsCloseRequestEndsTheProgramWithStatusZero) {
  RunAtFullPace();
  session_->SendCloseRequest(window_);
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "still running after the close request";
  EXPECT_EQ(*status, 0);
}

TEST_F(WindowTest, AltF4EndsTheProgramWithStatusZero) {
  RunAtFullPace();
  ASSERT_TRUE(session_->Key("alt+F4"));
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "still running after Alt+F4";
  EXPECT_EQ(*status, 0);
}

TEST_F(WindowTest, ScaleFactorsThatCannotWorkStillGiveAWorkingWindow) {
  program_.Kill();
  for (const char* factor : {"-1", "-2", "0", "nan", "inf", "1e9", "0.001", "0.5", "100"}) {
    SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + factor);
    StartProgram({VALVETRAIN_PROGRAM}, {std::string("QT_SCALE_FACTOR=") + factor});
    if (HasFatalFailure()) return;
    const Geometry geometry = session_->WindowGeometry(window_);
    EXPECT_EQ(geometry.width % 204, 0) << factor << ": a whole scale, " << geometry.width;
    EXPECT_TRUE(program_.running()) << factor;
    session_->SendCloseRequest(window_);
    EXPECT_EQ(ExitStatus(), 0) << factor;
  }
}

}  // namespace
}  // namespace valvetrain::e2e
