#include "input/speed_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/animation_controller.h"
#include "input/pointer.h"

namespace valvetrain {
namespace {

using enum SpeedKey;

std::string Named(const std::vector<SpeedKey>& keys) {
  static const char* const kNames[] = {"Up", "Down", "Home", "End"};
  std::string names;
  for (SpeedKey key : keys) names += std::string(names.empty() ? "" : " ") + kNames[int(key)];
  return names;
}

struct SpeedKeyCase {
  float k_before;
  std::vector<SpeedKey> keys;
  float k_after;
};

const SpeedKeyCase kSpeedKeyCases[] = {
    // From the start pace, down the table and back.
    {1'000'000, {kFaster}, 500'000},
    {1'000'000, {kFaster, kFaster, kFaster}, 125'000},
    {1'000'000, {kFaster, kFaster, kFaster, kFaster, kFaster, kFaster}, 16'000},
    {1'000'000, {kFaster, kFaster, kFaster, kFaster, kFaster, kFaster, kFaster}, 0},
    {1'000'000, {kFaster, kFaster, kFaster, kFaster, kFaster, kFaster, kFaster, kFaster}, 0},
    {1'000'000, {kSlower}, 1'000'000},
    {0, {kSlower}, 16'000},
    {0, {kSlower, kSlower}, 31'250},
    {0, {kFaster}, 0},
    {62'500, {kFaster, kSlower}, 62'500},
    // The extremes, from anywhere.
    {1'000'000, {kFastest}, 0},
    {31'250, {kFastest}, 0},
    {0, {kSlowest}, 1'000'000},
    {80'000, {kSlowest}, 1'000'000},
    // Between two entries, as the pointer or manual mode leaves it: the nearer entry.
    {80'000, {kFaster}, 62'500},
    {80'000, {kSlower}, 125'000},
    {16'156, {kFaster}, 16'000},
    {16'156, {kSlower}, 31'250},
    {70, {kFaster}, 0},
    {70, {kSlower}, 16'000},
    // Beyond the table: a pointer left of the surface, a count above the start pace.
    {-35, {kFaster}, -35},
    {-35, {kSlower}, 0},
    {2'000'000, {kSlower}, 2'000'000},
    {2'000'000, {kFaster}, 1'000'000},
};

TEST(SpeedKeysTest, KeysStepThroughThePauseTable) {
  for (const SpeedKeyCase& c : kSpeedKeyCases) {
    for (std::int32_t nm : {kAutoMode, kManualMode}) {  // the same in both modes
      ControllerState state;
      SetStartValues(state);
      state.nm = nm;
      state.n = kStepForwardRequest;
      state.k = c.k_before;
      ControllerState expected = state;
      expected.k = c.k_after;
      for (SpeedKey key : c.keys) PressSpeedKey(state, key);
      EXPECT_EQ(state, expected) << Named(c.keys) << " from k = " << c.k_before << ", nm = " << nm;
    }
  }
}

TEST(SpeedKeysTest, ThePointersNextMovementTakesOver) {
  ControllerState state;
  SetStartValues(state);
  PressSpeedKey(state, kFastest);
  Move(state, 2.0f, 3.0f);
  EXPECT_EQ(state.k, 420.0f);

  Click(state);  // manual mode
  PressSpeedKey(state, kSlowest);
  Move(state, 2.0f, 4.0f);
  EXPECT_EQ(state.k, kManualPause);
  PressSpeedKey(state, kSlower);
  Click(state);  // back to auto mode: the run resumes at the count the key set
  EXPECT_EQ(state.k, 125'000.0f);
  EXPECT_EQ(state.n, kRunning);
}

}  // namespace
}  // namespace valvetrain
