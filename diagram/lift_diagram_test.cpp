#include "diagram/lift_diagram.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frames/frame_slots.h"
#include "frames/stored_frames.h"
#include "frames/valve_train.h"

namespace valvetrain {
namespace {

// How far the valve stands open in a picture, read off the picture itself: the valve head's
// bottom side is the lowest black pixel on the valve's axis, in row 362 when it is closed.
std::optional<int> LiftShownIn(const FramePicture& picture) {
  constexpr int kAxis = kValveAxisTimesTwo / 2;
  constexpr int kClosedBottomRow = 362;
  for (int y = FramePicture::kHeight - 1; y >= 0; --y) {
    if (picture.IsBlack(kAxis, y)) return y - kClosedBottomRow;
  }
  return std::nullopt;
}

TEST(LiftDiagramTest, EachPointIsTheLiftItsPictureShows) {
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    const int setting = LiftSettingOf(slot), phase = PhaseOf(slot);
    SCOPED_TRACE(testing::Message()
                 << "slot " << slot << ": setting " << setting << ", phase " << phase);
    const std::optional<FramePicture> picture = DecodeBmp(kStoredFrames[slot], kBmpFileSize);
    ASSERT_TRUE(picture.has_value());
    const LiftPoint point = LiftCurve(setting)[static_cast<size_t>(phase)];
    EXPECT_EQ(point.degrees, 20 * phase);
    EXPECT_EQ(std::optional<int>(point.lift), LiftShownIn(*picture));
  }
}

TEST(LiftDiagramTest, EachCurveClosesTheTurnAndTheScaleHoldsEveryLargestLift) {
  const int largest[] = {22, 11, 3};
  for (int setting = 0; setting < kLiftSettings; ++setting) {
    SCOPED_TRACE(testing::Message() << "setting " << setting);
    const std::vector<LiftPoint> curve = LiftCurve(setting);
    ASSERT_EQ(curve.size(), 19u);
    EXPECT_EQ(curve.back().degrees, 360);
    EXPECT_EQ(curve.back().lift, curve.front().lift);
    EXPECT_EQ(LargestLift(setting), largest[setting]);
    for (int phase = 6; phase < kPhases; ++phase) {
      EXPECT_EQ(curve[static_cast<size_t>(phase)].lift, 0)
          << "the valve is closed in phase " << phase;
    }
  }
  EXPECT_EQ(LiftTicks(), (std::vector<int>{0, 3, 11, 22}));
}

TEST(LiftDiagramTest, TheAngleGrowsToTheRightAndTheLiftUpwards) {
  const struct {
    LiftPoint point;
    double x, y;
  } cases[] = {
      {{0, 0}, 0, 200},
      {{360, 22}, 400, 0},
      {{180, 11}, 200, 100},
      {{90, 3}, 100, 200 - 200 * 3 / 22.0},
  };
  for (const auto& c : cases) {
    const PlotPosition at = PlotAt(c.point, 400, 200);
    EXPECT_DOUBLE_EQ(at.x, c.x) << c.point.degrees << " degrees, lift " << c.point.lift;
    EXPECT_DOUBLE_EQ(at.y, c.y) << c.point.degrees << " degrees, lift " << c.point.lift;
  }
}

TEST(LiftDiagramTest, NamesTheDiagramItsAxesAndEachCurve) {
  EXPECT_EQ(LiftDiagramTitle(EnglishWords()), "Lift diagram");
  EXPECT_EQ(AngleAxisName(EnglishWords()), "Cam angle in degrees");
  EXPECT_EQ(LiftAxisName(EnglishWords()), "Valve lift in pixels");
  EXPECT_EQ(CurveName(0, EnglishWords()), "Lift setting 1 of 3, largest lift: opens 22 pixels");
  EXPECT_EQ(CurveName(1, EnglishWords()), "Lift setting 2 of 3, middle lift: opens 11 pixels");
  EXPECT_EQ(CurveName(2, EnglishWords()), "Lift setting 3 of 3, smallest lift: opens 3 pixels");
}

TEST(LiftDiagramTest, WhereTheCamStandsInWords) {
  const struct {
    int setting, phase;
    const char* step;
    const char* marker;
  } cases[] = {
      {0, 3, "Cam at 60 degrees, valve open 22 of 22 pixels.",
       "Cam at 60 degrees, valve open 22 of 22 pixels. Lift setting 1 of 3, largest lift."},
      {1, 1, "Cam at 20 degrees, valve open 8 of 11 pixels.",
       "Cam at 20 degrees, valve open 8 of 11 pixels. Lift setting 2 of 3, middle lift."},
      {2, 0, "Cam at 0 degrees, valve open 1 of 3 pixels.",
       "Cam at 0 degrees, valve open 1 of 3 pixels. Lift setting 3 of 3, smallest lift."},
      {2, 6, "Cam at 120 degrees, valve closed.",
       "Cam at 120 degrees, valve closed. Lift setting 3 of 3, smallest lift."},
      {0, 17, "Cam at 340 degrees, valve closed.",
       "Cam at 340 degrees, valve closed. Lift setting 1 of 3, largest lift."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << ", phase " << c.phase);
    EXPECT_EQ(CamAndValveInWords(c.setting, c.phase, EnglishWords()), c.step);
    EXPECT_EQ(MarkerInWords(c.setting, c.phase, EnglishWords()), c.marker);
  }
}

// The table says what the curves say, a row a point, the turn closed by 360 degrees.
TEST(LiftDiagramTest, TheTableHoldsEveryPointOfEveryCurve) {
  const LiftTable table = LiftTableOf(EnglishWords());
  EXPECT_EQ(table.headings, (std::vector<std::string>{"Cam angle in degrees", "Lift setting 1",
                                                      "Lift setting 2", "Lift setting 3"}));
  ASSERT_EQ(table.rows.size(), static_cast<size_t>(kPhases) + 1);
  for (size_t point = 0; point < table.rows.size(); ++point) {
    SCOPED_TRACE(testing::Message() << "row " << point);
    ASSERT_EQ(table.rows[point].size(), 4u);
    EXPECT_EQ(table.rows[point][0], 20 * static_cast<int>(point));
    for (int setting = 0; setting < kLiftSettings; ++setting) {
      EXPECT_EQ(table.rows[point][static_cast<size_t>(setting) + 1],
                LiftCurve(setting)[point].lift);
    }
  }
  // 360 degrees is 0 again.
  std::vector<int> closing = table.rows.front();
  closing[0] = 360;
  EXPECT_EQ(table.rows.back(), closing);
}

}  // namespace
}  // namespace valvetrain
