// The page's window: the drawing surface on html5.h, and the animation window it shows.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <vector>

#include "controller/animation_window.h"
#include "web/browser_timer.h"

// Called by the page's script with a pointer position in pixels from the surface's top-left
// corner (its border included).
extern "C" void valvetrain_surface_moved(void* window, double x, double y);

namespace valvetrain {

// The page holds #Picture1, the surface with its border, inside #Form1, which shows the
// window's part of it, and in its inner top-left corner the canvas #surface, the picture's
// size, drawn at the screen's device-pixel ratio rounded to a whole number (at least 1). Run()
// needs that page; #status says when the program has ended.
//
// Input, as the browser reports it:
//   a key press that types a character, wherever the focus is, except with Ctrl or Meta held,
//     which the browser keeps for itself;
//   button 0 as the primary one; a double-click comes after the clicks of both its presses;
//   every pointer movement over the surface, and beyond it while the primary button is held
//     (the surface captures the pointer then), with each of the movements that the browser
//     merges into one event.
// The browser queues input during its turns, so all of it waits for the next event
// processing.
class PageWindow final : private WindowToolkit {
 public:
  // `clock` paces the pauses; `timer` gives the browser its turns. Both must outlive the
  // window.
  PageWindow(StepClock& clock, BrowserTimer& timer);
  ~PageWindow();

  // Takes the keyboard focus and the input, runs the animation until the program ends, then
  // takes no more input and says on the page that the animation has ended.
  void Run();

 private:
  friend void ::valvetrain_surface_moved(void* window, double x, double y);

  // Puts the picture on the canvas at once; the browser shows it at its next turn.
  void Paint(const FramePicture& picture) override;
  // Gives the browser a turn unless it had one since the last call, so that a pause without
  // steps still lets it paint and queue input.
  void HandleEvents() override;

  void TakeInput(bool take);
  static EM_BOOL OnKeyDown(int type, const EmscriptenKeyboardEvent* event, void* window);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* window);

  BrowserTimer& timer_;
  AnimationWindow window_;
  long turns_seen_ = 0;
  int scale_ = 1;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace valvetrain
