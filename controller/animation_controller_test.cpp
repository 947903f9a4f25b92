/*
 * Checks the controller's start-up, passes and pause without a real window or real waiting. The
 * fake window logs shows and event processings in one list, so a test can compare their order,
 * while the counting clock adds up the steps it is asked to await. Tests change the shared state
 * directly or from on_events, which runs inside an event processing. A test that calls Run must
 * set ended from that callback, because nothing else in the fakes sets it.
 */
#include "controller/animation_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace valvetrain {
namespace {

// Records what the controller asks of the window, in order: "show N" for holder N's picture
// and "events" for each event processing. `on_events` plays the input handlers.
class FakeWindow final : public WindowPort {
 public:
  const FramePicture* Image(int number) const override { return &holders_.at(number - 1); }
  void PassApplied(const ControllerState&) override {}
  void Show(const FramePicture* picture) override {
    // Pointer distance gives the holder number, so the picture must come from Image; the first
    // element gives 0 + 1 = 1.
    log.push_back("show " + std::to_string(picture - holders_.data() + 1));
  }
  void ProcessPendingEvents() override {
    log.push_back("events");
    ++event_processings;
    if (on_events) on_events();
  }
  bool Ended() const override { return ended; }

  std::vector<std::string> log;
  int event_processings = 0;
  std::function<void()> on_events;
  bool ended = false;

 private:
  std::vector<FramePicture> holders_ = std::vector<FramePicture>(kFrameHolders);
};

// Counts steps without waiting.
class CountingClock final : public StepClock {
 public:
  void Begin() override {
    ++counts;
    begun = true;
  }
  void AwaitSteps(std::int64_t count) override {
    EXPECT_TRUE(begun) << "a count must begin before it is awaited";
    begun = false;
    steps += count;
  }
  int counts = 0;
  std::int64_t steps = 0;
  bool begun = false;
};

// Shown holder numbers in the log, in order.
std::vector<int> ShownHolders(const std::vector<std::string>& log) {
  std::vector<int> shown;
  for (const std::string& entry : log) {
    // A match at position 0 means the entry starts with the prefix, and the number follows its
    // five characters: "show 12" gives 12.
    if (entry.rfind("show ", 0) == 0) shown.push_back(std::stoi(entry.substr(5)));
  }
  return shown;
}

// A controller on a fake window and a counting clock.
struct FakedController {
  FakeWindow window;
  CountingClock clock;
  // Must stay last: it takes references to the window and the clock, which are built before it in
  // declaration order.
  AnimationController controller{window, clock};
};
class ControllerTest : public testing::Test, protected FakedController {};
using StartUpTest = ControllerTest;
using AnimationLoopTest = ControllerTest;

TEST_F(StartUpTest, ShowsSlotZeroFirstThenLoadsWithOneEventProcessingPerHolder) {
  ASSERT_TRUE(controller.StartUp());

  ASSERT_FALSE(window.log.empty());
  EXPECT_EQ(window.log.front(), "show 1") << "slot 0 must be shown before any event processing";
  EXPECT_EQ(window.log.size(), 1u + 53u);
  EXPECT_EQ(window.event_processings, 53);
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    EXPECT_EQ(controller.frames()[slot], window.Image(slot + 1)) << "slot " << slot;
  }
  EXPECT_EQ(clock.counts, 0) << "start-up does not pause";
}

TEST_F(StartUpTest, HoldersAreStoredOneBeforeEachEventProcessing) {
  std::vector<int> stored_at_processing;
  window.on_events = [&] {
    int stored = 0;
    while (stored < kFrameSlots && controller.frames()[stored] != nullptr) ++stored;
    stored_at_processing.push_back(stored);
  };

  controller.StartUp();

  ASSERT_EQ(stored_at_processing.size(), 53u);
  // Two holders are stored by the first processing and one more by each later one, so processing
  // 52 sees all 54.
  for (int i = 0; i < 53; ++i) EXPECT_EQ(stored_at_processing[i], i + 2) << "processing " << i;
}

TEST_F(StartUpTest, StartValuesOverwriteInputDuringLoadingButManualModeStays) {
  // Runs at all 53 processings, the last included, so the start values survive only if they are
  // written after it.
  window.on_events = [&] {
    ControllerState& s = controller.state();
    s.n = -2;
    s.k = 5;
    s.hl = 2;
    s.updo = -1;
    s.nm = 1;
    s.n1 = -1;
    s.m1 = 1;
    s.mm1 = 1;
    s.yyy = 3.5f;
  };

  controller.StartUp();

  const ControllerState& s = controller.state();
  EXPECT_EQ(s.n, 1);
  EXPECT_EQ(s.k, 1'000'000.0f);
  EXPECT_EQ(s.hl, 0);
  EXPECT_EQ(s.updo, 1);
  // From here to yyy the fields keep what the handler wrote, so start-up must not reset the whole
  // state.
  EXPECT_EQ(s.nm, 1);
  EXPECT_EQ(s.n1, -1);
  EXPECT_EQ(s.m1, 1);
  EXPECT_EQ(s.mm1, 1);
  EXPECT_EQ(s.yyy, 3.5f);
  EXPECT_EQ(s.l, 0);
}

TEST_F(StartUpTest, StateIsAllZeroBeforeStartUp) {
  EXPECT_EQ(controller.state(), ControllerState{});
}

TEST_F(StartUpTest, EndingDuringLoadingStopsLoadingAtOnce) {
  window.on_events = [&] {
    if (window.event_processings == 10) window.ended = true;
  };

  controller.Run();

  EXPECT_EQ(window.event_processings, 10);
  EXPECT_EQ(ShownHolders(window.log), std::vector<int>{1});
  EXPECT_EQ(clock.counts, 0);
}

TEST_F(AnimationLoopTest, WithoutInputShowsSlotsOneToSeventeenThenZeroAtFullPause) {
  const int kPasses = 20;
  window.on_events = [&] {
    // Loading takes 53 processings and each pass one, so the program ends inside pass 20.
    if (window.event_processings == 53 + kPasses) window.ended = true;
  };

  controller.Run();

  std::vector<int> expected_holders = {1};  // slot 0 while loading
  // Pass 17 shows holder 18, pass 18 wraps to 18 % 18 + 1 = 1, and pass 20 shows holder 3.
  for (int pass = 1; pass <= kPasses; ++pass) expected_holders.push_back(pass % 18 + 1);
  EXPECT_EQ(ShownHolders(window.log), expected_holders);
  EXPECT_EQ(clock.counts, kPasses);
  EXPECT_EQ(clock.steps, std::int64_t{kPasses} * 1'000'001);
}

TEST_F(AnimationLoopTest, EachPassShowsThenPausesThenProcessesEvents) {
  controller.StartUp();
  window.log.clear();
  controller.state().k = 0;

  controller.RunPass();
  controller.RunPass();

  // Start-up leaves phase 0 and run code 1, so the first pass moves to slot 1, which is holder 2.
  EXPECT_EQ(window.log, (std::vector<std::string>{"show 2", "events", "show 3", "events"}));
  EXPECT_EQ(clock.counts, 2);
}

TEST_F(AnimationLoopTest, ShowsSlotOfPhaseAndLiftSetting) {
  controller.StartUp();
  window.log.clear();
  ControllerState& s = controller.state();
  // With n and m at 0 the pass keeps the phase, and k at -1 makes the pause zero steps, so the
  // slot depends on l and hl alone.
  s.k = -1;
  s.n = 0;

  s.l = 17;
  s.hl = 2;
  controller.RunPass();
  s.l = 0;
  s.hl = 0;
  controller.RunPass();

  // Phase 17 at lift setting 2 is slot 2 * 18 + 17 = 53, which is holder 54.
  EXPECT_EQ(ShownHolders(window.log), (std::vector<int>{54, 1}));
}

TEST(PauseTest, CountsFloorOfKPlusOneStepsThenProcessesEventsOnce) {
  // A float cannot hold 2^62 + 1, so that case passes only if the one is added in integers; from
  // 2^63 on the count stays at the largest 64-bit value.
  const struct {
    float k;
    std::int64_t steps;
  } cases[] = {
      {0.0f, 1},
      {12.7f, 13},
      {-3.0f, 0},
      {-0.5f, 0},
      {1'000'000.0f, 1'000'001},
      {80'000.0f, 80'001},
      // Far beyond any pause a pointer on a screen sets: the most steps a count can have.
      {0x1p62f, (std::int64_t{1} << 62) + 1},
      {0x1p63f, std::numeric_limits<std::int64_t>::max()},
      {3.4e38f, std::numeric_limits<std::int64_t>::max()},
      {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& c : cases) {
    FakedController rig;
    FakeWindow& window = rig.window;
    CountingClock& clock = rig.clock;
    AnimationController& controller = rig.controller;
    controller.state().k = c.k;
    window.on_events = [&] { EXPECT_EQ(clock.steps, c.steps) << "events only after the count"; };

    controller.Pause();

    EXPECT_EQ(clock.steps, c.steps) << "k=" << c.k;
    EXPECT_EQ(PauseSteps(c.k), c.steps) << "k=" << c.k;
    EXPECT_EQ(window.event_processings, 1) << "k=" << c.k;
    EXPECT_TRUE(window.log == std::vector<std::string>{"events"}) << "k=" << c.k;
  }
}

}  // namespace
}  // namespace valvetrain
