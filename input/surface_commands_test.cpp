/*
 * Checks that input changes the controller state while the program runs and leaves it untouched
 * once the program has ended. kEveryInput holds an example of each kind of input, which the two
 * tests about ending replay. State is copied afresh from kRunning for each input they try, so no
 * case sees another's changes.
 */
#include "input/surface_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controller/animation_controller.h"
#include "input/keyboard.h"

namespace valvetrain {
namespace {

// Running forward, as after start-up.
const ControllerState kRunning = [] {
  ControllerState state;
  SetStartValues(state);
  return state;
}();

struct InputCase {
  std::string name;
  std::function<void(SurfaceCommands&)> input;
};

// The order matters: the test of Escape and the double-click picks them by their indices 5 and 6,
// so an entry put before them would shift them.
const InputCase kEveryInput[] = {
    {"'+'", [](SurfaceCommands& c) { c.Character('+'); }},
    {"space", [](SurfaceCommands& c) { c.Character(' '); }},
    {"Up", [](SurfaceCommands& c) { c.Speed(SpeedKey::kFaster); }},
    {"click", [](SurfaceCommands& c) { c.Click(); }},
    {"move",
     [](SurfaceCommands& c) {
       c.Move({3.5f, 2.0f});
     }},
    {"Escape", [](SurfaceCommands& c) { c.Character(kEscape); }},
    {"double-click", [](SurfaceCommands& c) { c.DoubleClick(); }},
};

TEST(SurfaceCommandsTest, InputReachesTheHandlersWhileTheProgramRuns) {
  ControllerState state = kRunning;
  SurfaceCommands commands(state);

  commands.Character('-');
  EXPECT_EQ(state.n, -1);
  commands.Character(' ');
  EXPECT_EQ(state.hl, 1);
  commands.Speed(SpeedKey::kFaster);
  EXPECT_EQ(state.k, 500'000.0f);
  // The expected pace agrees with 70 * x * y: 70 * 10 * 2 = 1400.
  commands.Move({10.0f, 2.0f});
  EXPECT_EQ(state.k, 1400.0f);
  commands.Click();
  EXPECT_EQ(state.nm, 1);
  EXPECT_EQ(state.n1, -1);
  commands.Move({10.0f, 3.0f});
  EXPECT_EQ(state.n, 2) << "a move down in manual mode asks for a step forward";
  EXPECT_FALSE(commands.ended());
}

TEST(SurfaceCommandsTest, EscapeAndDoubleClickEndTheProgramWithoutTouchingTheState) {
  for (const auto& [name, input] : {kEveryInput[5], kEveryInput[6]}) {
    ControllerState state = kRunning;
    SurfaceCommands commands(state);
    input(commands);
    EXPECT_TRUE(commands.ended()) << name;
    EXPECT_EQ(state, kRunning) << name;
  }
}

TEST(SurfaceCommandsTest, NoInputIsTakenOnceTheProgramHasEnded) {
  // The end comes once from the window and once from Escape, since both must shut input out alike;
  // the double-click is among the inputs that follow.
  for (bool by_window : {false, true}) {
    for (const InputCase& c : kEveryInput) {
      ControllerState state = kRunning;
      SurfaceCommands commands(state);
      if (by_window) {
        commands.End();
      } else {
        commands.Character(kEscape);
      }
      c.input(commands);
      EXPECT_TRUE(commands.ended()) << c.name;
      EXPECT_EQ(state, kRunning) << c.name << " after the end";
    }
  }
}

}  // namespace
}  // namespace valvetrain
