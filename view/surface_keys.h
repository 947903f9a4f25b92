// The keys that steer the animation, from whichever of the program's windows has the focus.
#pragma once

class QKeyEvent;

namespace valvetrain {

class SurfaceInput;

// Passes what `event` means for the animation on to `input` and says whether it meant
// anything: Escape; the speed keys Up, Down, Home and End (on the keypad too), whatever the
// modifiers; a key that types a character, as its first UTF-16 unit. Other keys that type
// nothing (Left, Right, function keys, bare modifiers, a dead key) pass nothing on.
bool PassKeyOn(const QKeyEvent& event, SurfaceInput& input);

// The same for a key of a widget that keeps the speed keys and the characters the animation
// does not act on for itself (a table's arrows and its search by typing): only Escape and
// the characters the animation acts on pass on.
bool PassAnimationCharacterOn(const QKeyEvent& event, SurfaceInput& input);

}  // namespace valvetrain
