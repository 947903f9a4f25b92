// Our animated GIF against gifsicle -O3 of the same frames, for `make bench`.
#pragma once

#include <string>

namespace valvetrain {

struct GifComparison {
  double ours_bytes = 0;
  double gifsicle_bytes = 0;  // -1 when gifsicle could not be run
  double write_ms = 0;        // valvetrain-frames' own export of our file, drawing included
};

// For lift setting `setting` (0..2, or kAllSettings) at the default delay: our file, and what
// `gifsicle -O3` makes of a plain GIF of the same frames. Scratch files go to `folder`.
GifComparison CompareGif(int setting, const std::string& folder);

}  // namespace valvetrain
