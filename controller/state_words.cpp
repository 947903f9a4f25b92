#include "controller/state_words.h"

#include <iterator>
#include <utility>

#include "controller/pass_rules.h"
#include "diagram/lift_diagram.h"
#include "frames/frame_slots.h"
#include "words/message_format.h"

namespace valvetrain {
namespace {

struct Band {
  float lowest_k;          // the band holds k from here up to the band before it
  unsigned long pictures;  // about so many a second; 0: as fast as the screen shows
  int rest_passes;
};

// From the slowest down; the last band takes every k below the one before it.
constexpr Band kBands[] = {
    {700'000, 1, 1}, {350'000, 2, 1},  {175'000, 4, 2}, {90'000, 8, 4},
    {45'000, 15, 8}, {22'000, 30, 15}, {0, 0, 30},
};

const Band& BandOf(SpeedBand band) { return kBands[static_cast<int>(band)]; }

bool Running(const ControllerState& state) {
  return state.n == kRunning || state.n == kRunForwardRequest || state.n == kRunBackwardRequest;
}

bool Backward(const ControllerState& state) {
  return state.n == kRunBackwardRequest || (state.n == kRunning && state.m == 1);
}

// The sentence for a cam that stands still.
std::string StoppedPattern(bool manual, const Words& words) {
  if (manual) {
    return words.Translate(
        // TRANSLATORS: what a screen reader says of the animation in manual mode while the cam
        // stands still. %1$d is the lift setting (1, 2 or 3), %2$d how many there are (3), %3$s
        // the valve's lift at that setting ("largest lift", "middle lift" or "smallest lift").
        "Manual mode, lift setting %1$d of %2$d, %3$s, stopped: move the pointer down to step "
        "forward, up to step back.");
  }
  // TRANSLATORS: what a screen reader says of the animation while the cam stands still. %1$d
  // is the lift setting (1, 2 or 3), %2$d how many there are (3), %3$s the valve's lift at
  // that setting ("largest lift", "middle lift" or "smallest lift").
  return words.Translate("Lift setting %1$d of %2$d, %3$s, stopped.");
}

// The sentence for a cam that turns as fast as the screen shows pictures.
std::string FastestPattern(bool manual, bool backward, const Words& words) {
  if (manual && backward) {
    return words.Translate(
        // TRANSLATORS: what a screen reader says of the animation in manual mode while the cam
        // turns backward as fast as the screen shows pictures. %1$d is the lift setting (1, 2 or
        // 3), %2$d how many there are (3), %3$s the valve's lift at that setting.
        "Manual mode, lift setting %1$d of %2$d, %3$s, running backward, as fast as the screen "
        "shows: move the pointer down to step forward, up to step back.");
  }
  if (manual) {
    return words.Translate(
        // TRANSLATORS: what a screen reader says of the animation in manual mode while the cam
        // turns forward as fast as the screen shows pictures. %1$d is the lift setting (1, 2 or
        // 3), %2$d how many there are (3), %3$s the valve's lift at that setting.
        "Manual mode, lift setting %1$d of %2$d, %3$s, running forward, as fast as the screen "
        "shows: move the pointer down to step forward, up to step back.");
  }
  if (backward) {
    return words.Translate(
        // TRANSLATORS: what a screen reader says of the animation while the cam turns backward as
        // fast as the screen shows pictures. %1$d is the lift setting (1, 2 or 3), %2$d how many
        // there are (3), %3$s the valve's lift at that setting.
        "Lift setting %1$d of %2$d, %3$s, running backward, as fast as the screen shows.");
  }
  return words.Translate(
      // TRANSLATORS: what a screen reader says of the animation while the cam turns forward as
      // fast as the screen shows pictures. %1$d is the lift setting (1, 2 or 3), %2$d how many
      // there are (3), %3$s the valve's lift at that setting.
      "Lift setting %1$d of %2$d, %3$s, running forward, as fast as the screen shows.");
}

// The sentence for a cam that turns at about `pictures` pictures a second.
std::string PacedPattern(bool manual, bool backward, unsigned long pictures, const Words& words) {
  if (manual && backward) {
    return words.TranslatePlural(
        // TRANSLATORS: what a screen reader says of the animation in manual mode while the cam
        // turns backward. %1$d is the lift setting (1, 2 or 3), %2$d how many there are (3), %3$s
        // the valve's lift at that setting, %4$d about how many pictures the animation shows a
        // second (1, 2, 4, 8, 15 or 30).
        "Manual mode, lift setting %1$d of %2$d, %3$s, running backward, about %4$d picture a "
        "second: move the pointer down to step forward, up to step back.",
        "Manual mode, lift setting %1$d of %2$d, %3$s, running backward, about %4$d pictures a "
        "second: move the pointer down to step forward, up to step back.",
        pictures);
  }
  if (manual) {
    return words.TranslatePlural(
        // TRANSLATORS: what a screen reader says of the animation in manual mode while the cam
        // turns forward. %1$d is the lift setting (1, 2 or 3), %2$d how many there are (3), %3$s
        // the valve's lift at that setting, %4$d about how many pictures the animation shows a
        // second (1, 2, 4, 8, 15 or 30).
        "Manual mode, lift setting %1$d of %2$d, %3$s, running forward, about %4$d picture a "
        "second: move the pointer down to step forward, up to step back.",
        "Manual mode, lift setting %1$d of %2$d, %3$s, running forward, about %4$d pictures a "
        "second: move the pointer down to step forward, up to step back.",
        pictures);
  }
  if (backward) {
    return words.TranslatePlural(
        // TRANSLATORS: what a screen reader says of the animation while the cam turns backward.
        // %1$d is the lift setting (1, 2 or 3), %2$d how many there are (3), %3$s the valve's lift
        // at that setting, %4$d about how many pictures the animation shows a second (1, 2, 4, 8,
        // 15 or 30).
        "Lift setting %1$d of %2$d, %3$s, running backward, about %4$d picture a second.",
        "Lift setting %1$d of %2$d, %3$s, running backward, about %4$d pictures a second.",
        pictures);
  }
  return words.TranslatePlural(
      // TRANSLATORS: what a screen reader says of the animation while the cam turns forward. %1$d
      // is the lift setting (1, 2 or 3), %2$d how many there are (3), %3$s the valve's lift at
      // that setting, %4$d about how many pictures the animation shows a second (1, 2, 4, 8, 15
      // or 30).
      "Lift setting %1$d of %2$d, %3$s, running forward, about %4$d picture a second.",
      "Lift setting %1$d of %2$d, %3$s, running forward, about %4$d pictures a second.", pictures);
}

}  // namespace

SpeedBand SpeedBandOf(float k) {
  int band = 0;
  while (band + 1 < static_cast<int>(std::size(kBands)) && !(k >= kBands[band].lowest_k)) ++band;
  return static_cast<SpeedBand>(band);
}

std::string StateSentence(const ControllerState& state, SpeedBand band, const Words& words) {
  const bool manual = state.nm != kAutoMode;
  const unsigned long pictures = BandOf(band).pictures;
  std::string pattern;
  if (!Running(state)) {
    pattern = StoppedPattern(manual, words);
  } else if (pictures == 0) {
    pattern = FastestPattern(manual, Backward(state), words);
  } else {
    pattern = PacedPattern(manual, Backward(state), pictures, words);
  }
  const int setting = state.hl == 0 || state.hl == 1 ? state.hl + 1 : kLiftSettings;
  return FormatMessage(pattern, {Decimal(setting), Decimal(kLiftSettings),
                                 LiftInWords(state.hl, words), Decimal(pictures)});
}

std::string ControlsInWords(const Words& words) {
  return words.Translate(
      // TRANSLATORS: the help a screen reader reads for the animation, after the sentence that
      // tells its state. "plus", "minus", "full stop" and "slash" are the characters + - . / typed
      // on the keyboard; Space, Up, Down, Home and End are keys.
      "Escape or a double-click quits. Keys: plus runs forward, minus runs backward, full stop "
      "steps forward, slash steps back, Space changes the lift setting, Up and Down go faster "
      "and slower, Home fastest, End back to the start pace; a click turns manual mode on or "
      "off; where the pointer rests sets the speed.");
}

std::string FullDescription(const ControllerState& state, SpeedBand band, const Words& words) {
  return StateSentence(state, band, words) + " " + ControlsInWords(words);
}

std::string StartingSentence(const Words& words) {
  // TRANSLATORS: what a screen reader says of the animation while it starts.
  return words.Translate("Starting: loading the pictures.");
}

std::string SurfaceName(const Words& words) {
  // TRANSLATORS: the name a screen reader gives the drawing of the valve train.
  return words.Translate("Valve train animation");
}

std::optional<std::string> StateNarrator::Pass(const ControllerState& state) {
  const SpeedBand band = SpeedBandOf(state.k);
  passes_seen_ = band == seen_band_ ? passes_seen_ + 1 : 1;
  seen_band_ = band;
  if (!told_band_ || passes_seen_ >= BandOf(band).rest_passes) told_band_ = band;
  std::string state_sentence = StateSentence(state, *told_band_);
  const bool step = last_ && !Running(*last_) && !Running(state) && last_->nm == state.nm &&
                    last_->hl == state.hl && last_->l != state.l;
  last_ = state;
  if (!step && state_sentence == state_sentence_) return std::nullopt;
  std::string sentence = state_sentence;
  if (step) {
    sentence += ' ';
    const int slot = FrameSlot(state);
    sentence += CamAndValveInWords(LiftSettingOf(slot), PhaseOf(slot));
  }
  state_sentence_ = std::move(state_sentence);
  if (sentence == sentence_) return std::nullopt;
  sentence_ = sentence;
  return sentence;
}

}  // namespace valvetrain
