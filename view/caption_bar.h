// The window's own title bar, for compositors that leave the title bar to the program.
#pragma once

#include <QWidget>

namespace valvetrain {

// A strip across the top of its window showing the window's caption, in the palette's button
// colours, and nothing else: no buttons, no menu. While the window is inactive the caption is
// dimmed, as window systems dim the title bars of inactive windows. Dragging it with the primary
// button moves the window; a double-click does nothing (no maximizing). The caption is drawn in
// the largest font size up to the application's that fits the width, down to
// kSmallestCaptionPixels; a caption still too wide is cut at its end with an ellipsis.
class CaptionBar final : public QWidget {
 public:
  static constexpr int kHeight = 20;
  static constexpr int kSmallestCaptionPixels = 9;

  explicit CaptionBar(QWidget* window);

  // The font the caption is drawn in, for a bar `width` pixels wide.
  QFont CaptionFont(int width) const;

  // The caption's colour while the window is `active` or not: the palette's button text, or
  // halfway from it to the bar's colour.
  QColor CaptionColour(bool active) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace valvetrain
