// The program's one window: the drawing surface, the 54 frame holders and the controller.
#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <vector>

#include "controller/animation_controller.h"
#include "input/surface_commands.h"
#include "view/holder_picture.h"
#include "view/picture1.h"

namespace valvetrain {

inline constexpr char kCaption[] = "Korvane In3Lifts SpaceBar+-/*mouse,. ESC";

// A fixed 204 x 402 client area with a title bar and no title-bar buttons. Exec() handles
// events until the window first becomes active (or has been on screen for
// kStartWithoutActivation without becoming active, as under a window manager that gives new
// windows no focus), then runs the animation controller until the program ends. The program
// ends through End(), which the window system's close request calls too, as do Escape and a
// double-click on the surface.
//
// No input handler runs before the controller has put slot 0 on screen: input that arrives
// earlier is held and handed over, in order, at the controller's first event processing.
// Every pointer movement reaches the move handler: the toolkit's merging of queued movements
// is switched off.
class Form1 final : public QWidget, private WindowPort, private SurfaceInput {
 public:
  static constexpr std::chrono::milliseconds kStartWithoutActivation{300};

  // `clock` paces the pauses and must outlive the window.
  explicit Form1(StepClock& clock);
  ~Form1() override;

  // The program's event loop: returns the exit status, 0, once End() has been called.
  int Exec();

  // Ends the program at once: no further input is handled and no further pass runs.
  void End();

  AnimationController& controller() { return controller_; }
  Picture1& picture1() { return *picture1_; }

  // The picture of frame holder Image1 .. Image54.
  const HolderPicture* Image(int number) const override;
  bool Ended() const override { return commands_.ended(); }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Show(const HolderPicture* picture) override;
  void ProcessPendingEvents() override;

  // The surface's input, handed to the input handlers until the program ends.
  void Handle(std::function<void()> handler);
  void OnCharacter(std::int16_t code) override;
  void OnClick() override;
  void OnDoubleClick() override;
  void OnMove(SurfacePoint position) override;

  std::vector<HolderPicture> holders_;  // Image1 at index 0
  Picture1* picture1_;                  // owned by Qt's parent chain
  AnimationController controller_;
  SurfaceCommands commands_;
  bool start_ = false;         // first activation, or on screen long enough without it
  bool taking_input_ = false;  // from the controller's first event processing on
  std::vector<std::function<void()>> held_input_;
};

}  // namespace valvetrain
