/*
 * Runs BrowserClock on a made-up timer whose time moves only when it is slept on, spun on or set
 * by a test, so durations compare exactly. The clock learns from each wait, so tests of exact
 * lengths make one wait first and measure the later ones.
 */
#include "web/browser_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace valvetrain {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using TimePoint = MonotonicTimer::TimePoint;

// A browser's timer: a turn lasts at least `floor` and ends `lateness` after its target; each
// turn of the busy wait takes one microsecond.
class FakeBrowserTimer final : public MonotonicTimer {
 public:
  TimePoint Now() override { return now; }
  void SleepUntil(TimePoint when) override {
    ++turns;
    // The later of the two wins. From 50 ms, a target of 51 ms ends at 54 ms because of the floor,
    // and a target of 60 ms ends at 60.7 ms.
    now = std::max(now + floor, when + lateness);
  }
  // Has to move the time on, or the clock's busy wait would never reach its end.
  void Relax() override { now += microseconds(1); }

  TimePoint now = TimePoint(milliseconds(50));
  BrowserClock::Duration floor = milliseconds(4);
  BrowserClock::Duration lateness = microseconds(700);
  int turns = 0;
};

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
    FakeBrowserTimer timer;
    BrowserClock clock(timer);
    clock.Begin();
    clock.AwaitSteps(c.steps);  // learns how late a turn ends
    for (int count = 0; count < 3; ++count) {
      timer.turns = 0;
      const TimePoint start = timer.now;
      clock.Begin();
      clock.AwaitSteps(c.steps);
      EXPECT_EQ(timer.turns, 1) << c.name;
      // With a margin of 700 microseconds, 4'001 steps aim at 3'301 and wake at 4'001, exactly the
      // end. For 3'000 steps the 4 ms floor decides, whatever the margin.
      EXPECT_EQ(timer.now - start, c.lasts) << c.name << ", count " << count;
    }
  }
}

TEST(BrowserClockTest, NoStepsReturnAtOnceWithoutATurn) {
  // Zero and a negative count both return before the timer is touched, and Begin() only reads the
  // time.
  for (std::int64_t steps : {0, -5}) {
    FakeBrowserTimer timer;
    BrowserClock clock(timer);
    const TimePoint start = timer.now;
    clock.Begin();
    clock.AwaitSteps(steps);
    EXPECT_EQ(timer.turns, 0);
    EXPECT_EQ(timer.now, start);
  }
}

TEST(BrowserClockTest, TheCountIsPinnedToBeginNotToTheWait) {
  FakeBrowserTimer timer;
  BrowserClock clock(timer);
  clock.Begin();
  clock.AwaitSteps(20'000);
  const TimePoint start = timer.now;
  clock.Begin();
  timer.now += milliseconds(3);  // whatever ran between Begin() and the wait
  clock.AwaitSteps(20'000);
  // 20 ms, not 23: the 3 ms spent after Begin() come out of the wait.
  EXPECT_EQ(timer.now - start, milliseconds(20));
}

TEST(BrowserClockTest, AVeryLateTurnCostsAtMostTenMillisecondsOfSpinningForSixteenTurns) {
  FakeBrowserTimer timer;
  BrowserClock clock(timer);
  timer.lateness = std::chrono::seconds(1);  // a page in a background tab
  clock.Begin();
  clock.AwaitSteps(100'000);
  // The turn ended a whole second late, but kMostMargin caps what is kept of it.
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
