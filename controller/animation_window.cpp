/*
 * Connects the controller to a toolkit, making pictures on demand and skipping repeated paints.
 * Input that the toolkit queues while handling events reaches the commands in that same
 * processing.
 */
#include "controller/animation_window.h"

#include <utility>

namespace valvetrain {

AnimationWindow::AnimationWindow(WindowToolkit& toolkit, StepClock& clock, FrameSource source)
    : toolkit_(toolkit),
      source_(std::move(source)),
      holders_(kFrameHolders),
      controller_(*this, clock),
      commands_(controller_.state()) {}

const FramePicture* AnimationWindow::Image(int number) const {
  std::optional<FramePicture>& holder = holders_.at(SlotOfHolder(number));
  if (!holder) holder.emplace(source_(SlotOfHolder(number)));
  // The vector keeps its size after construction, so this pointer stays valid for the window's
  // life.
  return &*holder;
}

void AnimationWindow::PassApplied(const ControllerState& state) {
  if (std::optional<std::string> sentence = narrator_.Pass(state)) toolkit_.Describe(*sentence);
}

void AnimationWindow::Show(const FramePicture* picture) {
  if (picture == shown_) return;
  shown_ = picture;
  toolkit_.Paint(*picture);
}

void AnimationWindow::ProcessPendingEvents() {
  toolkit_.HandleEvents();
  input_.HandTo(commands_);
}

}  // namespace valvetrain
