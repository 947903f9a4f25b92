// The lift diagram laid out for drawing: every line, curve and word with its place in a box of
// kDrawingWidth x kDrawingHeight units, x growing to the right and y downwards, whatever the
// language's writing direction. A window scales the box to its size and draws it as it stands;
// the exporter writes it as SVG. The same layout, the same words, everywhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagram/lift_diagram.h"
#include "words/words.h"

namespace valvetrain {

inline constexpr double kDrawingWidth = 480;
inline constexpr double kDrawingHeight = 330;

enum class Ink { kBlack, kGrid };  // the grid a light grey

struct Stroke {
  Ink ink = Ink::kBlack;
  double width = 1;
  std::vector<double> dashes;  // drawn, gap, drawn, ...; empty: solid
};

struct DrawnLine {
  double x1, y1, x2, y2;
  Stroke stroke;
};

enum class Anchor { kStart, kMiddle, kEnd };  // which point of the text stands at x

struct DrawnText {
  double x, y;  // y: the baseline
  Anchor anchor;
  std::string text;
  double size = 11;
  bool bold = false;
  bool upright = false;  // turned a quarter anticlockwise about (x, y), read bottom to top
};

// One setting's curve through its points, each point marked with a dot of `dot_radius`.
struct DrawnCurve {
  int setting;
  std::vector<PlotPosition> points;
  Stroke stroke;
  double dot_radius;
};

// Where the picture on screen stands: a line across the plot at the cam's angle and a ring on
// the current setting's curve.
struct DrawnMarker {
  double x, y;
  double top, bottom;  // the plot's, for the line
  Stroke line;
  double radius;  // the ring's, filled white
  double ring_width;
};

struct MarkerPlace {
  int setting;  // 0..2
  int phase;    // 0..17
  friend bool operator==(const MarkerPlace&, const MarkerPlace&) = default;
};

struct LiftDrawing {
  std::string title;               // LiftDiagramTitle()
  std::string description;         // the curves' names, apart by "; "
  std::string marker_words;        // MarkerInWords() of the marker, or empty
  std::vector<DrawnLine> lines;    // grid, axes and their ticks, the legend's samples
  std::vector<DrawnText> texts;    // title, tick labels, axis names, the curves' names
  std::vector<DrawnCurve> curves;  // by setting; the marker's setting drawn strongest
  std::optional<DrawnMarker> marker;
};

// The diagram in the language of `words`: the title; the cam angle from 0 to 360 degrees to the
// right, a tick each 90; the valve lift upwards, a tick at 0 and at each setting's largest
// lift; one curve per lift setting, each drawn its own way (solid, dashed, dotted) so that the
// three stay apart in black and white, and named below the axes. With a marker, the curve of
// its setting is drawn strongest and the others lighter; without one (a handout), the first a
// little heavier than the other two.
LiftDrawing LayOutLiftDiagram(std::optional<MarkerPlace> marker = std::nullopt,
                              const Words& words = ProgramWords());

}  // namespace valvetrain
