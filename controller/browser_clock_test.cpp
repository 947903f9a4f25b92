#include "controller/browser_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/fake_timer.h"

namespace valvetrain {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using TimePoint = MonotonicTimer::TimePoint;

// A browser's timer: a turn lasts at least 4 ms and ends 700 us after its target.
FakeTimer TimerOfABrowser() {
  FakeTimer timer;
  timer.now = TimePoint(milliseconds(50));
  timer.shortest_sleep = milliseconds(4);
  timer.lateness = microseconds(700);
  return timer;
}

TEST(BrowserClockTest, EveryCountGivesOneTurnAndEndsAtItsEndOrAfterOneTurn) {
  const struct {
    const char* name;
    std::int64_t steps;
    BrowserClock::Duration lasts;
  } cases[] = {
      {"the start pace", 1'000'000, microseconds(1'000'000)},
      {"the slowest pointer pace", 16'157, microseconds(16'157)},
      {"just over a turn", 4'001, microseconds(4'001)},
      {"shorter than a turn", 3'000, milliseconds(4)},
      {"one step", 1, milliseconds(4)},
  };
  for (const auto& c : cases) {
    FakeTimer timer = TimerOfABrowser();
    BrowserClock clock(timer);
    clock.Begin();
    clock.AwaitSteps(c.steps);  // learns how late a turn ends
    for (int count = 0; count < 3; ++count) {
      timer.sleeps.clear();
      const TimePoint start = timer.now;
      clock.Begin();
      clock.AwaitSteps(c.steps);
      EXPECT_EQ(timer.sleeps.size(), 1u) << c.name;
      EXPECT_EQ(timer.now - start, c.lasts) << c.name << ", count " << count;
    }
  }
}

TEST(BrowserClockTest, NoStepsReturnAtOnceWithoutATurn) {
  for (std::int64_t steps : {0, -5}) {
    FakeTimer timer = TimerOfABrowser();
    BrowserClock clock(timer);
    const TimePoint start = timer.now;
    clock.Begin();
    clock.AwaitSteps(steps);
    EXPECT_TRUE(timer.sleeps.empty());
    EXPECT_EQ(timer.now, start);
  }
}

TEST(BrowserClockTest, TheCountIsPinnedToBeginNotToTheWait) {
  FakeTimer timer = TimerOfABrowser();
  BrowserClock clock(timer);
  clock.Begin();
  clock.AwaitSteps(20'000);
  const TimePoint start = timer.now;
  clock.Begin();
  timer.now += milliseconds(3);  // whatever ran between Begin() and the wait
  clock.AwaitSteps(20'000);
  EXPECT_EQ(timer.now - start, milliseconds(20));
}

TEST(BrowserClockTest, AVeryLateTurnCostsAtMostTenMillisecondsOfSpinningForSixteenTurns) {
  FakeTimer timer = TimerOfABrowser();
  BrowserClock clock(timer);
  timer.lateness = std::chrono::seconds(1);  // a page in a background tab
  clock.Begin();
  clock.AwaitSteps(100'000);
  EXPECT_EQ(clock.margin(), milliseconds(10));

  timer.lateness = microseconds(300);
  for (int count = 1; count <= 16; ++count) {
    clock.Begin();
    clock.AwaitSteps(100'000);
    EXPECT_EQ(clock.margin(), count < 16 ? milliseconds(10) : microseconds(400)) << count;
  }
}

}  // namespace
}  // namespace valvetrain
