// A frame picture widened to the 32-bit pixels that windows paint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frames/frame_picture.h"

namespace valvetrain {

// Opaque black and white, alike in both ways a window reads a 32-bit pixel: as the number
// 0xAARRGGBB, and as the bytes R, G, B, A in memory on a little-endian machine.
inline constexpr std::uint32_t kBlackPixel = 0xFF000000;
inline constexpr std::uint32_t kWhitePixel = 0xFFFFFFFF;

// Writes `picture` at `scale` (1 or more) pixels a side for each of its pixels, every picture
// pixel one uniform scale x scale block: (200 * scale) x (400 * scale) pixels, the top-left one
// at `target`, each row `stride` pixels after the one above it. Nothing else is written.
void WidenPicture(const FramePicture& picture, int scale, std::uint32_t* target,
                  std::ptrdiff_t stride);

// The same into `pixels`, resized to hold the widened picture alone, its rows end to end.
void WidenPicture(const FramePicture& picture, int scale, std::vector<std::uint32_t>& pixels);

}  // namespace valvetrain
