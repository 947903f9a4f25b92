/*
 * Drives SurfaceInput with the calls a toolkit would make and reads the outcome from the
 * controller state after HandTo(): a click shows in the mode, a movement in the pace or the step
 * request. The tests settle which presses and releases make a click, which movements count, how
 * positions are scaled, and that nothing takes effect before HandTo(). Each case starts from a new
 * Running() state and a new SurfaceInput, so no press or entry is left over from the case before.
 */
#include "input/surface_input.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "controller/animation_controller.h"
#include "input/keyboard.h"

namespace valvetrain {
namespace {

constexpr PointerButton kPrimary = PointerButton::kPrimary;
constexpr PointerButton kOther = PointerButton::kOther;

// Running forward, as after start-up.
ControllerState Running() {
  ControllerState state;
  SetStartValues(state);
  return state;
}

TEST(SurfaceInputTest, AClickIsThePrimaryButtonPressedOnTheSurfaceAndReleasedOverItsVisiblePart) {
  struct Release {
    PointerButton button;
    int x, y;
  };
  // The visible part is 204 by 402 pixels, so (203, 401) is its last pixel, and x = 204 or y = 402
  // is just outside. The point (50, 482) still lies on the surface, which is 768 pixels high, but
  // below the window, so it makes no click.
  const struct {
    const char* name;
    std::vector<PointerButton> presses;
    std::vector<Release> releases;
    bool click;
  } cases[] = {
      {"inside", {kPrimary}, {{kPrimary, 50, 100}}, true},
      {"on the border's top-left pixel", {kPrimary}, {{kPrimary, 0, 0}}, true},
      {"on the window's last pixel", {kPrimary}, {{kPrimary, 203, 401}}, true},
      {"beside the window", {kPrimary}, {{kPrimary, 204, 100}}, false},
      {"below the window, on the hidden surface", {kPrimary}, {{kPrimary, 50, 402}}, false},
      {"80 px below the window", {kPrimary}, {{kPrimary, 50, 482}}, false},
      {"left of the surface", {kPrimary}, {{kPrimary, -1, 100}}, false},
      {"above the surface", {kPrimary}, {{kPrimary, 100, -1}}, false},
      {"a release without a press", {}, {{kPrimary, 50, 100}}, false},
      {"another button pressed", {kOther}, {{kPrimary, 50, 100}}, false},
      {"another button released", {kPrimary}, {{kOther, 50, 100}}, false},
      {"another button's release leaves the press",
       {kPrimary},
       {{kOther, 9, 9}, {kPrimary, 50, 100}},
       true},
      {"one press, two releases: one click",
       {kPrimary},
       {{kPrimary, 50, 100}, {kPrimary, 50, 100}},
       true},
      {"a release outside ends the press",
       {kPrimary},
       {{kPrimary, 300, 100}, {kPrimary, 50, 100}},
       false},
  };
  for (const auto& c : cases) {
    ControllerState state = Running();
    SurfaceCommands commands(state);
    SurfaceInput input;
    // The presses all go in before the first release, so a case cannot describe a press between
    // two releases.
    for (PointerButton button : c.presses) input.Pressed(button);
    for (const Release& r : c.releases) input.Released(r.button, r.x, r.y);
    input.HandTo(commands);
    // A click toggles the mode, so a second one would bring automatic mode back. The case with two
    // releases therefore proves exactly one click, not just at least one.
    EXPECT_EQ(state.nm, c.click ? kManualMode : kAutoMode) << c.name;
  }
}

TEST(SurfaceInputTest, OnlyThePrimaryButtonsDoubleClickEndsTheProgram) {
  for (PointerButton button : {kPrimary, kOther}) {
    ControllerState state = Running();
    SurfaceCommands commands(state);
    SurfaceInput input;
    input.DoubleClicked(button);
    input.HandTo(commands);
    EXPECT_EQ(commands.ended(), button == kPrimary);
    // The state stays as it was for both buttons: ending does not change it, and the other button
    // does nothing.
    EXPECT_EQ(state, Running());
  }
}

TEST(SurfaceInputTest, MovementsArriveInSurfaceUnits) {
  // The expected paces agree with 70 * x * y in surface units. Pixel (201, 401) lies 199 and 399
  // pixels into the inner area, which is 14.80838 and 15.5859375 units and gives 16156.17. At x =
  // 0 the position is 2 pixels left of the inner area, so the pace turns negative: 70 *
  // -0.14882798 * 3.828125 = -39.88.
  const struct {
    const char* name;
    double x, y;
    float k;
  } cases[] = {
      {"the inner top-left corner", 2, 2, 0},
      {"the lowest right-most visible pixel", 201, 401, 16156.17f},
      {"on the border, left of the inner area", 0, 100, -39.881248f},
  };
  for (const auto& c : cases) {
    ControllerState state = Running();
    SurfaceCommands commands(state);
    SurfaceInput input;
    input.Moved(c.x, c.y);
    input.HandTo(commands);
    EXPECT_NEAR(state.k, c.k, 0.01f) << c.name;
  }
}

TEST(SurfaceInputTest, EnteringIsAMovementToWhereThePointerEntered) {
  // These are two of the positions and paces of the movement test above, so entering has to give
  // what Moved() gives there.
  for (const auto& [x, y, k] : {std::tuple(2.0, 2.0, 0.0f), std::tuple(201.0, 401.0, 16156.17f)}) {
    ControllerState state = Running();
    SurfaceCommands commands(state);
    SurfaceInput input;
    input.Entered(x, y);
    input.HandTo(commands);
    EXPECT_NEAR(state.k, k, 0.01f) << x << ", " << y;
  }
}

// A window system may report an entry and then a movement to the same spot (X11 does when the
// pointer jumps in): one movement, not two, or manual mode would take two steps.
TEST(SurfaceInputTest, AMovementToTheSpotJustEnteredIsNotCountedAgain) {
  struct Input {
    bool entry;
    double x, y;
  };
  const struct {
    const char* name;
    std::vector<Input> inputs;
    // Whether input i changed the pace. In the last case the entry at (20, 30) absorbs the first
    // move there and is then forgotten, so the second move to the same spot counts.
    std::vector<bool> counted;
  } cases[] = {
      {"entry, then a move to the same spot", {{true, 20, 30}, {false, 20, 30}}, {true, false}},
      {"entry, then a move elsewhere", {{true, 20, 30}, {false, 20, 31}}, {true, true}},
      {"only the first move after the entry",
       {{true, 20, 30}, {false, 21, 30}, {false, 20, 30}},
       {true, true, true}},
      {"two moves to one spot, no entry", {{false, 20, 30}, {false, 20, 30}}, {true, true}},
      {"a move to where the pointer entered before",
       {{true, 20, 30}, {false, 20, 30}, {false, 20, 30}},
       {true, false, true}},
  };
  for (const auto& c : cases) {
    ControllerState state = Running();
    SurfaceCommands commands(state);
    SurfaceInput input;
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      const Input& in = c.inputs[i];
      state.k = -1;  // no movement gives this pace
      if (in.entry) {
        input.Entered(in.x, in.y);
      } else {
        input.Moved(in.x, in.y);
      }
      // Handing over after each input, not once at the end, shows which of them counted. The
      // remembered entry survives this, as it is kept outside the queue.
      input.HandTo(commands);
      EXPECT_EQ(state.k != -1, c.counted[i]) << c.name << ", input " << i;
    }
  }
}

TEST(SurfaceInputTest, NothingReachesTheHandlersBeforeHandToThenAllInTheOrderItCame) {
  ControllerState state = Running();
  SurfaceCommands commands(state);
  SurfaceInput input;
  input.Typed('+');
  input.Pressed(kPrimary);
  input.Released(kPrimary, 20, 20);
  // Both movements follow the click, so they meet manual mode. The second is 10 pixels higher,
  // about 0.39 units, and y grows downward.
  input.Moved(22, 22);
  input.Moved(22, 12);  // manual mode, moved up: a step back
  input.Typed(' ');
  input.SpeedKeyPressed(SpeedKey::kFaster);
  EXPECT_EQ(state, Running());
  EXPECT_FALSE(input.empty());

  input.HandTo(commands);

  EXPECT_TRUE(input.empty());
  EXPECT_EQ(state.n1, kRunForwardRequest) << "the click saved what '+' asked for";
  EXPECT_EQ(state.nm, kManualMode);
  EXPECT_EQ(state.n, kStepBackRequest);
  EXPECT_EQ(state.hl, 1);
  EXPECT_EQ(state.k, 62'500.0f) << "Up after the manual-mode movement's 80,000";
}

}  // namespace
}  // namespace valvetrain
