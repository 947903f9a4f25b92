// Keyboard and pointer commands through real input in the display session, checked on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "frames/frame_slots.h"
#include "testing/program_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

using Clock = std::chrono::steady_clock;

int Phase(int slot) { return PhaseOf(slot); }
int Setting(int slot) { return LiftSettingOf(slot); }
int PhaseStep(int from, int to) { return (Phase(to) - Phase(from) + kPhases) % kPhases; }

class RealInputTest : public ProgramTest {
 protected:
  // Stops the cam at full pace with "+" then "*"; the slot it stopped on, in lift setting 1:
  // a space after the keys marks when the program has handled them.
  int StopAtFullPace() {
    RunAtFullPace();
    Key("plus");
    Key("asterisk");
    Key("space");
    return SlotInSetting(1);
  }

  // The first slot shown in lift setting `setting`, or -1.
  int SlotInSetting(int setting) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      const int slot = ShownSlot();
      if (slot >= 0 && Setting(slot) == setting) return slot;
    }
    return -1;
  }
};

TEST_F(RealInputTest, KeysStopStepAndSwitchTheLiftSetting) {
  const int stopped = StopAtFullPace();
  ASSERT_GE(stopped, 0) << "\"+\" then \"*\" should stop the cam in place";
  ASSERT_EQ(Setting(stopped), 1);

  const struct {
    const char* key;
    int phase_step, setting;
  } steps[] = {
      {"period", 1, 1},  // step forward
      {"slash", 17, 1},  // step back
      {"space", 0, 2},  {"space", 0, 1}, {"space", 0, 0}, {"space", 0, 1},
  };
  int slot = stopped;
  for (const auto& step : steps) {
    Key(step.key);
    ASSERT_GE(NextSlotAfter(slot), 0) << step.key << ": the picture did not change";
    const int now = SteadySlot();
    ASSERT_GE(now, 0) << step.key;
    EXPECT_EQ(PhaseStep(slot, now), step.phase_step) << step.key << ": " << slot << " -> " << now;
    EXPECT_EQ(Setting(now), step.setting) << step.key;
    slot = now;
  }
}

// A pointer that arrives over the surface in one step, from outside the window, sets the pace
// as a movement there does: the surface's top-left corner asks for no pause.
TEST_F(RealInputTest, APointerJumpingIntoTheWindowSetsThePace) {
  WaitUntilAnimating();
  MoveTo(2, 2);  // from the screen's corner, where the test began
  EXPECT_TRUE(FullPaceSeen(Clock::now() + kPatience)) << "the pace stayed at the start pace";
}

// At the start pace of one picture a second the test sees every picture however slowly the
// screen is read back: after the key each one is a cam position before the last. The first
// change may still be the step forward during whose pause the key came.
TEST_F(RealInputTest, MinusRunsBackward) {
  WaitUntilAnimating();
  Key("minus");
  int slot = NextSlotAfter(ShownSlot());
  ASSERT_GE(slot, 0) << "the picture stopped changing after the key";
  for (int i = 0; i < 4; ++i) {
    const int next = NextSlotAfter(slot);
    ASSERT_GE(next, 0) << "after slot " << slot;
    EXPECT_EQ(PhaseStep(slot, next), kPhases - 1) << slot << " -> " << next;
    slot = next;
  }
}

TEST_F(RealInputTest, ManualModeStepsWithThePointerAndASecondClickRestoresTheRunState) {
  const int stopped = StopAtFullPace();
  ASSERT_GE(stopped, 0);
  MoveTo(100, 100);
  Click();        // manual mode, saving the stopped state
  MoveBy(0, 20);  // down: one phase forward
  ASSERT_GE(NextSlotAfter(stopped), 0);
  const int forward = SteadySlot();
  EXPECT_EQ(PhaseStep(stopped, forward), 1);
  MoveBy(0, -10);  // up: one phase back
  ASSERT_GE(NextSlotAfter(forward), 0);
  const int back = SteadySlot();
  EXPECT_EQ(back, stopped);
  Click();  // auto mode again: stopped, as before the first click
  MoveBy(30, 30);
  EXPECT_EQ(SteadySlot(milliseconds(500)), stopped);
}

TEST_F(RealInputTest, EscapeEndsWithStatusZero) {
  RunAtFullPace();
  const auto pressed = Clock::now();
  Key("Escape");
  const std::optional<int> status = ExitStatus();
  const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - pressed);
  ASSERT_TRUE(status.has_value()) << "still running after Escape";
  EXPECT_EQ(*status, 0);
  std::printf("Escape to exit: %.1f ms (the input tool included)\n", elapsed.count());
}

TEST_F(RealInputTest, DoubleClickEndsWithStatusZero) {
  RunAtFullPace();
  Click(2);
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "still running after a double-click";
  EXPECT_EQ(*status, 0);
}

TEST_F(RealInputTest, KeyPressToChangedPictureAtFullPace) {
  int slot = StopAtFullPace();
  ASSERT_GE(slot, 0);
  std::vector<double> latencies;
  for (int i = 0; i < 7; ++i) {
    const auto pressed = Clock::now();
    Key("period");
    const int next = NextSlotAfter(slot);
    ASSERT_GE(next, 0) << "no change after \".\"";
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
    ASSERT_EQ(PhaseStep(slot, next), 1);
    slot = next;
  }
  // What the input tool itself takes for a key that changes nothing.
  std::vector<double> tool_only;
  for (int i = 0; i < 7; ++i) {
    const auto pressed = Clock::now();
    Key("a");
    tool_only.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
  }
  std::sort(latencies.begin(), latencies.end());
  std::sort(tool_only.begin(), tool_only.end());
  const double median = latencies[latencies.size() / 2], tool = tool_only[tool_only.size() / 2];
  std::printf(
      "key press to changed picture: median %.1f ms (range %.1f .. %.1f), of which "
      "the input tool itself %.1f ms: %.1f ms in the program and the display server\n",
      median, latencies.front(), latencies.back(), tool, median - tool);
}

// Two movements queued within one pause are both handled, in order: down then up asks for a
// step back (the up movement compares with where the down one ended), up then down for a step
// forward. Were only the last of them handled, each pair would step the other way.
TEST_F(RealInputTest, EveryMovementQueuedDuringAPauseCounts) {
  const int stopped = StopAtFullPace();
  ASSERT_GE(stopped, 0);
  MoveTo(100, 60);
  Click();       // manual mode; every movement now sets an 80 ms pause
  MoveBy(0, 5);  // the first step, forward
  ASSERT_GE(NextSlotAfter(stopped), 0);
  int slot = SteadySlot();
  const struct {
    const char* name;
    int first_dy, second_dy;
    int expected_step, wrong_step;
  } pairs[] = {
      {"down 20 then up 10", 20, -10, 17, 1},
      {"up 20 then down 10", -20, 10, 1, 17},
  };
  // A space after each pair marks when the program has handled it: the picture then changes to
  // the next lift setting (0, 1, 2, 1, 0, ...), at the phase the pair left.
  int setting = 1, direction = 1;
  for (const auto& pair : pairs) {
    int expected_steps = 0;
    for (int i = 0; i < 5; ++i) {
      // Both sent at once, each taken by the display server before the next.
      ASSERT_TRUE(session_->MoveBy({{0, pair.first_dy}, {0, pair.second_dy}}));
      Key("space");
      setting += direction;
      if (setting == 0 || setting == 2) direction = -direction;
      const int now = SlotInSetting(setting);
      ASSERT_GE(now, 0) << pair.name << ": lift setting " << setting << " never shown";
      // Should the two fall into different pauses (a loaded machine), they cancel out.
      EXPECT_NE(PhaseStep(slot, now), pair.wrong_step)
          << pair.name << ": " << slot << " -> " << now;
      expected_steps += PhaseStep(slot, now) == pair.expected_step;
      slot = now;
    }
    EXPECT_GE(expected_steps, 1) << pair.name << ": no pair gave its step";
  }
}

// A dead key and the key after it type one composed character, as in any text field: a dead
// circumflex then space is "^", not a space, so the lift setting stays.
class DeadKeysTest : public RealInputTest {
 protected:
  static void SetUpTestSuite() {
    RealInputTest::SetUpTestSuite();
    // A failure here would skip the tests, not fail them: each test looks at it instead.
    layout_set_ = session_ != nullptr &&
                  session_->Lacks(DisplaySession::Feature::kKeyboardLayout).empty() &&
                  session_->SetKeyboardLayout("us", "intl");
  }
  void SetUpProgram() override {
    const std::string lacks = session_->Lacks(DisplaySession::Feature::kKeyboardLayout);
    if (!lacks.empty()) GTEST_SKIP() << lacks;
    ASSERT_TRUE(layout_set_) << "the session did not take the layout us, variant intl";
    StartProgram({VALVETRAIN_PROGRAM}, {"LC_ALL=C.UTF-8", "QT_IM_MODULE"});
  }
  static inline bool layout_set_ = false;
};

TEST_F(DeadKeysTest, ComposedCharactersAreNotTheKeysThatMadeThem) {
  const int stopped = StopAtFullPace();
  ASSERT_GE(stopped, 0);
  // A step forward after each pair marks when the program has handled it: one phase on, in the
  // same lift setting.
  int slot = stopped;
  for (const auto& keys : {std::pair{"dead_circumflex", "space"}, std::pair{"dead_acute", "e"}}) {
    Key(keys.first);
    Key(keys.second);
    Key("period");
    const int now = NextSlotAfter(slot);
    EXPECT_EQ(now, slot - Phase(slot) + (Phase(slot) + 1) % 18) << keys.first << " " << keys.second;
    slot = now;
  }
  ASSERT_GE(slot, 0);
  Key("space");  // a plain space still changes the lift setting
  ASSERT_GE(NextSlotAfter(slot), 0);
  EXPECT_EQ(SteadySlot(), slot + 18);
}

}  // namespace
}  // namespace valvetrain::e2e
