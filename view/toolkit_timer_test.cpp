// The program's pause clock on Qt: its sleeps answer the toolkit's events and hold the
// surface's input for the pass's event processing (offscreen).
#include "view/toolkit_timer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <optional>

#include "view/form1.h"

namespace valvetrain {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(ToolkitTimerTest, NeverWakesBeforeItsTimeThoughOtherEventsWakeItFirst) {
  ToolkitTimer timer;
  // Something to handle every millisecond, each a chance to return early.
  QTimer busy;
  busy.start(milliseconds(1));
  const struct {
    const char* name;
    microseconds sleep;
  } rows[] = {
      {"already over", microseconds(0)},       {"under a millisecond", microseconds(300)},
      {"one millisecond", microseconds(1000)}, {"not whole milliseconds", microseconds(2500)},
      {"a long one", microseconds(30'000)},
  };
  for (const auto& row : rows) {
    const auto when = timer.Now() + row.sleep;
    timer.SleepUntil(when);
    EXPECT_GE(timer.Now(), when) << row.name;
  }
}

// The toolkit's timer ends short of the last stretch, and is never given more milliseconds
// than its int holds: a pause of months (a pointer far off the surface) is waited a day at a
// time, not for an interval that wrapped round.
TEST(ToolkitTimerTest, TheTimersIntervalEndsShortOfTheLastStretchAndIsAtMostADay) {
  using std::chrono::hours;
  const struct {
    const char* name;
    std::chrono::steady_clock::duration left;
    milliseconds interval;
  } rows[] = {
      {"just over the last stretch", microseconds(2'500), milliseconds(1)},
      {"whole milliseconds", milliseconds(30), milliseconds(29)},
      {"a day and more", hours(25), hours(24)},
      {"past what an int of milliseconds holds", hours(24 * 30), hours(24)},
      {"the longest there is", std::chrono::steady_clock::duration::max(), hours(24)},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ToolkitTimer::TimerInterval(row.left), row.interval) << row.name;
  }
}

TEST(ToolkitTimerTest, TheToolkitsEventsAreHandledWhileItSleeps) {
  ToolkitTimer timer;
  std::optional<MonotonicTimer::TimePoint> handled;
  QTimer::singleShot(milliseconds(10), [&] { handled = timer.Now(); });
  const auto when = timer.Now() + milliseconds(300);
  timer.SleepUntil(when);
  ASSERT_TRUE(handled.has_value()) << "the event waited for the sleep's end";
  EXPECT_LT(*handled, when);
}

// A pause on the program's own clock: a key typed while it sleeps reaches the surface, which
// holds it; it acts only at the event processing after the count.
TEST(ToolkitTimerTest, InputDuringAPauseActsOnlyAtItsEventProcessing) {
  ToolkitTimer timer;
  MicrosecondClock clock(timer);
  Form1 form(clock);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(form.controller().StartUp());
  form.controller().state().k = 300'000;  // a pause of 0.3 s

  std::optional<bool> ended_while_sleeping;
  QTimer::singleShot(milliseconds(20), [&] {
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    ended_while_sleeping = form.Ended();
  });
  form.controller().Pause();

  ASSERT_TRUE(ended_while_sleeping.has_value()) << "the key came only after the pause";
  EXPECT_FALSE(*ended_while_sleeping) << "Escape acted while the pause slept";
  EXPECT_TRUE(form.Ended()) << "Escape was lost";
}

}  // namespace
}  // namespace valvetrain
