// The drawing surface as assistive technology sees it (AT-SPI on Linux): an animation named
// SurfaceName(), the state in words as its description, and what the keys do as its help, all
// in the program's words (controller/state_words.h).
#pragma once

namespace valvetrain {

// Has Qt make Picture1's accessibility interface this way; once is enough, more calls do
// nothing. Qt asks only while assistive technology is listening.
void InstallSurfaceAccessibility();

}  // namespace valvetrain
