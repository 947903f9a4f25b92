/*
 * Moves the pause count k to a neighbouring or end entry of a fixed table; where no entry lies in
 * the wanted direction, k stays.
 */
#include "input/speed_keys.h"

#include <algorithm>
#include <functional>

namespace valvetrain {

void PressSpeedKey(ControllerState& state, SpeedKey key) {
  // The table runs from the largest count down.
  switch (key) {
    case SpeedKey::kFaster: {
      // Finds the first entry strictly below k: 80,000 gives 62,500, and 62,500 gives 31,250.
      const auto next = std::upper_bound(kSpeedKeyPauses.begin(), kSpeedKeyPauses.end(), state.k,
                                         std::greater<float>());
      if (next != kSpeedKeyPauses.end()) state.k = *next;
      break;
    }
    case SpeedKey::kSlower: {
      const auto next = std::lower_bound(kSpeedKeyPauses.begin(), kSpeedKeyPauses.end(), state.k,
                                         std::greater<float>());
      // The search stops at the first entry not above k, so the one before it is the nearest
      // above: 80,000 gives 125,000.
      if (next != kSpeedKeyPauses.begin()) state.k = *(next - 1);
      break;
    }
    case SpeedKey::kFastest:
      state.k = kSpeedKeyPauses.back();
      break;
    case SpeedKey::kSlowest:
      state.k = kSpeedKeyPauses.front();
      break;
  }
}

}  // namespace valvetrain
