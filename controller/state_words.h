// The controller state in words, for a person who cannot see the picture: what a screen reader
// says about the drawing surface, the same in every window that shows the animation.
#pragma once

#include <optional>
#include <string>

#include "controller/controller_state.h"
#include "words/words.h"

namespace valvetrain {

// The pace in pictures a second, one step of the pause being a microsecond: about 1, 2, 4, 8,
// 15 or 30, and from 22,000 steps down, more than a screen shows. A negative `k` (the pointer
// beyond the surface's top or left edge) is the fastest band.
enum class SpeedBand { k1, k2, k4, k8, k15, k30, kScreen };
SpeedBand SpeedBandOf(float k);

// One short sentence in the language of `words`, from the state as a pass leaves it (run code
// 0 or 1); in English:
//   "Lift setting 2 of 3, middle lift, running backward, about 8 pictures a second."
//   "Lift setting 1 of 3, largest lift, stopped."
//   "Manual mode, lift setting 3 of 3, smallest lift, stopped: move the pointer down to step
//    forward, up to step back."
// The speed is said only while the cam runs. A pending request reads as what the next pass
// makes of it: a run request as that run, a step request as stopped. Each kind of sentence is
// one message of the catalogs, its numbers and the lift's size filled into its placeholders,
// so that a translation orders its words as its language does.
std::string StateSentence(const ControllerState& state, SpeedBand band,
                          const Words& words = ProgramWords());

// The sentence, then how to stop and which keys do what.
std::string FullDescription(const ControllerState& state, SpeedBand band,
                            const Words& words = ProgramWords());

// How to stop and which keys do what, alone.
std::string ControlsInWords(const Words& words = ProgramWords());

// What the program is saying at start-up, before the first pass: "Starting: loading the
// pictures."
std::string StartingSentence(const Words& words = ProgramWords());

// The drawing surface's name for assistive technology, in both windows: "Valve train
// animation".
std::string SurfaceName(const Words& words = ProgramWords());

// Decides which changes are worth telling: the lift setting, running, stopped and the
// direction, the mode, and a new speed band once it has held for about half a second's passes
// at that pace (1 pass at 1 or 2 pictures a second, 2 at 4, 4 at 8, 8 at 15, 15 at 30, 30
// beyond), so that a pointer sweeping across the surface is not told band by band. The first
// pass tells its band at once. A running cam's phase is never told; a step of a cam that stood
// still before the pass and stands still after it (".", "*", "/", a step in manual mode) is
// told once, the state sentence followed by where the cam stands and how far the valve is
// open (CamAndValveInWords), and that stays the sentence until the next change.
class StateNarrator {
 public:
  // Called once a pass, after the pass rules. The new sentence when it differs from the one
  // told before, or nullopt.
  std::optional<std::string> Pass(const ControllerState& state);

  // The sentence told last; StartingSentence() in the program's words before the first pass.
  const std::string& sentence() const { return sentence_; }
  // The speed band told last, or the first pass's.
  SpeedBand band() const { return told_band_.value_or(SpeedBand::k1); }

 private:
  std::string sentence_ = StartingSentence();
  std::string state_sentence_;  // the state part of sentence_
  std::optional<ControllerState> last_;
  std::optional<SpeedBand> told_band_;
  SpeedBand seen_band_ = SpeedBand::k1;
  int passes_seen_ = 0;  // in a row, of seen_band_
};

}  // namespace valvetrain
