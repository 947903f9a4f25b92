// The page's window: the drawing surface, the 54 frame holders and the controller.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "controller/animation_controller.h"
#include "input/surface_commands.h"
#include "input/surface_events.h"
#include "web/browser_timer.h"
#include "web/holder_picture.h"

// Called by the page's script with a pointer position in pixels from the surface's top-left
// corner (its border included).
extern "C" void valvetrain_surface_moved(void* window, double x, double y);

namespace valvetrain {

// The page holds #Picture1, the surface: 204 x 768 pixels with a 2-pixel sunken border, of
// which #Form1 shows the top 402 rows, and in its inner top-left corner the canvas #surface,
// 200 x 400 pixels drawn at the screen's device-pixel ratio rounded to a whole number (at
// least 1). Run() needs that page; #status says when the program has ended.
//
// Input is held as it arrives and handed to the handlers only by ProcessPendingEvents():
//   a key press that types a character, wherever the focus is (Escape: 27), except with Ctrl
//     or Meta held, which the browser keeps for itself;
//   a click: the primary button pressed on the surface and released over its visible part;
//   a double-click of the primary button (after the clicks of both its presses, as browsers
//     report it);
//   every pointer movement over the surface in surface units, and beyond it while the primary
//     button is held (the surface captures the pointer then), with each of the movements that
//     the browser merges into one event.
class PageWindow final : public WindowPort {
 public:
  // `clock` paces the pauses; `timer` gives the browser its turns. Both must outlive the
  // window.
  PageWindow(StepClock& clock, BrowserTimer& timer);
  ~PageWindow() override;

  // Takes the keyboard focus and the input, runs the controller until the program ends, then
  // takes no more input and says on the page that the animation has ended.
  void Run();

  // A holder's picture is drawn when it is first asked for, so that the first one is on the
  // screen before the others are drawn.
  const HolderPicture* Image(int number) const override;
  // Puts the picture on the canvas at once; the browser shows it at its next turn.
  void Show(const HolderPicture* picture) override;
  // Gives the browser a turn first unless it had one since the last call, so that a pause
  // without steps still lets it paint and queue input; then hands over the held input.
  void ProcessPendingEvents() override;
  bool Ended() const override { return commands_.ended(); }

 private:
  friend void ::valvetrain_surface_moved(void* window, double x, double y);
  void TakeInput(bool take);

  static EM_BOOL OnKeyDown(int type, const EmscriptenKeyboardEvent* event, void* window);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* window);

  BrowserTimer& timer_;
  mutable std::vector<std::optional<HolderPicture>> holders_;  // Image1 at index 0
  AnimationController controller_;
  SurfaceCommands commands_;
  SurfaceEventQueue queue_;
  long turns_seen_ = 0;
  bool primary_pressed_ = false;
  int scale_ = 1;
  const HolderPicture* shown_ = nullptr;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace valvetrain
