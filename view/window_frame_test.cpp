// The window under sizes and states the window system imposes, for each kind of title bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "frames/frame_set.h"
#include "view/form1.h"

namespace valvetrain {
namespace {

// Lets every wait end at once, whatever the count, so a pause costs these tests no time.
class InstantClock final : public StepClock {
 public:
  void Begin() override {}
  void AwaitSteps(std::int64_t) override {}
};

// Gives the tests words to compare and print instead of bare enum numbers. The switch has no
// default, so compilers that check enum switches can point out a missing WindowFrame here.
const char* Name(WindowFrame frame) {
  switch (frame) {
    case WindowFrame::kWindowManager:
      return "window manager";
    case WindowFrame::kCompositor:
      return "compositor";
    case WindowFrame::kOwnCaptionBar:
      return "own caption bar";
  }
  return "?";
}

// Whether `image`, the window as drawn, shows frame `slot` in the client area at `client` and
// nothing but `background` elsewhere outside `caption`. Says where it does not.
testing::AssertionResult ShowsOnlyTheClientArea(const QImage& image, QPoint client, int slot,
                                                QRgb background, QRect caption) {
  const QRect client_area(client, QSize(kClientWidth, kClientHeight));
  const FramePicture expected = DrawFrame(slot);
  // Walks the image pixel by pixel and stops at the first mismatch. Image and widget coordinates
  // are taken as the same, which holds at a device pixel ratio of 1.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QPoint at(x, y);
      const QRgb pixel = image.pixel(at);
      if (client_area.contains(at)) {
        // Shifts the point into the picture's own coordinates: the client area's corner plus
        // kSurfaceBorder each way becomes (0, 0).
        const QPoint inner = at - client - QPoint(kSurfaceBorder, kSurfaceBorder);
        // Points left of or above the picture, or past its width, belong to the border and are not
        // compared.
        if (inner.x() < 0 || inner.y() < 0 || inner.x() >= FramePicture::kWidth) continue;
        const QRgb want =
            expected.IsBlack(inner.x(), inner.y()) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        // Exact, with no tolerance: the picture has to arrive in pure black and white, without
        // scaling or smoothing.
        if (pixel != want)
          return testing::AssertionFailure() << "picture differs at " << x << ", " << y;
      } else if (!caption.contains(at) && pixel != background) {
        // Points in `caption` are let through unchecked, as the bar's text and colour are not this
        // function's concern.
        return testing::AssertionFailure() << "not the background at " << x << ", " << y;
      }
    }
  }
  return testing::AssertionSuccess();
}

// Who draws the title bar on a Wayland compositor, from the globals each offers (those that
// bear on it, with some that do not).
TEST(WindowFrameTest, OnWaylandTheCompositorDrawsTheTitleBarOnlyWhereItHasNoButtons) {
  const struct {
    const char* compositor;
    std::set<std::string> globals;
    WindowFrame frame;
  } compositors[] = {
      {"sway",
       {"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1",
        "org_kde_kwin_server_decoration_manager", "zwlr_layer_shell_v1"},
       WindowFrame::kCompositor},
      {"KWin",
       {"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1",
        "org_kde_kwin_server_decoration_manager", "org_kde_kwin_server_decoration_palette_manager",
        "org_kde_plasma_shell"},
       WindowFrame::kOwnCaptionBar},
      {"weston",
       {"wl_compositor", "xdg_wm_base", "weston_desktop_shell"},
       WindowFrame::kOwnCaptionBar},
      {"mutter", {"wl_compositor", "xdg_wm_base", "gtk_shell1"}, WindowFrame::kOwnCaptionBar},
  };
  // Only sway's row passes both tests of WaylandWindowFrame(): weston and mutter lack the
  // decoration manager and stop at the first, while KWin has it but stops at the second, on its
  // palette manager.
  for (const auto& c : compositors) {
    const WindowFrame frame =
        WaylandWindowFrame([&c](const char* name) { return c.globals.count(name) > 0; });
    // One side is made a std::string so that the characters are compared, not two pointers.
    EXPECT_EQ(Name(frame), std::string(Name(c.frame))) << c.compositor;
  }
}

// Who draws the title bar under an X11 window manager, from the name it gives itself: the
// program, under those that put buttons on the title bar whatever the window asks.
TEST(WindowFrameTest, OnX11TheWindowManagerDrawsTheTitleBarUnlessItKeepsItsButtons) {
  const struct {
    const char* window_manager;
    WindowFrame frame;
  } managers[] = {
      {"Openbox", WindowFrame::kOwnCaptionBar},
      {"KWin", WindowFrame::kOwnCaptionBar},
      {"Xfwm4", WindowFrame::kWindowManager},
      {"Mutter (Muffin)", WindowFrame::kWindowManager},
      {"GNOME Shell", WindowFrame::kWindowManager},
      {"", WindowFrame::kWindowManager},  // none runs, or none says
  };
  for (const auto& m : managers) {
    // The quotes around the name keep the row with the empty name readable in a failure message.
    EXPECT_EQ(Name(X11WindowFrame(m.window_manager)), std::string(Name(m.frame)))
        << '"' << m.window_manager << '"';
  }
}

TEST(WindowFrameTest, EveryImposedSizeKeepsTheClientAreaAtTheTopLeftAndTheRestPlain) {
  // The requests go to the QWindow beneath the widget, because QWidget::resize() would hold the
  // size to the widget's own minimum and maximum.
  const struct {
    const char* name;
    std::function<void(Form1&)> request;
  } requests[] = {
      {"maximized", [](Form1& form) { form.windowHandle()->showMaximized(); }},
      {"fullscreen", [](Form1& form) { form.windowHandle()->showFullScreen(); }},
      {"a forced size", [](Form1& form) { form.windowHandle()->resize(500, 700); }},
  };
  for (WindowFrame frame :
       {WindowFrame::kWindowManager, WindowFrame::kCompositor, WindowFrame::kOwnCaptionBar}) {
    // Each of the nine pairs of frame and request gets a new form, so no size or state carries
    // over from the one before.
    for (const auto& request : requests) {
      SCOPED_TRACE(testing::Message() << Name(frame) << ", " << request.name);
      InstantClock clock;
      Form1 form(clock, frame);
      form.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
      // Taken before the request, as the wait below knows the imposed size only by its differing
      // from this one.
      const QSize shown = form.size();
      request.request(form);
      // The new size arrives through the event loop, so the test handles events until it does, for
      // at most 30 seconds. If it never came, the checks below would look at the ordinary size and
      // prove nothing.
      ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() != shown; }, 30'000))
          << "the window never took the size";
      // Set after the resize, so the picture is drawn into the window at its imposed size.
      // Image(7) is compared with slot 6 below: the two numberings are one apart.
      form.picture1().SetPicture(form.Image(7));

      const int caption_height = form.caption_bar() != nullptr ? CaptionBar::kHeight : 0;
      EXPECT_EQ(form.picture1().pos(), QPoint(0, caption_height));
      EXPECT_FALSE(form.Ended());
      // Without a caption bar the height is 0 and the rectangle contains no point, so everything
      // outside the client area has to be background.
      const QRect caption(0, 0, form.width(), caption_height);
      if (form.caption_bar() != nullptr) {
        EXPECT_EQ(form.caption_bar()->geometry(), caption);
      }
      EXPECT_TRUE(ShowsOnlyTheClientArea(form.grab().toImage(), {0, caption_height}, 6,
                                         form.palette().window().color().rgb(), caption));
    }
  }
}

TEST(WindowFrameTest, BackFromFullscreenTheFixedSizeReturns) {
  for (WindowFrame frame :
       {WindowFrame::kWindowManager, WindowFrame::kCompositor, WindowFrame::kOwnCaptionBar}) {
    SCOPED_TRACE(Name(frame));
    // 204 x 402 for the client area alone. Only the frame with the program's own bar adds
    // CaptionBar::kHeight to the height.
    const QSize one_size(204,
                         (frame == WindowFrame::kOwnCaptionBar ? CaptionBar::kHeight : 0) + 402);
    InstantClock clock;
    Form1 form(clock, frame);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.windowHandle()->showFullScreen();
    // Fullscreen has to be reached before showNormal() is checked, or the next wait could succeed
    // at once on a window that never left its normal state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isFullScreen(); }, 30'000));
    form.windowHandle()->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isFullScreen(); }, 30'000));
    // Polled separately, since the size may follow the change of state only some events later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == one_size; }, 30'000))
        << form.width() << " x " << form.height();
    EXPECT_EQ(form.minimumSize(), one_size);
    EXPECT_EQ(form.maximumSize(), one_size) << "a fixed size: no resizing or maximizing offered";
  }
}

// Where the program draws the title bar: the caption readable in full, no decoration from the
// toolkit, and nothing a click or double-click on the bar could end or resize.
TEST(WindowFrameTest, TheOwnCaptionBarShowsTheWholeCaptionAndOffersNoButtons) {
  InstantClock clock;
  Form1 form(clock, WindowFrame::kOwnCaptionBar);
  // Read before show(): the flags, the font and the fixed size must be right from construction on.
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint) << "no decoration from the toolkit";
  for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
    EXPECT_FALSE(form.windowFlags() & button) << "flag " << Qt::WindowFlags(button).toInt();
  }
  ASSERT_NE(form.caption_bar(), nullptr);
  CaptionBar& bar = *form.caption_bar();
  EXPECT_TRUE(bar.children().isEmpty()) << "no buttons";
  const QFont font = bar.CaptionFont(kClientWidth);
  // QFontInfo tells the size of the font really found, which can differ from the size asked for.
  EXPECT_GE(QFontInfo(font).pixelSize(), CaptionBar::kSmallestCaptionPixels);
  // Together with the check above this bounds the font from both sides: large enough to read, yet
  // narrow enough for the whole caption.
  EXPECT_LE(QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kCaption)), kClientWidth)
      << "the whole caption fits the client area's width";
  EXPECT_EQ(form.minimumSize(), QSize(204, CaptionBar::kHeight + 402));
  // Equal minimum and maximum leave one size, the client area's 402 rows plus the bar.
  EXPECT_EQ(form.maximumSize(), form.minimumSize()) << "one size: no resizing offered";

  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QSize shown = form.size();
  // Sent to the bar itself, at a point away from its left edge, where a title bar would usually
  // take a double-click as a request to maximize.
  QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
  EXPECT_EQ(form.size(), shown) << "a double-click on the bar maximizes nothing";
  EXPECT_EQ(form.windowState(), Qt::WindowNoState);
  EXPECT_FALSE(form.Ended());
}

// The caption as the window last painted it (not drawn anew for the test) is dimmed while
// another window is active and comes back when the window is activated again.
TEST(WindowFrameTest, TheOwnCaptionBarDimsWhileTheWindowIsInactive) {
  InstantClock clock;
  Form1 form(clock, WindowFrame::kOwnCaptionBar);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const CaptionBar& bar = *form.caption_bar();
  // The darkest grey of the strip as shown.
  auto darkest = [&] {
    const QImage shown =
        form.screen()->grabWindow(form.winId(), 0, 0, form.width(), CaptionBar::kHeight).toImage();
    int grey = 255;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) grey = std::min(grey, qGray(shown.pixel(x, y)));
    }
    return grey;
  };
  const int text = qGray(bar.CaptionColour(true).rgb());
  const int dimmed = qGray(bar.CaptionColour(false).rgb());
  const int background = qGray(bar.palette().color(QPalette::Active, QPalette::Button).rgb());
  // The gaps of 40 keep the two bands below apart. With text at 0 and dimmed at 100, active means
  // at most 20 and inactive 80 to 120, while the bar's own colour is above 140.
  ASSERT_LT(text + 40, dimmed) << "dimmed halfway to the bar";
  ASSERT_LT(dimmed + 40, background) << "and still readable";
  auto active = [&] { return darkest() <= text + 20; };
  auto inactive = [&] { return darkest() >= dimmed - 20 && darkest() <= dimmed + 20; };

  // Polled, since the window can be active a little before its repaint reaches the screen.
  EXPECT_TRUE(QTest::qWaitFor(active, 30'000)) << "active: darkest " << darkest();
  // A second top-level window takes the activation away. It stays open to the end, so the caption
  // comes back through activateWindow(), not because the other window closed.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_TRUE(QTest::qWaitFor(inactive, 30'000)) << "inactive: darkest " << darkest();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_TRUE(QTest::qWaitFor(active, 30'000)) << "active again: darkest " << darkest();
}

}  // namespace
}  // namespace valvetrain
