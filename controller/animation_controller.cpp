#include "controller/animation_controller.h"

#include <cmath>
#include <limits>

namespace valvetrain {

std::int64_t PauseSteps(float k) {
  if (!(k >= 0)) return 0;
  if (k >= 0x1p63f) return std::numeric_limits<std::int64_t>::max();  // (floor(k) would not fit)
  return static_cast<std::int64_t>(std::floor(k)) + 1;
}

void SetStartValues(ControllerState& state) {
  state.n = kRunning;
  state.k = kStartPause;
  state.hl = 0;
  state.updo = kTowardSmallerLift;
}

AnimationController::AnimationController(WindowPort& window, StepClock& clock)
    : window_(window), clock_(clock) {}

void AnimationController::Run() {
  if (!StartUp()) return;
  while (!window_.Ended()) RunPass();
}

bool AnimationController::StartUp() {
  frames_[0] = window_.Image(HolderOfSlot(0));
  window_.Show(frames_[0]);
  for (int number = HolderOfSlot(1); number <= kFrameHolders; ++number) {
    frames_[SlotOfHolder(number)] = window_.Image(number);
    window_.ProcessPendingEvents();
    if (window_.Ended()) return false;
  }
  SetStartValues(state_);
  return true;
}

void AnimationController::RunPass() {
  ApplyPassRules(state_);
  window_.PassApplied(state_);
  window_.Show(frames_[FrameSlot(state_)]);
  Pause();
}

void AnimationController::Pause() {
  clock_.Begin();
  clock_.AwaitSteps(PauseSteps(state_.k));
  window_.ProcessPendingEvents();
}

}  // namespace valvetrain
