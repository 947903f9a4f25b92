// The drawing surface Picture1: where it stands in the window Form1, and pointer positions in
// its own units.
#pragma once

#include "frames/frame_picture.h"

namespace valvetrain {

// Picture1 sits at (0, 0) of Form1's client area and spans its width. A 2-pixel sunken border
// surrounds the inner area, whose top-left corner shows the picture at its own size. The
// surface is taller than the window, which shows only the rows down to the picture's last:
// the bottom border is out of sight.
inline constexpr int kSurfaceBorder = 2;
inline constexpr int kClientWidth = kSurfaceBorder + FramePicture::kWidth + kSurfaceBorder;  // 204
inline constexpr int kClientHeight = kSurfaceBorder + FramePicture::kHeight;                 // 402
inline constexpr int kSurfaceWidth = kClientWidth;
inline constexpr int kSurfaceHeight = 768;
inline constexpr int kSurfaceInnerWidth = kSurfaceWidth - 2 * kSurfaceBorder;    // 200
inline constexpr int kSurfaceInnerHeight = kSurfaceHeight - 2 * kSurfaceBorder;  // 764

// The inner area is 14.882798 units wide and 29.84375 units high, with (0, 0) at its top-left
// pixel, X growing right and Y down.
struct SurfacePoint {
  float x = 0;
  float y = 0;
};

inline constexpr float kSurfaceWidthUnits = 14.882798f;
inline constexpr float kSurfaceHeightUnits = 29.84375f;

// A position (px, py) in pixels from the inner top-left corner, negative or beyond the area
// included, in surface units.
SurfacePoint ToSurfaceUnits(double px, double py);

// The same for a position in pixels from the surface's own top-left corner, its border
// included.
SurfacePoint SurfaceUnitsAt(double x, double y);

// Whether the surface's pixel (x, y) is on its visible part, inside the window.
constexpr bool OnVisibleSurface(int x, int y) {
  return x >= 0 && x < kClientWidth && y >= 0 && y < kClientHeight;
}

}  // namespace valvetrain
