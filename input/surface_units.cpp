/*
 * Scales pixel positions into surface units, first taking off the border when they are measured
 * from the surface's own corner.
 */
#include "input/surface_units.h"

namespace valvetrain {

SurfacePoint ToSurfaceUnits(double px, double py) {
  return {static_cast<float>(px * kSurfaceWidthUnits / kSurfaceInnerWidth),
          static_cast<float>(py * kSurfaceHeightUnits / kSurfaceInnerHeight)};
}

SurfacePoint SurfaceUnitsAt(double x, double y) {
  return ToSurfaceUnits(x - kSurfaceBorder, y - kSurfaceBorder);
}

}  // namespace valvetrain
