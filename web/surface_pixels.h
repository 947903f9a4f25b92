// A frame picture in the form a canvas takes it.
#pragma once

#include <cstdint>
#include <vector>

#include "frames/frame_picture.h"

namespace valvetrain {

inline constexpr std::uint32_t kCanvasBlack = 0xFF000000;  // bytes R, G, B, A: 0, 0, 0, 255
inline constexpr std::uint32_t kCanvasWhite = 0xFFFFFFFF;

// Writes `picture` into `pixels` at `scale` (1 or more) device pixels a side for each of its
// pixels: (200 * scale) x (400 * scale) 32-bit pixels, rows top to bottom, each in memory as
// the bytes R, G, B, A on a little-endian machine. Every picture pixel becomes one uniform
// scale x scale block. `pixels` is resized to fit.
void ExpandPicture(const FramePicture& picture, int scale, std::vector<std::uint32_t>& pixels);

}  // namespace valvetrain
