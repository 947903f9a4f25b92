/*
 * Sends keys to the program and checks what Orca says about the result. The helpers pass an index
 * along: `heard` is the last utterance dealt with, each search starts at heard + 1, and the return
 * value feeds the next call, with -1 for a failure. Expected words come from a fixed table or from
 * the slot on screen. Only one reader lives at a time, from StartScreenReader() to TearDown(), and
 * the helpers that listen need it running.
 */
#include "testing/speech_test.h"

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "diagram/lift_diagram.h"
#include "frames/frame_slots.h"

namespace valvetrain::harness {
namespace {

using Clock = std::chrono::system_clock;

// Whether `text` tells the program's state (besides a key Orca echoes).
bool TellsTheState(const std::string& text) {
  // These two openings mark an announcement of state. Other speech, such as the echo of a key, may
  // come before the expected sentence without failing a test.
  return text.find("Lift setting ") != std::string::npos ||
         text.find("Manual mode, ") != std::string::npos;
}

}  // namespace

std::vector<SpeechTest::Step> SpeechTest::StepsFromTheStart() {
  // The order matters, as each sentence depends on the state the earlier keys left: "plus" starts
  // again what "period" stopped. The stop has `new_picture` false, because no further picture
  // would come to wait for.
  return {
      {"space", "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second.",
       true},
      {"minus", "Lift setting 2 of 3, middle lift, running backward, about 1 picture a second.",
       true},
      {"period", "Lift setting 2 of 3, middle lift, stopped.", false},
      {"plus", "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second.",
       true},
      // A speed key, which a screen reader's browse mode in a web page takes for its own.
      {"Up", "Lift setting 2 of 3, middle lift, running forward, about 2 pictures a second.", true},
  };
}

void SpeechTest::SetUpTestSuite() {
  constexpr int kNice = -10;
  // Comes before the session starts, because child processes inherit the priority. A negative nice
  // value usually needs privileges; without them the suite still runs, only with a note.
  if (setpriority(PRIO_PROCESS, 0, kNice) != 0) {
    std::printf("runs at the usual priority (%s), not before the other tests\n",
                std::strerror(errno));
  }
  ProgramTest::SetUpTestSuite();
}

void SpeechTest::StartScreenReader() {
  try {
    reader_ = std::make_unique<ScreenReader>(*session_);
  } catch (const std::exception& e) {
    // FAIL() leaves this method only, with `reader_` still null. A caller has to check for the
    // failure before it uses the reader.
    FAIL() << e.what();
  }
}

void SpeechTest::TearDown() {
  // Said() reads through the reader, so the report is printed before the reset. The reader in turn
  // goes before the base class finishes the test.
  if (HasFailure() && reader_ != nullptr) std::printf("Orca said:\n%s", Said(0).c_str());
  reader_.reset();
  ProgramTest::TearDown();
}

std::string SpeechTest::Said(std::size_t from) const {
  std::string said;
  const std::vector<ScreenReader::Utterance> spoken = reader_->Spoken();
  for (std::size_t i = from; i < spoken.size(); ++i) said += "  " + spoken[i].text + "\n";
  return said;
}

// Accepts an utterance that contains `text`, unlike ScreenReader::WaitFor(), which wants it whole.
// A sentence with something spoken before it in the same utterance is therefore found.
int SpeechTest::WaitForSaying(const std::string& text, std::size_t from,
                              milliseconds patience) const {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<ScreenReader::Utterance> spoken = reader_->Spoken();
    for (std::size_t i = from; i < spoken.size(); ++i) {
      if (spoken[i].text.find(text) != std::string::npos) return static_cast<int>(i);
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  return -1;
}

// Each change in the number of utterances restarts the quiet period. If speech never pauses that
// long, the wait ends after kPatience with the last one so far. With nothing spoken the result is
// -1, from which the next search starts at index 0.
int SpeechTest::LastUtteranceOnceQuiet(milliseconds quiet) const {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::size_t heard = reader_->Spoken().size();
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - since < quiet &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(50));
    const std::size_t now = reader_->Spoken().size();
    if (now != heard) {
      heard = now;
      since = std::chrono::steady_clock::now();
    }
  }
  return static_cast<int>(heard) - 1;
}

int SpeechTest::ExpectEachChangeSpoken(const std::vector<Step>& steps, int heard) {
  for (const Step& step : steps) {
    // Read before the key is sent. Read afterwards, it could already be the new picture, and the
    // wait below would then run on to the one after.
    const int before_key = ShownSlot();
    const auto sent = Clock::now();
    Key(step.key);
    // The picture that shows the change is the next one (the key waits for the pause's end).
    if (step.new_picture) NextSlotAfter(before_key);
    // Uses the system clock, because the utterances carry wall-clock times and are subtracted from
    // this one below.
    const auto shown = step.new_picture ? Clock::now() : sent;
    const int said = WaitForSaying(step.said, heard + 1);
    EXPECT_GE(said, 0) << "after " << step.key << ", Orca said:\n" << Said(heard + 1);
    if (said < 0) return -1;
    const std::vector<ScreenReader::Utterance> spoken = reader_->Spoken();
    // The utterances between the last one dealt with and the expected one must not announce a
    // state, which would be an outdated or wrong one.
    for (int i = heard + 1; i < said; ++i) {
      EXPECT_FALSE(TellsTheState(spoken[i].text))
          << "after " << step.key << ", before the change: " << spoken[i].text;
    }
    std::printf("%-6s -> \"%s\" %.0f ms after %s\n", step.key, step.said,
                std::chrono::duration<double, std::milli>(spoken[said].at - shown).count(),
                step.new_picture ? "the picture was seen" : "the key");
    heard = said;
  }
  return heard;
}

int SpeechTest::ExpectEachStepSpoken(const std::vector<const char*>& keys, int heard) {
  for (const char* key : keys) {
    // Waits for a picture that stays, so that a change still under way is not taken for this key's
    // step.
    const int before_key = SteadySlot();
    Key(key);
    const int slot = NextSlotAfter(before_key);
    EXPECT_GE(slot, 0) << "no step after " << key;
    if (slot < 0) return -1;
    // The words are derived from the slot that really appeared, so the check ties speech to
    // picture and does not assume where the key leads.
    const std::string where =
        CamAndValveInWords(LiftSettingOf(slot), PhaseOf(slot), EnglishWords());
    const int said = WaitForSaying(where, heard + 1);
    EXPECT_GE(said, 0) << "after " << key << " (slot " << slot << "), Orca never said \"" << where
                       << "\":\n"
                       << Said(heard + 1);
    if (said < 0) return -1;
    std::printf("%-6s -> \"%s\"\n", key, where.c_str());
    // Once: nothing more of it once Orca has fallen quiet.
    const int last = LastUtteranceOnceQuiet(milliseconds(800));
    const std::vector<ScreenReader::Utterance> spoken = reader_->Spoken();
    // Looks only at what followed the match. Other words are allowed there, and `heard` then moves
    // past them so the next key starts fresh.
    for (int i = said + 1; i <= last; ++i) {
      EXPECT_EQ(spoken[i].text.find(where), std::string::npos)
          << "after " << key << ", said again: " << spoken[i].text;
    }
    heard = last;
  }
  return heard;
}

void SpeechTest::ExpectNothingSaidFor(int pictures) {
  const std::size_t before = reader_->Spoken().size();
  // No slot is -1, so this returns the first picture recognised. With `pictures` at 3, the loop
  // then waits for three changes after it.
  int slot = NextSlotAfter(-1);
  for (int i = 0; i < pictures && slot >= 0; ++i) slot = NextSlotAfter(slot);
  ASSERT_GE(slot, 0) << "the animation stopped";
  // Gives speech set off by the last picture time to reach the file before the count is compared.
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_EQ(reader_->Spoken().size(), before) << "said for mere pictures:\n" << Said(before);
}

}  // namespace valvetrain::harness
