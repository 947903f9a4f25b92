// The drawing surface on Qt: shows the current frame and takes all keyboard and pointer input.
#pragma once

#include <QFrame>
#include <QImage>
#include <string>

#include "frames/frame_picture.h"
#include "input/surface_input.h"

namespace valvetrain {

// Stands at the top left of its window's client area with the surface's geometry and a sunken
// border; the shown picture sits at the inner top-left corner at its own size. Only its top 402
// rows, the client area's height, are ever visible, whatever the window's height: the window's
// background shows below them.
//
// Input, passed on to `input`:
//   a key that types a character: its first UTF-16 unit; a dead key or compose sequence passes
//     on the character it composes, once complete;
//   the speed keys Up, Down, Home and End (on the keypad too), whatever the modifiers; other
//     keys that type nothing (Left, Right, function keys, bare modifiers, a dead key) pass
//     nothing on;
//   the left button as the primary one;
//   every pointer movement, with or without a button held (beyond the surface while a button
//     is held, as the window system reports it);
//   the pointer entering the surface, at the spot where it entered.
//
// To assistive technology it is an animation named SurfaceName() whose description is the
// state in words (view/surface_accessible.h), in the program's words; a new description is an
// accessibility event, sent with its text as screen readers speak it
// (view/screen_reader_events.h).
class Picture1 final : public QFrame {
 public:
  Picture1(QWidget* parent, SurfaceInput& input);

  // The state in words, as the surface's accessible description.
  void Describe(const std::string& sentence);

  // Shows `picture`, repainting at once; once the window system has taken the native window
  // away (Qt's Wayland plugin does so on a close request before the window hears of it), only
  // remembers it.
  void SetPicture(const FramePicture* picture);
  const FramePicture* picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  SurfaceInput& input_;
  const FramePicture* picture_ = nullptr;
  QImage scaled_source_;  // picture_ as 32-bit pixels, for screens that scale the window
};

}  // namespace valvetrain
