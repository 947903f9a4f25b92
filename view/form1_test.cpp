/*
 * Runs the real window against a clock that never waits, so the animation goes through its passes
 * at full speed. Tests of the running loop start a QTimer before Exec(); it fires while the loop
 * handles events, samples the surface and the controller's state, and ends the program after
 * enough samples. Expected pictures come from DrawFrame(), or from the window's own holders where
 * identity is what counts.
 */
#include "view/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <vector>

#include "frames/frame_set.h"
#include "view/picture1.h"

namespace valvetrain {
namespace {

// Lets the loop run as fast as it can: counts no time.
class InstantClock final : public StepClock {
 public:
  // One call per pause, so the count tells a test how far the loop has run.
  void Begin() override { ++pauses; }
  void AwaitSteps(std::int64_t) override {}
  int pauses = 0;
};

// Records the picture on the surface at every repaint.
class PaintRecorder final : public QObject {
 public:
  // Must be destroyed before the surface it refers to; tests declare it after the form for that
  // reason.
  explicit PaintRecorder(Picture1& surface) : surface_(surface) {
    surface.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // A filter sees the event before the surface does, so this is the picture about to be painted,
    // or null if none has been set yet.
    if (event->type() == QEvent::Paint) painted.push_back(surface_.picture());
    // False lets the paint go on to the surface.
    return false;
  }
  std::vector<const FramePicture*> painted;

 private:
  Picture1& surface_;
};

TEST(Form1Test, WindowGeometryAndCaption) {
  InstantClock clock;
  Form1 form(clock);

  EXPECT_EQ(form.windowTitle(), QStringLiteral("Korvane In3Lifts SpaceBar+-/*mouse,. ESC"));
  EXPECT_EQ(form.size(), QSize(204, 402));
  EXPECT_EQ(form.minimumSize(), QSize(204, 402)) << "the window cannot be resized";
  EXPECT_EQ(form.maximumSize(), QSize(204, 402)) << "the window cannot be resized";

  Picture1& surface = form.picture1();
  EXPECT_EQ(surface.parentWidget(), &form);
  // The surface is taller than the window, which shows only its top 402 rows. Its frame takes 2
  // pixels on each side, so 204 x 768 leaves 200 x 764 inside.
  EXPECT_EQ(surface.geometry(), QRect(0, 0, 204, 768));
  EXPECT_EQ(surface.frameWidth(), 2);
  EXPECT_EQ(surface.frameShadow(), QFrame::Sunken);
  EXPECT_EQ(surface.contentsRect(), QRect(2, 2, 200, 764));
  EXPECT_TRUE(surface.hasMouseTracking());
}

TEST(Form1Test, TitleBarHasNoButtonsOrMenu) {
  InstantClock clock;
  Form1 form(clock);
  const Qt::WindowFlags flags = form.windowFlags();

  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  // Without this flag Qt would add its default title-bar buttons and menu.
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
    EXPECT_FALSE(flags & button) << "flag " << Qt::WindowFlags(button).toInt();
  }
}

TEST(Form1Test, SurfaceIsTheOnlyFocusTarget) {
  InstantClock clock;
  Form1 form(clock);
  form.show();
  // The focus set in the constructor takes effect only once the window is active; before that
  // focusWidget() would not name the surface.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  EXPECT_EQ(QApplication::focusWidget(), &form.picture1());
  EXPECT_EQ(form.focusPolicy(), Qt::NoFocus);
}

TEST(Form1Test, HoldersHoldOnePictureEachForTheLifeOfTheWindow) {
  InstantClock clock;
  Form1 form(clock);
  for (int number = 1; number <= kFrameHolders; ++number) {
    const FramePicture* picture = form.Image(number);
    ASSERT_NE(picture, nullptr);
    // Holders count from 1 and slots from 0: Image1 holds slot 0. This compares pixels, while the
    // next check compares addresses, as the surface keeps a pointer to the picture.
    EXPECT_EQ(*picture, DrawFrame(number - 1)) << "Image" << number;
    EXPECT_EQ(form.Image(number), picture) << "the same picture every time";
    if (number > 1) {
      // Only neighbours are compared, so that each step of the animation changes the picture.
      EXPECT_NE(*picture, *form.Image(number - 1)) << number;
    }
  }
}

TEST(Form1Test, FirstActivationStartsTheLoopWithSlotZeroAndACloseRequestEndsIt) {
  InstantClock clock;
  Form1 form(clock);
  PaintRecorder recorder(form.picture1());
  form.show();
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form, [&] {
    // The time limit keeps a stalled loop from hanging the test; the pause count checked below
    // then tells the two endings apart.
    if (clock.pauses > 20 || waited.elapsed() > 60'000) form.close();
  });
  poll.start(5);

  const int status = form.Exec();

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(form.Ended());
  EXPECT_GT(clock.pauses, 20) << "the loop should have run passes until the close request";
  // closeEvent() ends the program but ignores the event, so Qt does not hide the window.
  EXPECT_TRUE(form.isVisible()) << "the window should stay until the loop has returned";
  ASSERT_FALSE(recorder.painted.empty());
  const FramePicture* first_picture = nullptr;
  for (const FramePicture* p : recorder.painted) {
    // Repaints from before the first picture are recorded as null and skipped.
    if (p != nullptr) {
      first_picture = p;
      break;
    }
  }
  EXPECT_EQ(first_picture, form.Image(1)) << "slot 0 is the first picture on the surface";
  EXPECT_EQ(form.controller().frames()[53], form.Image(54));
}

// Qt's Wayland plugin may take the native window away on a close request before the window
// hears of the request: the program ends as on the request itself, instead of painting on.
TEST(Form1Test, TheNativeWindowTakenAwayEndsTheProgram) {
  InstantClock clock;
  Form1 form(clock);
  form.show();
  QTimer take_away;
  take_away.setSingleShot(true);
  QObject::connect(&take_away, &QTimer::timeout, &form, [&] {
    // Exec() installs its event filter before it handles events, so the filter is in place when
    // this timer fires and sees the surface go.
    if (form.windowHandle() != nullptr) form.windowHandle()->destroy();
  });
  take_away.start(20);
  bool gave_up = false;
  // Ends a loop that missed the loss of its window, so the test fails instead of hanging.
  QTimer::singleShot(30'000, &form, [&] {
    gave_up = true;
    form.End();
  });

  EXPECT_EQ(form.Exec(), 0);
  EXPECT_FALSE(gave_up) << "the loop ran on without a window";
}

TEST(Form1Test, ShownPictureIsTheSlotOfTheControllerState) {
  InstantClock clock;
  Form1 form(clock);
  std::vector<std::pair<int, const FramePicture*>> seen;  // slot the state names, shown picture
  form.show();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form, [&] {
    if (form.picture1().picture() == nullptr) return;  // before start-up has shown slot 0
    seen.emplace_back(FrameSlot(form.controller().state()), form.picture1().picture());
    // A further sample would make the count 31 and fail the size check, so the loop must also stop
    // promptly.
    if (seen.size() == 30) form.End();
  });
  poll.start(1);

  EXPECT_EQ(form.Exec(), 0);
  ASSERT_EQ(seen.size(), 30u);
  for (const auto& [slot, picture] : seen) EXPECT_EQ(picture, form.Image(slot + 1)) << slot;
}

TEST(Form1Test, SurfaceShowsThePictureOfTheSlotTheControllerShowed) {
  InstantClock clock;
  Form1 form(clock);
  form.show();
  std::vector<int> checked_slots;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form, [&] {
    if (form.picture1().picture() == nullptr) return;  // before start-up has shown slot 0
    const int slot = FrameSlot(form.controller().state());
    // Skips the 2-pixel frame and takes the 400 picture rows, so grab pixel (0, 0) is picture
    // pixel (0, 0).
    const QImage grab = form.picture1().grab(QRect(2, 2, 200, 400)).toImage();
    const FramePicture expected = DrawFrame(slot);
    int differences = 0;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 200; ++x) {
        // Each mismatch adds 1. qRgb() sets full alpha, so a pixel that is not opaque counts as
        // well.
        differences +=
            grab.pixel(x, y) != (expected.IsBlack(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
      }
    }
    EXPECT_EQ(differences, 0) << "slot " << slot;
    checked_slots.push_back(slot);
    if (checked_slots.size() == 5) form.End();
  });
  poll.start(3);

  form.Exec();
  EXPECT_EQ(checked_slots.size(), 5u);
}

TEST(Form1Test, QueuedPointerMovementsAreNeverMerged) {
  // Switched on first, so the check cannot pass merely because the attribute was off already.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);  // as X11 sets it
  InstantClock clock;
  Form1 form(clock);
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
}

}  // namespace
}  // namespace valvetrain
