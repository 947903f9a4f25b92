/*
 * Checks what a screen reader is told: first the sentence for a given state, then when
 * StateNarrator says one. The sentence tests run one table twice, in the program's own words and
 * through a Words that marks each message, so that untranslated text shows up. The narrator tests
 * use Narration, which applies the pass rules and then the narrator in each pass and collects what
 * is told. Its state, told band and count of resting passes carry over from one step of a test to
 * the next.
 */
#include "controller/state_words.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "controller/animation_controller.h"
#include "controller/pass_rules.h"
#include "diagram/lift_diagram.h"
#include "input/keyboard.h"
#include "input/pointer.h"

namespace valvetrain {
namespace {

// The narrator tests count on these values giving a forward run at lift setting 1 in the slowest
// band.
ControllerState Started() {
  ControllerState state;
  SetStartValues(state);
  return state;
}

struct SentenceCase {
  std::int32_t hl, n, m, nm;
  float k;
  const char* sentence;
};

// The speeds follow from kBands: 125'000 is below 175'000 but not below 90'000, so it reads as 8
// pictures; 16'156 and -35 are below 22'000 and read as fast as the screen shows. A request
// outweighs m: n = 3 with m = 1 reads as forward.
const SentenceCase kSentences[] = {
    {0, 1, 0, 0, 1'000'000,
     "Lift setting 1 of 3, largest lift, running forward, about 1 picture "
     "a second."},
    {1, 1, 1, 0, 125'000,
     "Lift setting 2 of 3, middle lift, running backward, about 8 pictures "
     "a second."},
    {2, 0, 0, 0, 0, "Lift setting 3 of 3, smallest lift, stopped."},
    {1, 1, 0, 0, 16'156,
     "Lift setting 2 of 3, middle lift, running forward, as fast as the "
     "screen shows."},
    {0, 1, 0, 0, 0,
     "Lift setting 1 of 3, largest lift, running forward, as fast as the screen "
     "shows."},
    {0, 1, 0, 0, -35,
     "Lift setting 1 of 3, largest lift, running forward, as fast as the screen "
     "shows."},
    {0, 1, 0, 0, 500'000,
     "Lift setting 1 of 3, largest lift, running forward, about 2 pictures a "
     "second."},
    {0, 1, 0, 0, 250'000,
     "Lift setting 1 of 3, largest lift, running forward, about 4 pictures a "
     "second."},
    {0, 1, 0, 0, 62'500,
     "Lift setting 1 of 3, largest lift, running forward, about 15 pictures "
     "a second."},
    {0, 1, 0, 0, 31'250,
     "Lift setting 1 of 3, largest lift, running forward, about 30 pictures "
     "a second."},
    // Requests, as the next pass takes them.
    {0, 3, 1, 0, 1'000'000,
     "Lift setting 1 of 3, largest lift, running forward, about 1 picture "
     "a second."},
    {0, -1, 0, 0, 1'000'000,
     "Lift setting 1 of 3, largest lift, running backward, about 1 "
     "picture a second."},
    {0, 2, 0, 0, 1'000'000, "Lift setting 1 of 3, largest lift, stopped."},
    {0, -2, 1, 0, 1'000'000, "Lift setting 1 of 3, largest lift, stopped."},
    // Manual mode says how to step.
    {2, 0, 0, 1, 80'000,
     "Manual mode, lift setting 3 of 3, smallest lift, stopped: move the "
     "pointer down to step forward, up to step back."},
    {0, 1, 1, 1, 80'000,
     "Manual mode, lift setting 1 of 3, largest lift, running backward, "
     "about 15 pictures a second: move the pointer down to step forward, up "
     "to step back."},
};

// The started state with the row's fields.
ControllerState StateOf(const SentenceCase& c) {
  ControllerState state = Started();
  state.hl = c.hl;
  state.n = c.n;
  state.m = c.m;
  state.nm = c.nm;
  state.k = c.k;
  return state;
}

TEST(StateWordsTest, SentenceForEachState) {
  for (const SentenceCase& c : kSentences) {
    const ControllerState state = StateOf(c);
    EXPECT_EQ(StateSentence(state, SpeedBandOf(c.k)), c.sentence)
        << "hl " << c.hl << ", n " << c.n << ", m " << c.m << ", nm " << c.nm << ", k " << c.k;
  }
}

// A language in which every message reads "⟦message⟧", and a counted one "⟦message|n=N⟧".
class MarkedWords final : public Words {
 public:
  std::string Translate(const char* message) const override {
    return std::string("⟦") + message + "⟧";
  }
  std::string TranslatePlural(const char* singular, const char* plural,
                              unsigned long n) const override {
    // The count goes in beside the message, so a test can see which n chose the form, apart from
    // the number filled into the text.
    return std::string("⟦") + (n == 1 ? singular : plural) + "|n=" + std::to_string(n) + "⟧";
  }
};

// Each sentence is one message, with the lift's size (a message of its own) and the numbers
// in its placeholders: no word of it is English glued around the translation.
TEST(StateWordsTest, EachSentenceIsOneTranslatedMessageWithItsPlaceholdersFilled) {
  const MarkedWords marked;
  for (const SentenceCase& c : kSentences) {
    const ControllerState state = StateOf(c);
    const std::string sentence = StateSentence(state, SpeedBandOf(c.k), marked);
    // The English sentence with the lift's size marked, and a count after the message.
    std::string english = c.sentence;
    // Each row names one lift, which is translated before it is filled in, so its marks stand
    // inside the outer pair: "⟦Lift setting 3 of 3, ⟦smallest lift⟧, stopped.⟧".
    for (const char* lift : {"largest lift", "middle lift", "smallest lift"}) {
      const std::size_t at = english.find(lift);
      if (at != std::string::npos)
        english.replace(at, std::string(lift).size(), std::string("⟦") + lift + "⟧");
    }
    std::string unmarked = sentence;
    const std::regex count(R"(\|n=(\d+)⟧$)");
    std::smatch found;
    std::string told_count;
    if (std::regex_search(unmarked, found, count)) {
      // `found` holds iterators into `unmarked`, so the count is copied out before the next
      // statement overwrites that string.
      told_count = found[1];
      unmarked = found.prefix().str() + "⟧";
    }
    EXPECT_EQ(unmarked, "⟦" + english + "⟧")
        << "hl " << c.hl << ", n " << c.n << ", m " << c.m << ", nm " << c.nm << ", k " << c.k;
    // Matches the singular and the plural, as "pictures" begins with "picture". Where the text
    // says 8, the n given to TranslatePlural must be 8 too; stopped and fastest sentences have no
    // count at all.
    const std::regex pictures(R"(about (\d+) picture)");
    std::smatch said;
    if (std::regex_search(english, said, pictures)) {
      EXPECT_EQ(told_count, said[1].str())
          << "the plural form chosen for the count: " << c.sentence;
    } else {
      EXPECT_EQ(told_count, "") << "no count in: " << c.sentence;
    }
  }
  EXPECT_EQ(StartingSentence(marked), "⟦Starting: loading the pictures.⟧");
  EXPECT_EQ(SurfaceName(marked), "⟦Valve train animation⟧");
  const std::string controls = ControlsInWords(marked);
  EXPECT_TRUE(controls.starts_with("⟦Escape") && controls.ends_with("speed.⟧")) << controls;
}

TEST(StateWordsTest, TheFullDescriptionSaysHowToStopAndWhatTheKeysDo) {
  const ControllerState state = Started();
  const std::string full = FullDescription(state, SpeedBandOf(state.k));
  // A backward search from position 0 can match only there, so this asks whether the description
  // begins with the sentence and the space that joins its two parts.
  EXPECT_EQ(full.rfind(StateSentence(state, SpeedBandOf(state.k)) + " ", 0), 0u) << full;
  for (const char* words : {"Escape or a double-click quits", "plus", "minus", "full stop", "slash",
                            "Space", "Up and Down", "Home", "End", "click"}) {
    EXPECT_NE(full.find(words), std::string::npos) << words << " missing from: " << full;
  }
}

// Runs passes as the loop does, the pass rules first.
struct Narration {
  ControllerState state = Started();
  StateNarrator narrator;
  std::vector<std::string> told;

  // The first pass takes a request stored before the call, and the later ones go on with n at 0 or
  // 1. As the rules run first, the narrator never sees a pending request here.
  void Passes(int count = 1) {
    for (int pass = 0; pass < count; ++pass) {
      ApplyPassRules(state);
      if (auto sentence = narrator.Pass(state)) told.push_back(*sentence);
    }
  }
};

TEST(StateNarratorTest, TellsEachChangeOnceAndNeverThePhase) {
  Narration run;
  EXPECT_EQ(run.narrator.sentence(), StartingSentence());
  run.Passes(40);  // the cam turns round twice
  ASSERT_EQ(run.told.size(), 1u) << "only the first pass tells";
  // The state has moved on since the first pass, but the sentence holds no phase, so the two still
  // compare equal.
  EXPECT_EQ(run.told[0], StateSentence(run.state, SpeedBand::k1));

  // The rows build on each other: the third stops the backward run the second began, and the
  // second click undoes the first.
  const struct {
    const char* input;
    void (*apply)(ControllerState&);
    const char* told;
  } steps[] = {
      {"Space", [](ControllerState& s) { TypeCharacter(s, ' '); },
       "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second."},
      {"-", [](ControllerState& s) { TypeCharacter(s, '-'); },
       "Lift setting 2 of 3, middle lift, running backward, about 1 picture a second."},
      {".", [](ControllerState& s) { TypeCharacter(s, '.'); },
       "Lift setting 2 of 3, middle lift, stopped."},
      {"click", [](ControllerState& s) { Click(s); },
       "Manual mode, lift setting 2 of 3, middle lift, stopped: move the pointer down to step "
       "forward, up to step back."},
      {"click", [](ControllerState& s) { Click(s); }, "Lift setting 2 of 3, middle lift, stopped."},
      {"+", [](ControllerState& s) { TypeCharacter(s, '+'); },
       "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second."},
  };
  for (const auto& step : steps) {
    run.told.clear();
    step.apply(run.state);
    run.Passes(5);
    EXPECT_EQ(run.told, std::vector<std::string>{step.told}) << "after " << step.input;
    EXPECT_EQ(run.narrator.sentence(), step.told);
  }
}

// A step of a cam that stood still tells where it now stands, once; a stop, a new lift setting
// or a new mode tells the state alone, and a running cam never its phase.
TEST(StateNarratorTest, EachStepOfAStoppedCamTellsTheAngleAndTheLift) {
  Narration run;
  run.Passes();
  TypeCharacter(run.state, '.');  // stops the start-up run in place: not a step
  run.Passes();
  // Read after the stopping pass, so the rows below count from wherever the cam came to rest.
  const int phase = run.state.l;
  ASSERT_EQ(run.narrator.sentence(), "Lift setting 1 of 3, largest lift, stopped.");
  // This and `manual` end in the space the narrator puts before the cam's position; rows that
  // leave the phase alone drop it below.
  const std::string stopped = "Lift setting 1 of 3, largest lift, stopped. ";
  const std::string manual =
      "Manual mode, lift setting 1 of 3, largest lift, stopped: move the pointer down to step "
      "forward, up to step back. ";
  const struct {
    const char* input;
    void (*apply)(ControllerState&);
    int phase_step;    // how far the phase moves, forward
    std::string told;  // "" when nothing is
  } steps[] = {
      {".", [](ControllerState& s) { TypeCharacter(s, '.'); }, 1, stopped},
      {"*", [](ControllerState& s) { TypeCharacter(s, '*'); }, 1, stopped},
      {"/", [](ControllerState& s) { TypeCharacter(s, '/'); }, -1, stopped},
      {"nothing", [](ControllerState&) {}, 0, ""},
      {"click", [](ControllerState& s) { Click(s); }, 0, manual},
      {"a move down", [](ControllerState& s) { Move(s, 3.0f, s.yyy + 2); }, 1, manual},
      {"a move up", [](ControllerState& s) { Move(s, 3.0f, s.yyy - 2); }, -1, manual},
      {"click", [](ControllerState& s) { Click(s); }, 0, stopped},
      {"Space", [](ControllerState& s) { TypeCharacter(s, ' '); }, 0,
       "Lift setting 2 of 3, middle lift, stopped. "},
  };
  int expected_phase = phase;
  for (const auto& step : steps) {
    run.told.clear();
    const int setting = run.state.hl;
    step.apply(run.state);
    // The first pass takes the step and leaves n at 0, so the other two must neither move the cam
    // nor tell anything.
    run.Passes(3);
    // Adding kPhases keeps the remainder from going negative: a step back from 0 gives (0 - 1 +
    // 18) % 18 = 17.
    expected_phase = (expected_phase + step.phase_step + kPhases) % kPhases;
    EXPECT_EQ(run.state.l, expected_phase) << step.input;
    if (step.told.empty()) {
      // The message is built only when the expectation fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(run.told.empty()) << "after " << step.input << ": " << run.told.front();
      continue;
    }
    ASSERT_EQ(run.told.size(), 1u) << "after " << step.input;
    // A step adds where the cam now stands; the rest tell the state alone.
    const std::string expected = step.phase_step != 0
                                     ? step.told + CamAndValveInWords(setting, expected_phase)
                                     : step.told.substr(0, step.told.size() - 1);
    EXPECT_EQ(run.told[0], expected) << "after " << step.input;
  }

  // Running again (at the pace the manual-mode moves left): the phase is no longer told.
  TypeCharacter(run.state, '+');
  run.told.clear();
  // Passes of a stopped cam count towards a band too. From the last move on, three rows of three
  // passes make nine, more than the eight the 15-picture band needs, so the first running pass
  // tells that pace and no second sentence follows.
  run.Passes(40);
  EXPECT_EQ(run.told, std::vector<std::string>{"Lift setting 2 of 3, middle lift, running "
                                               "forward, about 15 pictures a second."});
}

TEST(StateNarratorTest, ANewSpeedBandIsToldOnceItHasHeldForItsRestingPasses) {
  // Each row must lie in another band than the row before it, since only a change of band starts
  // the count again at 1.
  const struct {
    float k;
    int rest_passes;
    const char* words;
  } bands[] = {
      {500'000, 1, "about 2 pictures a second"},  {250'000, 2, "about 4 pictures a second"},
      {125'000, 4, "about 8 pictures a second"},  {62'500, 8, "about 15 pictures a second"},
      {31'250, 15, "about 30 pictures a second"}, {0, 30, "as fast as the screen shows"},
      {1'000'000, 1, "about 1 picture a second"},
  };
  Narration run;
  run.Passes();
  for (const auto& band : bands) {
    run.told.clear();
    run.state.k = band.k;
    // One pass short of the rest: at 125'000 three passes tell nothing and the fourth brings the
    // count to 4. With a rest of 1 this runs no pass.
    run.Passes(band.rest_passes - 1);
    EXPECT_TRUE(run.told.empty()) << band.words << " told before it had held";
    run.Passes();
    ASSERT_EQ(run.told.size(), 1u) << band.words << " not told after " << band.rest_passes;
    EXPECT_NE(run.told[0].find(band.words), std::string::npos) << run.told[0];
  }
}

TEST(StateNarratorTest, APointerSweepingAcrossTheBandsTellsOnlyWhereItRests) {
  Narration run;
  run.Passes();
  run.told.clear();
  // A movement every pass across the whole surface, every count in the fastest band: told
  // once that band has held for 30 passes, whatever the pointer does meanwhile.
  for (int pass = 0; pass < 29; ++pass) {
    // Goes from 16'156 down to 756, below the 22'000 border throughout, so the count of passes is
    // never reset.
    run.state.k = 16'156.0f - pass * 550.0f;
    run.Passes();
  }
  EXPECT_TRUE(run.told.empty()) << run.told.front();
  run.Passes();
  EXPECT_EQ(run.told.size(), 1u);

  // Back and forth across a border, never resting on either side long enough.
  run.told.clear();
  for (int pass = 0; pass < 100; ++pass) {
    // 40'000 lies in the 30-picture band and 50'000 in the 15-picture band. The band changes on
    // each pass, so the count stays at 1, short of the 15 or 8 needed, and the told band remains
    // the fastest.
    run.state.k = pass % 2 == 0 ? 40'000.0f : 50'000.0f;
    run.Passes();
  }
  EXPECT_TRUE(run.told.empty()) << run.told.front();
}

TEST(StateNarratorTest, ASpeedChangeWhileStoppedIsSaidWhenTheRunResumes) {
  Narration run;
  run.Passes();
  TypeCharacter(run.state, '.');
  run.Passes();
  run.told.clear();
  run.state.k = 0;
  // The narrator takes over the new band at the thirtieth pass, though the stopped sentence does
  // not show it. With fewer than 29 passes here, the resumed run would first be told at the old
  // pace.
  run.Passes(40);
  EXPECT_TRUE(run.told.empty()) << "a stopped cam has no speed to tell";
  TypeCharacter(run.state, '+');
  run.Passes();
  EXPECT_EQ(run.told, std::vector<std::string>{"Lift setting 1 of 3, largest lift, running "
                                               "forward, as fast as the screen shows."});
}

}  // namespace
}  // namespace valvetrain
