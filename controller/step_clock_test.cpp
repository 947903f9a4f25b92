#include "controller/step_clock.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "testing/fake_timer.h"

namespace valvetrain {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using TimePoint = MonotonicTimer::TimePoint;

TEST(MicrosecondClockTest, SleepsUntilTheMarginBeforeTheEndThenSpinsToIt) {
  const struct {
    const char* name;
    std::int64_t steps;
    bool sleeps;
  } cases[] = {
      {"the start pace", 1'000'000, true},
      {"the slowest pointer pace", 16'157, true},
      {"the shortest sleep before the first margin", 2'000, true},
      {"too short a sleep: spin only", 1'999, false},
      {"within the margin: spin only", 1'000, false},
      {"one step", 1, false},
      {"no steps", 0, false},
  };
  for (const auto& c : cases) {
    FakeTimer timer;
    timer.now = TimePoint(milliseconds(7));
    MicrosecondClock clock(timer);
    ASSERT_EQ(clock.margin(), milliseconds(1)) << c.name;
    const TimePoint start = timer.now;
    const TimePoint end = start + microseconds(c.steps);

    clock.Begin();
    clock.AwaitSteps(c.steps);

    EXPECT_EQ(timer.now, end) << c.name << ": the count ends exactly at its end";
    if (c.sleeps) {
      ASSERT_EQ(timer.sleeps.size(), 1u) << c.name;
      EXPECT_EQ(timer.sleeps[0], end - milliseconds(1)) << c.name << ": sleep until the margin";
      EXPECT_EQ(timer.spins, 1000) << c.name << ": spin through the margin";
    } else {
      EXPECT_TRUE(timer.sleeps.empty()) << c.name;
      EXPECT_EQ(timer.spins, c.steps) << c.name;
    }
  }
}

TEST(MicrosecondClockTest, StepsArePinnedToTheBeginningOfTheCount) {
  FakeTimer timer;
  MicrosecondClock clock(timer);
  clock.Begin();
  const TimePoint start = timer.now;
  timer.now += microseconds(300);  // whatever ran after Begin() does not lengthen the count
  clock.AwaitSteps(5'000);
  ASSERT_EQ(timer.sleeps.size(), 1u);
  EXPECT_EQ(timer.sleeps[0], start + microseconds(4'000));
  EXPECT_EQ(timer.now, start + microseconds(5'000));
}

TEST(CountEndTest, EndsTheStepsAfterTheStartOrAtTheLatestTimeThereIs) {
  constexpr TimePoint kLatest = TimePoint::max();
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const struct {
    const char* name;
    TimePoint start;
    std::int64_t steps;
    TimePoint end;
  } cases[] = {
      {"one step", TimePoint{}, 1, TimePoint{} + microseconds(1)},
      {"no steps", TimePoint{} + microseconds(7), 0, TimePoint{} + microseconds(7)},
      {"fewer than none", TimePoint{} + microseconds(7), -5, TimePoint{} + microseconds(7)},
      {"before the clock's zero", TimePoint{} - microseconds(10), 4, TimePoint{} - microseconds(6)},
      {"ending at the latest time exactly", kLatest - milliseconds(1), 1'000, kLatest},
      {"ending a step past it", kLatest - milliseconds(1), 1'001, kLatest},
      {"more steps than nanoseconds there are", TimePoint{}, kMost / 999, kLatest},
      {"the most steps, from the latest time", kLatest, kMost, kLatest},
      {"the most steps, from long before zero", TimePoint{} - std::chrono::hours(24 * 365 * 200),
       kMost, kLatest},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountEnd(c.start, c.steps), c.end) << c.name;
  }
}

// A count of centuries (a pause count from a pointer far off the surface) sleeps to the end of
// time; before, its end wrapped round into the past and it ended at once.
TEST(MicrosecondClockTest, ACountPastTheClocksRangeSleepsToItsEnd) {
  FakeTimer timer;
  MicrosecondClock clock(timer);
  timer.now += std::chrono::seconds(5);
  clock.Begin();
  clock.AwaitSteps(std::numeric_limits<std::int64_t>::max());
  ASSERT_EQ(timer.sleeps.size(), 1u);
  EXPECT_EQ(timer.sleeps[0], TimePoint::max() - milliseconds(1));  // the first margin
  EXPECT_EQ(timer.now, TimePoint::max());
  // The next count starts there and ends there, without running past it.
  clock.Begin();
  clock.AwaitSteps(80'001);
  EXPECT_EQ(timer.now, TimePoint::max());
}

TEST(MicrosecondClockTest, MarginFollowsTheWorstOfTheRecentWakes) {
  FakeTimer timer;
  MicrosecondClock clock(timer);
  auto pause = [&](MicrosecondClock::Duration lateness) {
    timer.lateness = lateness;
    timer.sleeps.clear();
    clock.Begin();
    const TimePoint end = timer.now + milliseconds(100);
    clock.AwaitSteps(100'000);
    return timer.now - end;  // how late the count ended
  };

  EXPECT_EQ(pause(microseconds(300)), microseconds(0));
  EXPECT_EQ(clock.margin(), microseconds(350)) << "the wake's lateness plus 50 us";
  EXPECT_EQ(pause(microseconds(100)), microseconds(0));
  EXPECT_EQ(clock.margin(), microseconds(350)) << "the worst recent wake still counts";

  EXPECT_EQ(pause(milliseconds(2)), milliseconds(2) - microseconds(350))
      << "a wake later than the margin makes that count late";
  EXPECT_EQ(clock.margin(), microseconds(2'050));
  EXPECT_EQ(pause(milliseconds(9)), milliseconds(9) - microseconds(2'050));
  EXPECT_EQ(clock.margin(), milliseconds(5)) << "the margin is at most 5 ms";

  for (int i = 0; i < 32; ++i) EXPECT_EQ(pause(microseconds(0)), microseconds(0));
  EXPECT_EQ(clock.margin(), microseconds(50)) << "old wakes are forgotten after 32 more";
}

TEST(MicrosecondClockTest, OnTheSystemClockACountNeverEndsEarly) {
  MicrosecondClock clock;
  for (std::int64_t steps : {1, 500, 20'000}) {
    const auto before = std::chrono::steady_clock::now();
    clock.Begin();
    clock.AwaitSteps(steps);
    const auto elapsed = std::chrono::steady_clock::now() - before;
    EXPECT_GE(elapsed, microseconds(steps)) << steps << " steps";
    EXPECT_LT(elapsed, microseconds(steps) + std::chrono::seconds(2))
        << steps << " steps: one step is a microsecond, not more";
  }
}

}  // namespace
}  // namespace valvetrain
