// The lift diagram's window on Qt: the diagram with its marker at the picture on screen, and
// below it the curves as a table of lift by cam angle.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "diagram/lift_drawing.h"
#include "frames/frame_slots.h"

class QLabel;
class QTableWidget;

namespace valvetrain {

class SurfaceInput;

// The diagram itself, scaled to its size with its proportions kept, drawn from
// LayOutLiftDiagram(). To assistive technology it is a chart named LiftDiagramTitle() whose
// description is what the animation last told of its state; it takes the keyboard focus.
// Everything but the marker is drawn once for each setting drawn strongest and each size, and
// kept: a new place of the marker draws the marker alone over it.
class LiftDiagramPlot final : public QWidget {
 public:
  explicit LiftDiagramPlot(QWidget* parent);

  void SetMarker(std::optional<MarkerPlace> marker);
  std::optional<MarkerPlace> marker() const { return marker_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Scales the drawing's box to the widget, in the middle of it.
  void FitBox(QPainter& painter) const;
  const DrawnMarker& MarkerOf(MarkerPlace place);

  std::optional<MarkerPlace> marker_;
  QPixmap backdrop_;  // all but the marker, for backdrop_setting_ (-1: none drawn strongest)
  int backdrop_setting_ = -2;
  std::array<std::optional<DrawnMarker>, kFrameSlots> markers_;  // by slot
};

// A resizable window of its own, titled LiftDiagramTitle() in the program's words, that opens
// beside `beside`, right or left of it (narrower where the screen has not the room), where the
// window system lets a program place its windows (it is not a dialog of it, which window
// managers put over it). Keys pressed in it act on the animation through
// `input` as on the drawing surface, but for F2, which closes it; in its table the arrows, Home and
// End move through the table, and only Escape and the characters the animation acts on pass on. The
// pointer over it steers nothing. Closing it hides it.
//
// MarkAt() moves the marker; the diagram and the marker's caption are redrawn at most once a
// frame of the screen, after the caller has gone back to the event loop: never while it waits.
class LiftDiagramWindow final : public QWidget {
 public:
  LiftDiagramWindow(const QWidget& beside, SurfaceInput& input);

  // Opens the window beside the animation's, or raises it.
  void Open();

  // Where the picture on screen stands.
  void MarkAt(MarkerPlace place);
  // The place the diagram shows now (after the last redraw).
  std::optional<MarkerPlace> shown_marker() const { return plot_->marker(); }
  // The marker's place in words, as the caption under the diagram says it.
  std::string caption() const;

  // What the animation has told of its state, as the diagram's accessible description.
  void Describe(const std::string& sentence);

  LiftDiagramPlot& plot() { return *plot_; }
  QTableWidget& table() { return *table_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Redraw();
  std::optional<QPoint> PlaceBeside();

  const QWidget& beside_;
  SurfaceInput& input_;
  LiftDiagramPlot* plot_;  // owned by Qt's parent chain
  QLabel* caption_;        // the same
  QTableWidget* table_;    // the same
  std::array<QString, kFrameSlots> marker_words_;  // MarkerInWords() by slot, once asked
  std::optional<MarkerPlace> pending_;
  QTimer redraw_;
};

}  // namespace valvetrain
