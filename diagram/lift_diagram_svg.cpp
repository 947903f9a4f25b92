#include "diagram/lift_diagram_svg.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "words/message_format.h"

namespace valvetrain {
namespace {

// To two decimals at most, without trailing zeros: 12.5, 3, 0.25. (Whole hundredths in
// integers: printf's floating-point formatting would weigh more than the drawing in the page.)
std::string Number(double value) {
  const long long hundredths = std::llround(value * 100);
  const unsigned long long size = static_cast<unsigned long long>(std::llabs(hundredths));
  std::string number = hundredths < 0 ? "-" : "";
  number += std::to_string(size / 100);
  if (const unsigned long long fraction = size % 100; fraction != 0) {
    number += '.';
    number += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) number += static_cast<char>('0' + fraction % 10);
  }
  return number;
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

std::string StrokeAttributes(const Stroke& stroke) {
  std::string attributes = std::string("stroke=\"") +
                           (stroke.ink == Ink::kGrid ? "#c0c0c0" : "black") + "\" stroke-width=\"" +
                           Number(stroke.width) + "\"";
  if (!stroke.dashes.empty()) {
    attributes += " stroke-dasharray=\"";
    for (size_t i = 0; i < stroke.dashes.size(); ++i) {
      if (i > 0) attributes += ' ';
      attributes += Number(stroke.dashes[i]);
    }
    attributes += "\"";
  }
  return attributes;
}

std::string Line(const DrawnLine& line) {
  return "<line x1=\"" + Number(line.x1) + "\" y1=\"" + Number(line.y1) + "\" x2=\"" +
         Number(line.x2) + "\" y2=\"" + Number(line.y2) + "\" " + StrokeAttributes(line.stroke) +
         "/>\n";
}

std::string Text(const DrawnText& text) {
  static constexpr const char* kAnchors[] = {"start", "middle", "end"};
  const std::string x = Number(text.x), y = Number(text.y);
  std::string element = "<text x=\"" + x + "\" y=\"" + y + "\" text-anchor=\"" +
                        kAnchors[static_cast<int>(text.anchor)] + "\"";
  if (text.size != 11) element += " font-size=\"" + Number(text.size) + "\"";
  if (text.bold) element += " font-weight=\"bold\"";
  if (text.upright) element += " transform=\"rotate(-90 " + x + " " + y + ")\"";
  return element + ">" + Escaped(text.text) + "</text>\n";
}

std::string Curve(const DrawnCurve& curve) {
  std::string points;
  std::string dots;
  for (const PlotPosition& at : curve.points) {
    const std::string x = Number(at.x), y = Number(at.y);
    points += (points.empty() ? "" : " ") + x + "," + y;
    dots += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + Number(curve.dot_radius) + "\"/>";
  }
  return "<polyline data-setting=\"" + Decimal(static_cast<unsigned long>(curve.setting)) +
         "\" points=\"" + points + "\" fill=\"none\" " + StrokeAttributes(curve.stroke) +
         " stroke-linejoin=\"round\"/>\n<g fill=\"black\">" + dots + "</g>\n";
}

}  // namespace

std::string LiftDiagramSvg(const Words& words, std::optional<MarkerPlace> marker) {
  const LiftDrawing drawing = LayOutLiftDiagram(marker, words);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      Number(kDrawingWidth) + "\" height=\"" + Number(kDrawingHeight) + "\" viewBox=\"0 0 " +
      Number(kDrawingWidth) + " " + Number(kDrawingHeight) +
      "\" role=\"img\" font-family=\"sans-serif\" font-size=\"11\">\n";
  svg += "<title>" + Escaped(drawing.title) + "</title>\n<desc>" + Escaped(drawing.description) +
         "</desc>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (const DrawnLine& line : drawing.lines) svg += Line(line);
  for (const DrawnText& text : drawing.texts) svg += Text(text);
  for (const DrawnCurve& curve : drawing.curves) svg += Curve(curve);
  if (drawing.marker) {
    const DrawnMarker& at = *drawing.marker;
    svg += "<g id=\"lift-marker\">";
    svg += Line({at.x, at.top, at.x, at.bottom, at.line});
    svg += "<circle cx=\"" + Number(at.x) + "\" cy=\"" + Number(at.y) + "\" r=\"" +
           Number(at.radius) + "\" fill=\"white\" stroke=\"black\" stroke-width=\"" +
           Number(at.ring_width) + "\"/></g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace valvetrain
