#include "diagram/lift_diagram_svg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/lift_diagram.h"
#include "frames/frame_slots.h"

namespace valvetrain {
namespace fs = std::filesystem;
namespace {

// Words that put every character XML gives a meaning to into every text.
class AwkwardWords final : public Words {
 public:
  std::string Translate(const char* message) const override {
    return std::string("<a & \"b\"> ") + message;
  }
  std::string TranslatePlural(const char* singular, const char* plural,
                              unsigned long n) const override {
    return Translate(n == 1 ? singular : plural);
  }
};

// What xmllint, the XML parser's own checker, says of `document`: "" when it is well-formed.
std::string XmlFaults(const std::string& document) {
  const fs::path file =
      fs::temp_directory_path() / ("valvetrain-diagram-" + std::to_string(getpid()) + ".svg");
  std::ofstream(file, std::ios::binary) << document;
  const fs::path faults = file.string() + ".faults";
  const std::string command =
      "xmllint --noout '" + file.string() + "' 2> '" + faults.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(faults);
  std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(file);
  fs::remove(faults);
  if (status != 0 && said.empty()) said = "xmllint failed: " + command;
  return said;
}

struct SvgPoint {
  double x, y;
};

// The points of the curve drawn for `setting`.
std::vector<SvgPoint> CurvePoints(const std::string& svg, int setting) {
  const std::regex polyline("<polyline data-setting=\"" + std::to_string(setting) +
                            "\" points=\"([^\"]*)\"");
  std::smatch match;
  if (!std::regex_search(svg, match, polyline)) return {};
  std::vector<SvgPoint> points;
  std::istringstream in(match[1].str());
  SvgPoint p;
  char comma;
  while (in >> p.x >> comma >> p.y) points.push_back(p);
  return points;
}

TEST(LiftDiagramSvgTest, IsWellFormedWhateverItsWords) {
  EXPECT_EQ(XmlFaults(LiftDiagramSvg(EnglishWords())), "");
  const std::string awkward = LiftDiagramSvg(AwkwardWords());
  EXPECT_EQ(XmlFaults(awkward), "");
  EXPECT_NE(awkward.find("&lt;a &amp; &quot;b&quot;&gt; Lift diagram"), std::string::npos);
}

// Each curve passes through its setting's points as the model gives them, the angle growing to
// the right and the lift upwards on one scale for all three.
TEST(LiftDiagramSvgTest, EachCurveIsItsSettingsPointsOnOneScale) {
  const std::string svg = LiftDiagramSvg(EnglishWords());
  // The scale, from setting 0's curve: its two ends for the angle, a closed phase (6) and the
  // phase of the largest lift (3) for the lift.
  const std::vector<SvgPoint> first = CurvePoints(svg, 0);
  ASSERT_EQ(first.size(), 19u);
  const std::vector<LiftPoint> model = LiftCurve(0);
  const double left = first[0].x;
  const double per_degree = (first[18].x - left) / 360;
  const double per_pixel = (first[6].y - first[3].y) / (model[3].lift - model[6].lift);
  const double bottom = first[6].y;  // phase 6: closed
  ASSERT_GT(per_degree, 0);
  ASSERT_GT(per_pixel, 0);
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    const std::vector<SvgPoint> drawn = CurvePoints(svg, setting);
    const std::vector<LiftPoint> points = LiftCurve(setting);
    ASSERT_EQ(drawn.size(), points.size()) << "setting " << setting;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(drawn[i].x, left + per_degree * points[i].degrees, 0.01)
          << "setting " << setting << ", point " << i;
      EXPECT_NEAR(drawn[i].y, bottom - per_pixel * points[i].lift, 0.01)
          << "setting " << setting << ", point " << i;
    }
  }
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    EXPECT_NE(svg.find(CurveName(setting, EnglishWords())), std::string::npos)
        << "setting " << setting << " is named";
  }
}

// With a marker: well-formed still, one marker group whose ring stands on its setting's curve
// at its phase, and no marker without one.
TEST(LiftDiagramSvgTest, TheMarkerStandsOnItsCurveAtItsPhase) {
  EXPECT_EQ(LiftDiagramSvg(EnglishWords()).find("lift-marker"), std::string::npos);
  for (const MarkerPlace place : {MarkerPlace{0, 3}, MarkerPlace{1, 9}, MarkerPlace{2, 0}}) {
    SCOPED_TRACE(testing::Message() << "setting " << place.setting << ", phase " << place.phase);
    const std::string svg = LiftDiagramSvg(EnglishWords(), place);
    EXPECT_EQ(XmlFaults(svg), "");
    const std::regex ring(
        "<g id=\"lift-marker\"><line x1=\"([^\"]*)\"[^>]*/>\\s*<circle cx=\"([^\"]*)\" "
        "cy=\"([^\"]*)\"");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(svg, match, ring));
    const SvgPoint on_curve = CurvePoints(svg, place.setting)[static_cast<size_t>(place.phase)];
    EXPECT_NEAR(std::stod(match[1].str()), on_curve.x, 0.01);
    EXPECT_NEAR(std::stod(match[2].str()), on_curve.x, 0.01);
    EXPECT_NEAR(std::stod(match[3].str()), on_curve.y, 0.01);
  }
}

TEST(LiftDiagramSvgTest, TheDocsDiagramIsCurrent) {
  std::ifstream in(fs::path(VALVETRAIN_SOURCE_DIR) / "docs" / "lift-diagram.svg", std::ios::binary);
  const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(committed == LiftDiagramSvg(EnglishWords()))
      << "the diagram changed: refresh the one docs/exporter.md shows with\n"
      << "  LANGUAGE=en build/bin/valvetrain-frames --lift-diagram docs/lift-diagram.svg";
}

}  // namespace
}  // namespace valvetrain
