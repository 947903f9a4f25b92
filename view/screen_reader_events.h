// Accessibility events as screen readers on Linux read them, sent where the toolkit's own fall
// short: Qt 6.4 sends a changed description (and name) over AT-SPI with a reference to the
// object where the new text belongs, which Orca cannot speak, and at start-up it can miss the
// window's activation and the focus when it has not yet heard which events a screen reader
// listens to.
#pragma once

#include <QAccessible>
#include <functional>

class QWidget;

namespace valvetrain {

// From now on, a changed description goes to the accessibility bus as
// object:property-change:accessible-description with the new text as the event's data, on the
// toolkit's own connection, as screen readers speak it, in place of the toolkit's own event
// (one event a change); every other accessibility event goes its usual way. Once is enough;
// more calls do nothing.
void SendDescriptionChangesWithTheirText();

// Sends what a screen reader needs to know that `window` is the active window and `focused`,
// one of its widgets, has the keyboard focus: window:activate with the window's title, then
// object:state-changed:focused and focus: for the widget. Does nothing while no assistive
// technology listens, or off AT-SPI.
void SendActivationAndFocus(QWidget& window, QWidget& focused);

// Calls `on_start` whenever assistive technology starts to listen (Qt turns its accessibility
// on), for as long as it lives.
class AssistiveTechnologyWatch final : public QAccessible::ActivationObserver {
 public:
  explicit AssistiveTechnologyWatch(std::function<void()> on_start);
  ~AssistiveTechnologyWatch() override;
  AssistiveTechnologyWatch(const AssistiveTechnologyWatch&) = delete;
  AssistiveTechnologyWatch& operator=(const AssistiveTechnologyWatch&) = delete;

  void accessibilityActiveChanged(bool active) override;

 private:
  std::function<void()> on_start_;
};

}  // namespace valvetrain
