// Animated GIF files of frame pictures.
#pragma once

#include <string>
#include <vector>

#include "frames/frame_picture.h"

namespace valvetrain {

enum class GifFrames {
  kChanges,  // each frame after the first holds only what changed since the one before
  kWhole,    // every frame is the whole picture: a plain GIF, as an optimizer takes it in
};

// The bytes of a GIF file, 200 x 400, that shows `pictures` in turn, each for `delay`
// hundredths of a second, and loops forever. Colour 0 is black and 1 white, as in the stored
// form, and every shown frame is its picture exactly.
//
// With kChanges, a frame after the first covers the smallest rectangle that holds every pixel
// that differs from the frame before, drawn over it (disposal: leave in place). Inside the
// rectangle, pixels that did not change are either repeated or left transparent (colour 2),
// whichever makes the frame's compressed data smaller. A frame identical to the one before is
// one transparent pixel.
std::string EncodeAnimatedGif(const std::vector<FramePicture>& pictures, int delay,
                              GifFrames frames = GifFrames::kChanges);

}  // namespace valvetrain
