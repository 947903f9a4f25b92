// The window in an X11 session with openbox, and the window where no window manager runs:
// these suites run in such X11 sessions whatever session the others use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "testing/program_test.h"
#include "testing/x11_session.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

class X11WindowTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() {
    UseSession([] { return std::make_unique<XSession>(); });
    ProgramTest::SetUpTestSuite();
  }
  static XSession& x11() { return static_cast<XSession&>(*session_); }

  // The darkest pixel of the caption strip above the window's content, as the mean of its
  // three channels; -1 when it cannot be read.
  int DarkestOfTheCaptionStrip() {
    const Capture strip = session_->CaptureArea(window_, 0, -20, 204, 20);
    if (strip.pixels.empty()) return -1;
    int darkest = 255;
    for (std::uint32_t pixel : strip.pixels) {
      darkest = std::min<int>(
          darkest,
          static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3);
    }
    return darkest;
  }

  // Whether the caption strip's darkest pixel comes to lie within [low, high] in time.
  bool CaptionStripReaches(int low, int high) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      const int darkest = DarkestOfTheCaptionStrip();
      if (darkest >= low && darkest <= high) return true;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
  }
};

// openbox keeps its title-bar buttons whatever a window asks, so the program draws its own
// caption strip there, and dims its caption while another window has the focus, as openbox
// dims an inactive window's title; it comes back when that window goes.
TEST_F(X11WindowTest, TheCaptionStripDimsWhileTheWindowIsInactive) {
  // Active: the caption in the palette's button text, black or nearly.
  EXPECT_TRUE(CaptionStripReaches(0, 60)) << "darkest " << DarkestOfTheCaptionStrip();
  // Another program's window, away from this one, takes the focus.
  const Geometry at = x11().RootPosition(window_);
  const WindowId other = x11().OpenOtherWindow(at.x + 400 < 900 ? at.x + 400 : 0, 300, 100, 100);
  ASSERT_NE(other, 0u);
  // Inactive: halfway to the strip's light grey, and still there to read.
  EXPECT_TRUE(CaptionStripReaches(90, 180)) << "darkest " << DarkestOfTheCaptionStrip();
  x11().CloseOtherWindow(other);
  EXPECT_TRUE(CaptionStripReaches(0, 60)) << "darkest " << DarkestOfTheCaptionStrip();
}

// Where the program leaves the title bar to the window manager (here none runs yet, as before
// one starts), it asks for a caption and a fixed size, and for a title bar without buttons.
class NoWindowManagerTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() {
    UseSession([] { return std::make_unique<XSession>(SessionOptions{.window_manager = false}); });
    ProgramTest::SetUpTestSuite();
  }
  static XSession& x11() { return static_cast<XSession&>(*session_); }
};

TEST_F(NoWindowManagerTest, AnnouncesItsCaptionAndAFixedSize) {
  EXPECT_EQ(x11().PropertyString(window_, "_NET_WM_NAME"), kCaption);

  // WM_NORMAL_HINTS: flags, x, y, width, height, min width, min height, max width, max height.
  const std::vector<std::uint32_t> size_hints = x11().Property32(window_, "WM_NORMAL_HINTS");
  ASSERT_GE(size_hints.size(), 9u);
  constexpr std::uint32_t kMinSize = 1u << 4, kMaxSize = 1u << 5;
  EXPECT_EQ(size_hints[0] & (kMinSize | kMaxSize), kMinSize | kMaxSize);
  EXPECT_EQ(size_hints[5], 204u);
  EXPECT_EQ(size_hints[6], 402u);
  EXPECT_EQ(size_hints[7], 204u);
  EXPECT_EQ(size_hints[8], 402u);
}

TEST_F(NoWindowManagerTest, AsksTheWindowManagerForATitleBarWithoutButtons) {
  // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
  const std::vector<std::uint32_t> hints = x11().Property32(window_, "_MOTIF_WM_HINTS");
  ASSERT_GE(hints.size(), 3u);
  constexpr std::uint32_t kUseFunctions = 1, kUseDecorations = 2;
  EXPECT_EQ(hints[0] & (kUseFunctions | kUseDecorations), kUseFunctions | kUseDecorations);
  constexpr std::uint32_t kFunctionAll = 1, kFunctionMove = 4;
  EXPECT_EQ(hints[1], kFunctionMove) << "no resize, minimize, maximize or close function";
  EXPECT_FALSE(hints[1] & kFunctionAll);
  constexpr std::uint32_t kDecorAll = 1, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32,
                          kDecorMaximize = 64;
  EXPECT_TRUE(hints[2] & kDecorTitle);
  EXPECT_FALSE(hints[2] & (kDecorAll | kDecorMenu | kDecorMinimize | kDecorMaximize));
}

// Where no window manager gives the window the focus, the animation starts all the same once
// the window has been on screen a moment.
TEST_F(NoWindowManagerTest, TheAnimationStartsWithoutAClick) {
  // Slot 0 stays only while the frame table fills; the first pass shows slot 1.
  const int first = NextSlotAfter(-1);
  ASSERT_TRUE(first == 0 || first == 1) << first;
  EXPECT_EQ(NextSlotAfter(0), 1);
  EXPECT_EQ(NextSlotAfter(1), 2);
  session_->SendCloseRequest(window_);
  EXPECT_EQ(ExitStatus(), 0);
}

}  // namespace
}  // namespace valvetrain::e2e
