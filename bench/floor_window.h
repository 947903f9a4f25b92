// The baseline to measure the program against: the least a Qt program can do for the same job.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QWidget>
#include <array>

namespace valvetrain {

// The program's caption and a word more, so that a caption strip draws the same text and the
// window is never taken for the program's.
inline constexpr char kFloorCaption[] = "Korvane In3Lifts SpaceBar+-/*mouse,. ESC floor";

// A fixed 204 x 402 window with the same sunken-bordered 204 x 768 surface, showing one of two
// 200 x 400 pictures. The pictures are made once, in the display's own pixel format, so that
// showing one converts nothing. Iterate() swaps the picture, repaints and handles events: no
// rules and no pause. With `caption_bar`, as the program where it draws its own title bar, the
// window is undecorated and draws its caption in the program's own strip above the surface.
class FloorWindow final : public QWidget {
 public:
  explicit FloorWindow(bool caption_bar = false);

  void Iterate();
  bool closed() const { return closed_; }

  // The two pictures, as shown: 0 has black rows on white, 1 is its negative.
  static QImage Picture(int which);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class Surface;
  Surface* surface_;
  bool closed_ = false;
};

}  // namespace valvetrain
