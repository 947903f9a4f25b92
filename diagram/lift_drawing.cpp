#include "diagram/lift_drawing.h"

#include <string>

#include "frames/frame_slots.h"
#include "words/message_format.h"

namespace valvetrain {
namespace {

// The plot area.
constexpr double kLeft = 64, kTop = 48, kPlotWidth = 392, kPlotHeight = 176;
constexpr double kBottom = kTop + kPlotHeight;

const std::vector<double> kCurveDashes[kLiftSettings] = {{}, {7, 4}, {2, 3}};
constexpr double kHandoutWidths[kLiftSettings] = {2.5, 2, 2};
constexpr double kCurrentWidth = 3.5, kOtherWidth = 1.25;

PlotPosition InBox(LiftPoint point) {
  const PlotPosition at = PlotAt(point, kPlotWidth, kPlotHeight);
  return {kLeft + at.x, kTop + at.y};
}

}  // namespace

LiftDrawing LayOutLiftDiagram(std::optional<MarkerPlace> marker, const Words& words) {
  LiftDrawing drawing;
  drawing.title = LiftDiagramTitle(words);
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    if (setting > 0) drawing.description += "; ";
    drawing.description += CurveName(setting, words);
  }
  drawing.texts.push_back({kDrawingWidth / 2, 26, Anchor::kMiddle, drawing.title, 16, true});

  // The grid and the axes, then their ticks and names.
  const Stroke grid{Ink::kGrid, 0.5, {}};
  const Stroke axis{Ink::kBlack, 1, {}};
  for (int degrees = 0; degrees <= kDegreesPerTurn; degrees += kAngleTickStep) {
    const double x = InBox({degrees, 0}).x;
    drawing.lines.push_back({x, kTop, x, kBottom, grid});
    drawing.lines.push_back({x, kBottom, x, kBottom + 5, axis});
    drawing.texts.push_back(
        {x, kBottom + 18, Anchor::kMiddle, Decimal(static_cast<unsigned long>(degrees))});
  }
  for (int lift : LiftTicks()) {
    const double y = InBox({0, lift}).y;
    drawing.lines.push_back({kLeft, y, kLeft + kPlotWidth, y, grid});
    drawing.lines.push_back({kLeft - 5, y, kLeft, y, axis});
    drawing.texts.push_back(
        {kLeft - 8, y + 4, Anchor::kEnd, Decimal(static_cast<unsigned long>(lift))});
  }
  drawing.lines.push_back({kLeft, kBottom, kLeft + kPlotWidth, kBottom, axis});
  drawing.lines.push_back({kLeft, kTop, kLeft, kBottom, axis});
  drawing.texts.push_back(
      {kLeft + kPlotWidth / 2, kBottom + 36, Anchor::kMiddle, AngleAxisName(words)});
  drawing.texts.push_back(
      {18, kTop + kPlotHeight / 2, Anchor::kMiddle, LiftAxisName(words), 11, false, true});

  // The curves, and their names below with a sample of each line.
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    double width = kHandoutWidths[setting];
    if (marker) width = marker->setting == setting ? kCurrentWidth : kOtherWidth;
    const Stroke stroke{Ink::kBlack, width, kCurveDashes[setting]};
    DrawnCurve curve{setting, {}, stroke, marker && marker->setting != setting ? 1.5 : 2.0};
    for (const LiftPoint& point : LiftCurve(setting)) curve.points.push_back(InBox(point));
    drawing.curves.push_back(curve);
    const double y = kBottom + 58 + 16 * setting;
    drawing.lines.push_back({kLeft, y - 4, kLeft + 36, y - 4, stroke});
    drawing.texts.push_back({kLeft + 44, y, Anchor::kStart, CurveName(setting, words), 11,
                             marker && marker->setting == setting});
  }

  if (marker) {
    const PlotPosition at = InBox(LiftAt(marker->setting, marker->phase));
    drawing.marker = DrawnMarker{at.x, at.y, kTop, kBottom, {Ink::kBlack, 1, {3, 3}}, 5, 2};
    drawing.marker_words = MarkerInWords(marker->setting, marker->phase, words);
  }
  return drawing;
}

}  // namespace valvetrain
