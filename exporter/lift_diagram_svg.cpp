#include "exporter/lift_diagram_svg.h"

#include <cstdio>
#include <string_view>

#include "diagram/lift_diagram.h"
#include "frames/frame_slots.h"

namespace valvetrain {
namespace {

constexpr int kWidth = 480, kHeight = 330;
// The plot area.
constexpr double kLeft = 64, kTop = 48, kPlotWidth = 392, kPlotHeight = 176;
constexpr double kBottom = kTop + kPlotHeight;

struct CurveStyle {
  const char* width;
  const char* dashes;  // "" for a solid line
};
constexpr CurveStyle kCurveStyles[kLiftSettings] = {{"2.5", ""}, {"2", "7 4"}, {"2", "2 3"}};

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string Text(double x, double y, const char* anchor, std::string_view words,
                 std::string_view more = "") {
  return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + anchor + "\"" +
         std::string(more) + ">" + Escaped(words) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, std::string_view style) {
  return "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) +
         "\" y2=\"" + Number(y2) + "\" " + std::string(style) + "/>\n";
}

std::string Stroke(const CurveStyle& style) {
  std::string stroke = "stroke=\"black\" stroke-width=\"" + std::string(style.width) + "\"";
  if (*style.dashes != '\0') stroke += " stroke-dasharray=\"" + std::string(style.dashes) + "\"";
  return stroke;
}

}  // namespace

std::string LiftDiagramSvg(const Words& words) {
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      Number(kWidth) + "\" height=\"" + Number(kHeight) + "\" viewBox=\"0 0 " + Number(kWidth) +
      " " + Number(kHeight) + "\" role=\"img\" font-family=\"sans-serif\" font-size=\"11\">\n";
  svg += "<title>" + Escaped(LiftDiagramTitle(words)) + "</title>\n<desc>";
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    svg += (setting > 0 ? "; " : "") + Escaped(CurveName(setting, words));
  }
  svg += "</desc>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += Text(kWidth / 2.0, 26, "middle", LiftDiagramTitle(words),
              " font-size=\"16\" font-weight=\"bold\"");

  // The grid and the axes, then their ticks and names.
  const std::string grid = "stroke=\"#c0c0c0\" stroke-width=\"0.5\"";
  const std::string axis = "stroke=\"black\" stroke-width=\"1\"";
  for (int degrees = 0; degrees <= kDegreesPerTurn; degrees += kAngleTickStep) {
    const double x = kLeft + PlotAt({degrees, 0}, kPlotWidth, kPlotHeight).x;
    svg += Line(x, kTop, x, kBottom, grid);
    svg += Line(x, kBottom, x, kBottom + 5, axis);
    svg += Text(x, kBottom + 18, "middle", std::to_string(degrees));
  }
  for (int lift : LiftTicks()) {
    const double y = kTop + PlotAt({0, lift}, kPlotWidth, kPlotHeight).y;
    svg += Line(kLeft, y, kLeft + kPlotWidth, y, grid);
    svg += Line(kLeft - 5, y, kLeft, y, axis);
    svg += Text(kLeft - 8, y + 4, "end", std::to_string(lift));
  }
  svg += Line(kLeft, kBottom, kLeft + kPlotWidth, kBottom, axis);
  svg += Line(kLeft, kTop, kLeft, kBottom, axis);
  svg += Text(kLeft + kPlotWidth / 2, kBottom + 36, "middle", AngleAxisName(words));
  const std::string centre = Number(18) + " " + Number(kTop + kPlotHeight / 2);
  svg += Text(18, kTop + kPlotHeight / 2, "middle", LiftAxisName(words),
              " transform=\"rotate(-90 " + centre + ")\"");

  // The curves, each with its points marked, and their names below.
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    const CurveStyle& style = kCurveStyles[setting];
    std::string points;
    std::string dots;
    for (const LiftPoint& point : LiftCurve(setting)) {
      const PlotPosition at = PlotAt(point, kPlotWidth, kPlotHeight);
      const std::string x = Number(kLeft + at.x), y = Number(kTop + at.y);
      points += (points.empty() ? "" : " ") + x + "," + y;
      dots += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"2\"/>";
    }
    svg += "<polyline data-setting=\"" + std::to_string(setting) + "\" points=\"" + points +
           "\" fill=\"none\" " + Stroke(style) + " stroke-linejoin=\"round\"/>\n";
    svg += "<g fill=\"black\">" + dots + "</g>\n";
    const double y = kBottom + 58 + 16 * setting;
    svg += Line(kLeft, y - 4, kLeft + 36, y - 4, Stroke(style));
    svg += Text(kLeft + 44, y, "start", CurveName(setting, words));
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace valvetrain
