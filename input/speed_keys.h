// The speed keys: the keyboard's way to set the pause count, as the pointer's position does.
#pragma once

#include <array>

#include "controller/controller_state.h"

namespace valvetrain {

// Keys that type no character. The character handler never sees them.
enum class SpeedKey {
  kFaster,   // Up
  kSlower,   // Down
  kFastest,  // Home
  kSlowest,  // End
};

// The pause counts the speed keys step through, from the start pace (about one picture a
// second) to none at all, halving on the way down to the slowest pace the pointer sets.
inline constexpr std::array<float, 8> kSpeedKeyPauses = {1'000'000, 500'000, 250'000, 125'000,
                                                         62'500,    31'250,  16'000,  0};

// Sets `k` and nothing else, in either mode:
//   Faster   the next pause count of the table below `k` (none below 0: `k` stays)
//   Slower   the next one above `k` (none above 1,000,000: `k` stays)
//   Fastest  0
//   Slowest  1,000,000, the start pace
// A `k` between two entries (one the pointer set) steps to the nearer entry in that direction.
// The pointer's next movement sets `k` again; in manual mode that is 80,000, so a speed key
// there sets the pace the saved run resumes at when manual mode ends, until the pointer moves.
// Start-up's start values overwrite what a speed key did while the pictures were loading.
void PressSpeedKey(ControllerState& state, SpeedKey key);

}  // namespace valvetrain
