#include "diagram/lift_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "frames/frame_slots.h"

namespace valvetrain {
namespace {

bool InsideTheBox(double x, double y) {
  return x >= 0 && x <= kDrawingWidth && y >= 0 && y <= kDrawingHeight;
}

TEST(LiftDrawingTest, EverythingLiesInTheBoxAndTheCurvesFollowTheModel) {
  const LiftDrawing drawing = LayOutLiftDiagram(std::nullopt, EnglishWords());
  EXPECT_EQ(drawing.title, "Lift diagram");
  EXPECT_FALSE(drawing.marker.has_value());
  EXPECT_EQ(drawing.marker_words, "");
  for (const DrawnLine& line : drawing.lines) {
    EXPECT_TRUE(InsideTheBox(line.x1, line.y1) && InsideTheBox(line.x2, line.y2));
  }
  for (const DrawnText& text : drawing.texts) {
    EXPECT_TRUE(InsideTheBox(text.x, text.y)) << text.text;
    EXPECT_FALSE(text.text.empty());
  }
  ASSERT_EQ(drawing.curves.size(), 3u);
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    SCOPED_TRACE(testing::Message() << "setting " << setting);
    const DrawnCurve& curve = drawing.curves[static_cast<size_t>(setting)];
    EXPECT_EQ(curve.setting, setting);
    ASSERT_EQ(curve.points.size(), 19u);
    // One scale for all: the same lift stands at the same height in every curve, the angle
    // grows to the right at an even step.
    const double closed = drawing.curves[0].points[9].y;  // the valve closed at 180 degrees
    for (int phase = 0; phase <= kPhases; ++phase) {
      const LiftPoint point = LiftCurve(setting)[static_cast<size_t>(phase)];
      const PlotPosition at = curve.points[static_cast<size_t>(phase)];
      EXPECT_DOUBLE_EQ(at.x, drawing.curves[0].points[static_cast<size_t>(phase)].x);
      EXPECT_DOUBLE_EQ(at.y, closed - point.lift * 8.0);
      if (phase > 0) {
        EXPECT_GT(at.x, curve.points[static_cast<size_t>(phase - 1)].x);
      }
    }
    // Each name appears once, below the plot.
    const std::string name = CurveName(setting, EnglishWords());
    EXPECT_EQ(std::count_if(drawing.texts.begin(), drawing.texts.end(),
                            [&](const DrawnText& text) { return text.text == name; }),
              1);
  }
  EXPECT_EQ(drawing.curves[1].stroke.dashes.empty(), false) << "the curves stay apart";
  EXPECT_NE(drawing.curves[1].stroke.dashes, drawing.curves[2].stroke.dashes);
}

// The marker stands on its setting's curve at its phase, with the plot's full height for its
// line; that curve is drawn strongest, and the words say where the marker stands.
TEST(LiftDrawingTest, TheMarkerStandsOnTheCurrentCurve) {
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    for (int phase : {0, 3, 9, 17}) {
      SCOPED_TRACE(testing::Message() << "setting " << setting << ", phase " << phase);
      const LiftDrawing drawing = LayOutLiftDiagram(MarkerPlace{setting, phase}, EnglishWords());
      ASSERT_TRUE(drawing.marker.has_value());
      const PlotPosition on_curve =
          drawing.curves[static_cast<size_t>(setting)].points[static_cast<size_t>(phase)];
      EXPECT_DOUBLE_EQ(drawing.marker->x, on_curve.x);
      EXPECT_DOUBLE_EQ(drawing.marker->y, on_curve.y);
      EXPECT_LT(drawing.marker->top, drawing.marker->y + 0.001);
      EXPECT_GT(drawing.marker->bottom, drawing.marker->y - 0.001);
      for (const DrawnCurve& curve : drawing.curves) {
        if (curve.setting != setting) {
          EXPECT_GT(drawing.curves[static_cast<size_t>(setting)].stroke.width, curve.stroke.width);
        }
      }
      EXPECT_EQ(drawing.marker_words, MarkerInWords(setting, phase, EnglishWords()));
    }
  }
}

}  // namespace
}  // namespace valvetrain
