// The page's window: the drawing surface in the page, and the animation window it shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controller/animation_window.h"
#include "controller/browser_clock.h"
#include "web/browser_timer.h"
#include "web/page_lift_diagram.h"

// Called by the page's script with the surface's input; positions in the surface's own pixels
// from its top-left corner (its border included), however large the page shows it.
extern "C" {
void valvetrain_surface_moved(void* window, double x, double y);
void valvetrain_surface_pressed(void* window, int primary);
void valvetrain_surface_released(void* window, int primary, double x, double y);
void valvetrain_surface_double_clicked(void* window, int primary);
// A key pressed for the program, its name (a key event's `key`) the first `length` bytes of
// UTF-8 at the window's key buffer; 1 if the program took it, 0 if the key is the page's.
int valvetrain_key_pressed(void* window, int length);
}

namespace valvetrain {

// The page holds #Picture1, the surface with its border, inside #Form1, which shows the
// window's part of it, and in its inner top-left corner the canvas #surface. The page's script
// sizes them: each of the surface's pixels is a square of a whole number of device pixels, as
// many as the device-pixel ratio rounded (at least 1), fewer when the surface would not fit
// the viewport, and again whenever the ratio or the viewport changes. Run() needs that page.
// #status, a polite live region, holds the state in words, a new sentence whenever the core's
// narrator tells one, and says when the program has ended. window.valvetrainPasses counts the
// passes so far and window.valvetrainPauseCount reads the pause count `k`; both read only.
//
// Input, as the browser reports it:
//   a key press that the program takes (page_keys.h) with the keyboard focus on the surface or
//     on nothing in particular (the page's body), except with Ctrl, Alt or Meta held, whose
//     combinations the browser keeps for itself; only those keys are kept from the browser (a
//     key the program does not take, or one pressed in another element such as a text field,
//     is the page's);
//   a press of the primary button (a mouse's left button, a touch, a pen's tip) on the surface,
//     which also moves the pointer to where it came down; its release; a double-click or a
//     double tap, after the clicks of both its presses;
//   every pointer movement over the surface, and beyond it while the primary button is held
//     (the surface captures the pointer then), with each of the movements that the browser
//     merges into one event; a touch on the surface never scrolls or zooms the page.
// The browser queues input during its turns, which the page's clock gives it every few
// milliseconds; all of it waits for the next event processing.
class PageWindow final : private WindowToolkit {
 public:
  // `clock` paces the pauses and gives the browser its turns through `timer`. Both must
  // outlive the window. `frames` holds the 54 pictures, slot by slot.
  PageWindow(BrowserClock& clock, BrowserTimer& timer, std::vector<FramePicture> frames);
  ~PageWindow();

  // Takes the input (the page has given the surface the keyboard focus as it loaded), runs
  // the animation until the program ends, then takes no more input and says on the page that
  // the animation has ended.
  void Run();

 private:
  friend void ::valvetrain_surface_moved(void* window, double x, double y);
  friend void ::valvetrain_surface_pressed(void* window, int primary);
  friend void ::valvetrain_surface_released(void* window, int primary, double x, double y);
  friend void ::valvetrain_surface_double_clicked(void* window, int primary);
  friend int ::valvetrain_key_pressed(void* window, int length);

  // Keeps the picture for the browser's next turn, which puts it on the canvas (and the lift
  // diagram's marker at it).
  void Paint(const FramePicture& picture) override;
  // Gives the browser a turn if one is due.
  void HandleEvents() override;
  // Puts the sentence in #status.
  void Describe(const std::string& sentence) override;
  void PutPicture();

  void TakeInput(bool take);

  BrowserClock& clock_;
  std::vector<FramePicture> frames_;
  AnimationWindow window_;
  const FramePicture* unput_ = nullptr;
  int unput_slot_ = -1;  // the slot of the picture kept for the canvas
  int shown_slot_ = -1;  // the slot of the picture on the canvas
  PageLiftDiagram lift_diagram_;
  double event_processings_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::array<char, 32> key_{};  // the name of the key pressed, as the page writes it
};

}  // namespace valvetrain
