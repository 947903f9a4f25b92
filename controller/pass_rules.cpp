/*
 * Applies one pass to the state: a pending request is settled first, then the running rules move
 * the phase.
 */
#include "controller/pass_rules.h"

namespace valvetrain {
namespace {

// One phase back, kept non-negative before the remainder.
constexpr std::int32_t kBack = kPhases - 1;

}  // namespace

void ApplyPassRules(ControllerState& s) {
  if (s.n == kRunBackwardRequest) {
    // The last rule below moves the phase again in this pass: from 5 to 4 here, then to 3.
    s.l = (s.l + kBack) % kPhases;
    s.mm = 0;
    s.m = 1;
    s.n = kRunning;
  }
  if (s.n == kRunForwardRequest) {
    s.l = (s.l + 1) % kPhases;
    s.m = 0;
    s.mm = 1;
    s.n = kRunning;
  }
  if (s.n == kStepBackRequest) {
    // While running after a request, m or mm cancels the step: (5 + 17 + 1) % 18 = 5.
    s.l = (s.l + kBack + s.m + s.mm) % kPhases;
    s.mm = 0;
    s.m = 0;
    s.n = kStopped;
  }
  if (s.n == kStepForwardRequest) {
    s.l = (s.l + 1 - s.m - s.mm) % kPhases;
    s.mm = 0;
    s.m = 0;
    s.n = kStopped;
  }
  if (s.n != kStopped && s.m == 0) s.l = (s.l + s.n) % kPhases;
  if (s.m == 1) s.l = (s.l + kBack) % kPhases;
}

int FrameSlot(const ControllerState& s) { return SlotOf(s.l, s.hl); }

}  // namespace valvetrain
