// What the window tells an X11 window manager, and the window where no window manager runs:
// these suites run in an X11 session with openbox whatever session the others use. (Under KWin
// the program draws its own caption strip instead.)
#include <gtest/gtest.h>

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
};

TEST_F(X11WindowTest, AnnouncesItsCaptionAndAFixedSize) {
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

TEST_F(X11WindowTest, AsksTheWindowManagerForATitleBarWithoutButtons) {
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
class NoWindowManagerTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() {
    UseSession([] { return std::make_unique<XSession>(SessionOptions{.window_manager = false}); });
    ProgramTest::SetUpTestSuite();
  }
};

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
