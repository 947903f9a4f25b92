#include "controller/browser_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/fake_timer.h"

namespace valvetrain {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Duration = BrowserClock::Duration;
using TimePoint = MonotonicTimer::TimePoint;

// A browser on the core's fake timer, whose time moves only when the page waits: Now() reads
// it in steps of `clock_step` (rounded down), a sleep ends `lateness` after its target (the
// next of `latenesses` while any are left), a short turn lasts `turn`, a turn of the busy wait
// 1 us.
class FakeBrowser final : public BrowserTurns {
 public:
  FakeBrowser() { timer.now = TimePoint(milliseconds(50)); }

  TimePoint Now() override {
    return TimePoint(timer.now.time_since_epoch() / clock_step * clock_step);
  }
  void SleepUntil(TimePoint when) override {
    timer.lateness = lateness;
    if (!latenesses.empty()) {
      timer.lateness = latenesses.front();
      latenesses.erase(latenesses.begin());
    }
    const TimePoint begun = timer.now;
    timer.SleepUntil(std::max(when, timer.now));
    turns.push_back({begun, timer.now});
  }
  void Yield() override {
    turns.push_back({timer.now, timer.now + turn});
    timer.now += turn;
  }
  void Relax() override { timer.Relax(); }

  FakeTimer timer;
  TimePoint& time = timer.now;
  Duration clock_step = microseconds(100);
  Duration lateness = microseconds(700);
  std::vector<Duration> latenesses;
  Duration turn = microseconds(50);
  struct Turn {
    TimePoint begun, ended;
  };
  std::vector<Turn> turns;
};

// Runs `passes` counts of `steps`, each after `work` of the pass's own; the time they took.
Duration RunCounts(FakeBrowser& browser, BrowserClock& clock, std::int64_t steps, int passes,
                   Duration work = Duration::zero()) {
  const TimePoint start = browser.time;
  for (int pass = 0; pass < passes; ++pass) {
    clock.Begin();
    clock.AwaitSteps(steps);
    browser.time += work;
    clock.TurnIfDue();
  }
  return browser.time - start;
}

TEST(BrowserClockTest, CountsAddUpToTheirLengthOnACoarseClock) {
  const struct {
    std::int64_t steps;
    int passes;
    Duration clock_step;
    Duration work;
  } cases[] = {
      {1, 100'000, microseconds(100), Duration::zero()},   // k = 0, far below a clock step
      {101, 10'000, microseconds(100), microseconds(3)},   // k = 100
      {1'001, 2'000, microseconds(100), microseconds(3)},  // k = 1,000
      {1'001, 2'000, milliseconds(1), microseconds(3)},    // a 1 ms clock
      {4'001, 500, microseconds(100), microseconds(3)},    // k = 4,000: sleeps, wakes late
      {16'157, 200, microseconds(100), microseconds(3)},   // the slowest pointer pace
      {1'000'001, 5, microseconds(100), microseconds(3)},  // the start pace
  };
  for (const auto& c : cases) {
    FakeBrowser browser;
    browser.clock_step = c.clock_step;
    BrowserClock clock(browser);
    const Duration took = RunCounts(browser, clock, c.steps, c.passes, c.work);
    const Duration exact = microseconds(c.steps * c.passes);
    // Only the last count's lateness and one clock step are not yet taken out.
    EXPECT_GE(took, exact) << c.steps << " steps";
    EXPECT_LE(took - exact, c.clock_step + browser.lateness + browser.turn + c.work)
        << c.steps << " steps";
  }
}

TEST(BrowserClockTest, LongCountsSleepAndSpinOnlyTheTimersUsualLateness) {
  FakeBrowser browser;
  // Mostly 300 us late, now and then 3 ms: the margin follows the usual lateness, and a late
  // wake shortens the next count instead of making every count spin longer.
  for (int i = 0; i < 200; ++i)
    browser.latenesses.push_back(microseconds(i % 10 == 9 ? 3000 : 300));
  BrowserClock clock(browser);
  const Duration took = RunCounts(browser, clock, 16'157, 200);
  // The lateness as the coarse clock reads it.
  EXPECT_GE(clock.margin(), microseconds(200));
  EXPECT_LE(clock.margin(), microseconds(300));
  EXPECT_LE(took - microseconds(16'157 * 200), milliseconds(4));
  EXPECT_GE(static_cast<int>(browser.timer.sleeps.size()), 200);
  // The first 16 counts learn the lateness; after them the spin is one clock step a count.
  EXPECT_LE(browser.timer.spins, 16 * 300 + 200 * 100);
}

TEST(BrowserClockTest, TheBrowserHasATurnAtLeastEveryFewMillisecondsAtAnyPace) {
  for (std::int64_t steps : {-1, 1, 1'001, 3'001, 16'157}) {
    FakeBrowser browser;
    BrowserClock clock(browser);
    const TimePoint start = browser.time;
    RunCounts(browser, clock, steps, 1000, microseconds(2));
    ASSERT_FALSE(browser.turns.empty()) << steps;
    EXPECT_LE(browser.turns.front().begun - start, microseconds(2)) << steps;  // the first at once
    // The longest the page held the browser between two turns.
    Duration longest{};
    for (size_t i = 1; i < browser.turns.size(); ++i) {
      longest = std::max(longest, browser.turns[i].begun - browser.turns[i - 1].ended);
    }
    EXPECT_LE(longest, BrowserClock::kTurnInterval + microseconds(100)) << steps;
    // And no more often than that when the count is too short to sleep.
    if (steps > 0 && steps < 2'000) {
      const Duration took = browser.time - start;
      EXPECT_LE(browser.turns.size(), 1 + took / BrowserClock::kTurnInterval) << steps;
    }
  }
}

TEST(BrowserClockTest, ALateWakeShortensTheNextCountUnlessThePageWasHeldUpLonger) {
  const struct {
    const char* name;
    Duration late;
    Duration next_lasts;
  } cases[] = {
      {"a timer 10 ms late", milliseconds(10), milliseconds(20)},
      {"a hidden tab, a second late", std::chrono::seconds(1), milliseconds(10)},
  };
  for (const auto& c : cases) {
    FakeBrowser browser;
    browser.clock_step = microseconds(1);
    browser.lateness = Duration::zero();
    BrowserClock clock(browser);
    browser.latenesses = {c.late};
    RunCounts(browser, clock, 30'000, 1);
    const TimePoint start = browser.time;
    RunCounts(browser, clock, 30'000, 1);
    EXPECT_EQ(browser.time - start, c.next_lasts) << c.name;
  }
}

TEST(BrowserClockTest, NoStepsReturnAtOnceAndTurnIfDueWaitsForTheInterval) {
  FakeBrowser browser;
  BrowserClock clock(browser);
  clock.TurnIfDue();
  EXPECT_EQ(browser.turns.size(), 1u);  // the first is due at once
  for (std::int64_t steps : {0, -5}) {
    const TimePoint start = browser.time;
    clock.Begin();
    clock.AwaitSteps(steps);
    clock.TurnIfDue();
    EXPECT_EQ(browser.time, start);
  }
  EXPECT_EQ(browser.turns.size(), 1u);
  browser.time += BrowserClock::kTurnInterval;
  clock.TurnIfDue();
  EXPECT_EQ(browser.turns.size(), 2u);
}

}  // namespace
}  // namespace valvetrain
