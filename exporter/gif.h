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
// With kChanges, the first frame is the whole picture, interlaced or not, whichever is smaller.
// A frame after the first covers the smallest rectangle that holds every pixel that differs
// from the frame before, drawn over it (disposal: leave in place). Inside the rectangle, each
// pixel that did not change is either repeated or left transparent (colour 2): several ways of
// choosing (all one or the other, following runs, each stretch of unchanged pixels between
// changed ones repeated when all of one colour and transparent otherwise, following the
// compressor's strings, looking one string ahead from the most promising of those), each tried
// with rows in order and interlaced, and the frame keeps the one whose compressed data is
// smallest, as counted by a model of giflib's compressor (exporter/gif_size_model.h). A frame
// identical to the one before is one transparent pixel.
std::string EncodeAnimatedGif(const std::vector<FramePicture>& pictures, int delay,
                              GifFrames frames = GifFrames::kChanges);

}  // namespace valvetrain
