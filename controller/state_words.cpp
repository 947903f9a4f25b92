#include "controller/state_words.h"

#include <iterator>

namespace valvetrain {
namespace {

struct Band {
  float lowest_k;  // the band holds k from here up to the band before it
  const char* words;
  int rest_passes;
};

// From the slowest down; the last band takes every k below the one before it.
constexpr Band kBands[] = {
    {700'000, "about 1 picture a second", 1},  {350'000, "about 2 pictures a second", 1},
    {175'000, "about 4 pictures a second", 2}, {90'000, "about 8 pictures a second", 4},
    {45'000, "about 15 pictures a second", 8}, {22'000, "about 30 pictures a second", 15},
    {0, "as fast as the screen shows", 30},
};

const Band& BandOf(SpeedBand band) { return kBands[static_cast<int>(band)]; }

const char* LiftInWords(std::int32_t hl) {
  switch (hl) {
    case 0:
      return "1 of 3, largest lift";
    case 1:
      return "2 of 3, middle lift";
    default:
      return "3 of 3, smallest lift";
  }
}

bool Running(const ControllerState& state) {
  return state.n == kRunning || state.n == kRunForwardRequest || state.n == kRunBackwardRequest;
}

bool Backward(const ControllerState& state) {
  return state.n == kRunBackwardRequest || (state.n == kRunning && state.m == 1);
}

}  // namespace

SpeedBand SpeedBandOf(float k) {
  int band = 0;
  while (band + 1 < static_cast<int>(std::size(kBands)) && !(k >= kBands[band].lowest_k)) ++band;
  return static_cast<SpeedBand>(band);
}

std::string StateSentence(const ControllerState& state, SpeedBand band) {
  std::string sentence = state.nm != kAutoMode ? "Manual mode, lift setting " : "Lift setting ";
  sentence += LiftInWords(state.hl);
  if (Running(state)) {
    sentence += Backward(state) ? ", running backward, " : ", running forward, ";
    sentence += BandOf(band).words;
  } else {
    sentence += ", stopped";
  }
  if (state.nm != kAutoMode) sentence += ": move the pointer down to step forward, up to step back";
  return sentence + ".";
}

std::string ControlsInWords() {
  return "Escape or a double-click quits. Keys: plus runs forward, minus runs backward, full "
         "stop steps forward, slash steps back, Space changes the lift setting, Up and Down "
         "go faster and slower, Home fastest, End back to the start pace; a click turns manual "
         "mode on or off; where the pointer rests sets the speed.";
}

std::string FullDescription(const ControllerState& state, SpeedBand band) {
  return StateSentence(state, band) + " " + ControlsInWords();
}

std::optional<std::string> StateNarrator::Pass(const ControllerState& state) {
  const SpeedBand band = SpeedBandOf(state.k);
  passes_seen_ = band == seen_band_ ? passes_seen_ + 1 : 1;
  seen_band_ = band;
  if (!told_band_ || passes_seen_ >= BandOf(band).rest_passes) told_band_ = band;
  std::string sentence = StateSentence(state, *told_band_);
  if (sentence == sentence_) return std::nullopt;
  sentence_ = sentence;
  return sentence;
}

}  // namespace valvetrain
