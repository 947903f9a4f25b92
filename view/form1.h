// The program's one window on Qt: the drawing surface and the animation window it shows.
#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "controller/animation_window.h"
#include "view/caption_bar.h"
#include "view/display_connection.h"
#include "view/lift_diagram_window.h"
#include "view/picture1.h"
#include "view/screen_reader_events.h"
#include "view/window_frame.h"

namespace valvetrain {

inline constexpr char kCaption[] = "Korvane In3Lifts SpaceBar+-/*mouse,. ESC";

// A 204 x 402 client area with a title bar and no title-bar buttons; its WindowFrame says who draws
// the title bar and which sizes the window takes. A picture shown is on its way to the display
// before the controller's pause starts, as are repaints made while handling events; nothing waits
// for the display to show them. Exec() handles events until the window first becomes active (or has
// been on screen for kStartWithoutActivation without becoming active, as under a window manager
// that gives new windows no focus), then runs the animation until the program ends. The program
// ends through End(), which the window system's close request calls too, as do the window system
// taking the native window away (Qt's Wayland plugin may do so on a close request before the
// window hears of it), Escape and a double-click on the surface. A close request leaves the window
// in place until Exec() has returned. Every pointer movement reaches the
// move handler: the toolkit's merging of queued movements is switched off.
class Form1 final : public QWidget, private WindowToolkit {
 public:
  static constexpr std::chrono::milliseconds kStartWithoutActivation{300};

  // `clock` paces the pauses and must outlive the window. `frame` defaults to the platform's.
  explicit Form1(StepClock& clock, std::optional<WindowFrame> frame = std::nullopt);
  ~Form1() override;

  // The program's event loop: returns the exit status, 0, once End() has been called.
  int Exec();

  void End() { window_.End(); }
  bool Ended() const { return window_.Ended(); }

  AnimationController& controller() { return window_.controller(); }
  Picture1& picture1() { return *picture1_; }
  WindowFrame frame() const { return frame_; }
  // The program's own title bar, or null where another draws it.
  CaptionBar* caption_bar() { return caption_bar_; }

  // F2: opens the lift diagram beside the window, or closes it. Its marker follows every
  // picture shown while it is open; it goes with the window.
  void ToggleLiftDiagram();
  void OpenLiftDiagram();
  // Opens the lift diagram as soon as the window is on screen, beside it.
  void OpenLiftDiagramAtStart() { open_lift_diagram_at_start_ = true; }
  // The lift diagram's window, or null before it first opens.
  LiftDiagramWindow* lift_diagram() { return lift_diagram_.get(); }

  // The picture of frame holder Image1 .. Image54.
  const FramePicture* Image(int number) const { return window_.Image(number); }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Paint(const FramePicture& picture) override;
  void HandleEvents() override;
  void Describe(const std::string& sentence) override;

  // The window's size outside fullscreen: the client area, below the caption bar where the
  // program draws its own.
  QSize OneSize() const;
  // Whether the window takes its one size from the compositor's limits alone, the toolkit
  // taking whatever size the compositor imposes (the program's own caption bar on Wayland).
  bool OneSizeAtCompositorOnly() const;

  // Moves the lift diagram's marker to the state's phase and lift setting.
  void MarkLiftDiagram();

  // Tells a screen reader which window is active and that the surface has the focus: the
  // toolkit's own events may be missing at start-up.
  void TellActivation();

  AnimationWindow window_;
  DisplayConnection display_;
  WindowFrame frame_;
  Picture1* picture1_;                 // owned by Qt's parent chain
  CaptionBar* caption_bar_ = nullptr;  // the same
  bool start_ = false;                 // first activation, or on screen long enough without it
  bool open_lift_diagram_at_start_ = false;
  // A window of its own, not one the window system keeps over this one.
  std::unique_ptr<LiftDiagramWindow> lift_diagram_;
  // Once Qt's accessibility bridge has finished turning on.
  AssistiveTechnologyWatch screen_reader_watch_{
      [this] { QTimer::singleShot(0, this, [this] { TellActivation(); }); }};
};

}  // namespace valvetrain
