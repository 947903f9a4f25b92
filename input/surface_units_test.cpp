/*
 * Checks both conversions from pixels to surface units, at the corners of the inner area and
 * beyond it, and pins the pixel sizes of the window and the inner area.
 */
#include "input/surface_units.h"

#include <gtest/gtest.h>

namespace valvetrain {
namespace {

TEST(SurfaceUnitsTest, PixelsToUnits) {
  // Vertically a unit is 764 / 29.84375 = 25.6 pixels, so 256 pixels give 10 units. Negative
  // positions are scaled in the same way, not clamped to the edge.
  const struct {
    double px, py;
    float x, y;
  } cases[] = {
      {0, 0, 0.0f, 0.0f},
      {199, 399, 14.80838f, 15.5859375f},
      {200, 764, 14.882798f, 29.84375f},
      {100, 256, 7.441399f, 10.0f},
      {-10, -25.6, -0.7441399f, -1.0f},
  };
  for (const auto& c : cases) {
    const SurfacePoint p = ToSurfaceUnits(c.px, c.py);
    EXPECT_FLOAT_EQ(p.x, c.x) << "(" << c.px << ", " << c.py << ")";
    EXPECT_FLOAT_EQ(p.y, c.y) << "(" << c.px << ", " << c.py << ")";
  }
  EXPECT_EQ(ToSurfaceUnits(199, 399).y, 15.5859375f) << "py / 25.6 is exact here";
}

// Positions in the surface's own pixels, border included, as toolkits report them.
TEST(SurfaceUnitsTest, SurfaceUnitsAtTheInnerCorners) {
  // With the border taken off, (201, 401) becomes (199, 399) and (0, 0) becomes (-2, -2), whose y
  // is -2 / 25.6 = -0.078125.
  const struct {
    double x, y;
    float ux, uy;
  } cases[] = {
      {2, 2, 0.0f, 0.0f},
      {201, 401, 14.80838f, 15.5859375f},
      {0, 0, -0.14882798f, -0.078125f},
  };
  for (const auto& c : cases) {
    const SurfacePoint p = SurfaceUnitsAt(c.x, c.y);
    EXPECT_FLOAT_EQ(p.x, c.ux) << c.x << ", " << c.y;
    EXPECT_FLOAT_EQ(p.y, c.uy) << c.x << ", " << c.y;
  }
}

TEST(SurfaceUnitsTest, TheWindowShowsTheBorderAndThePictureDownToItsLastRow) {
  EXPECT_EQ(kClientWidth, 204);
  EXPECT_EQ(kClientHeight, 402);
  EXPECT_EQ(kSurfaceInnerWidth, 200);
  EXPECT_EQ(kSurfaceInnerHeight, 764);
}

}  // namespace
}  // namespace valvetrain
