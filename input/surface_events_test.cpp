/*
 * Checks the queue through its effect on a controller state: events are pushed by hand, HandTo()
 * drains them into a SurfaceCommands, and the state's fields show what arrived and in which order.
 * Speed keys and movements are paired because both set the pace, so the value left at the end
 * tells which came last.
 */
#include "input/surface_events.h"

#include <gtest/gtest.h>

#include "controller/animation_controller.h"

namespace valvetrain {
namespace {

TEST(SurfaceEventQueueTest, HandsEveryEventOverInArrivalOrderThenHoldsNone) {
  ControllerState state;
  SetStartValues(state);
  SurfaceCommands commands(state);
  SurfaceEventQueue queue;
  queue.Push(SurfaceEvent::Character('+'));
  queue.Push(SurfaceEvent::Character('/'));  // the last of two requests wins
  queue.Push(SurfaceEvent::Character(' '));
  queue.Push(SurfaceEvent::Character(' '));
  // The click has to come before the movements: they step the cam only in manual mode and would
  // set the pace otherwise.
  queue.Push(SurfaceEvent::Click());
  queue.Push(SurfaceEvent::Move({2.0f, 5.0f}));
  queue.Push(SurfaceEvent::Move({2.0f, 1.0f}));  // manual mode, moved up: a step back

  queue.HandTo(commands);

  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(state.hl, 2);
  // The click saved the request of '/', not that of the earlier '+'.
  EXPECT_EQ(state.n1, -2);
  EXPECT_EQ(state.nm, 1);
  EXPECT_EQ(state.n, -2);
  EXPECT_EQ(state.k, 80'000.0f);
  EXPECT_EQ(state.yyy, 1.0f);

  const ControllerState before = state;
  queue.HandTo(commands);
  EXPECT_EQ(state, before) << "each event is handed over once";
}

TEST(SurfaceEventQueueTest, SpeedKeysAndMovementsSetThePaceInArrivalOrder) {
  // The first two cases hold the same events swapped, which tells arrival order from a fixed order
  // by kind: 70 is the movement's pace, 1,000,000 that of End.
  const struct {
    const char* name;
    SurfaceEvent first, second;
    float k;
  } cases[] = {
      {"End, then a movement", SurfaceEvent::Speed(SpeedKey::kSlowest),
       SurfaceEvent::Move({1.0f, 1.0f}), 70.0f},
      {"a movement, then End", SurfaceEvent::Move({1.0f, 1.0f}),
       SurfaceEvent::Speed(SpeedKey::kSlowest), 1'000'000.0f},
      {"a movement, then Down", SurfaceEvent::Move({1.0f, 1.0f}),
       SurfaceEvent::Speed(SpeedKey::kSlower), 16'000.0f},
  };
  for (const auto& c : cases) {
    ControllerState state;
    SetStartValues(state);
    SurfaceCommands commands(state);
    SurfaceEventQueue queue;
    queue.Push(c.first);
    queue.Push(c.second);
    queue.HandTo(commands);
    EXPECT_EQ(state.k, c.k) << c.name;
  }
}

// Both ways to end from the surface are tried with one event of each other kind behind them. The
// queue must come out empty although none of those took effect.
TEST(SurfaceEventQueueTest, EventsBehindAnEndAreDropped) {
  for (const SurfaceEvent& end : {SurfaceEvent::DoubleClick(), SurfaceEvent::Character(27)}) {
    ControllerState state;
    SetStartValues(state);
    const ControllerState start = state;
    SurfaceCommands commands(state);
    SurfaceEventQueue queue;
    queue.Push(end);
    queue.Push(SurfaceEvent::Character('-'));
    queue.Push(SurfaceEvent::Speed(SpeedKey::kFastest));
    queue.Push(SurfaceEvent::Click());
    queue.Push(SurfaceEvent::Move({3.0f, 3.0f}));

    queue.HandTo(commands);

    EXPECT_TRUE(commands.ended());
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(state, start);
  }
}

}  // namespace
}  // namespace valvetrain
