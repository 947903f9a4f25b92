// The real program with the real screen reader, Orca, as a blind user runs it: Orca is on
// before the program starts, and what it speaks is read back (testing/screen_reader.h). It
// tells the window and the surface when the window gets the focus, then each change of the
// state by itself, once, and nothing for a mere new picture.
#include "testing/screen_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "testing/program_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

using Clock = std::chrono::system_clock;

// Whether Orca says `text` of the program's state, not of a key it echoes.
bool IsStateSentence(const std::string& text) {
  return text.rfind("Lift setting ", 0) == 0 || text.rfind("Manual mode, ", 0) == 0;
}

class ScreenReaderTest : public ProgramTest {
 protected:
  void SetUpProgram() override {
    try {
      reader_ = std::make_unique<ScreenReader>(*session_);
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
    StartProgram({VALVETRAIN_PROGRAM});
  }

  void TearDown() override {
    if (HasFailure() && reader_ != nullptr) std::printf("Orca said:\n%s", Said(0).c_str());
    reader_.reset();
    ProgramTest::TearDown();
  }

  // What Orca said from utterance `from` on, a line each.
  std::string Said(std::size_t from) const {
    std::string said;
    const std::vector<ScreenReader::Utterance> spoken = reader_->Spoken();
    for (std::size_t i = from; i < spoken.size(); ++i) said += "  " + spoken[i].text + "\n";
    return said;
  }

  std::unique_ptr<ScreenReader> reader_;
};

TEST_F(ScreenReaderTest, OrcaSpeaksEachChangeByItselfOnceAndNothingForMerePictures) {
  // The focus: the caption, the surface's name, and the state, from its description or as the
  // first change told (Orca may read the description once the first pass has told it).
  ASSERT_GE(reader_->WaitFor("Valve train animation.", 0, kPatience), 0) << Said(0);
  const std::string start =
      "Lift setting 1 of 3, largest lift, running forward, about 1 picture a second.";
  int heard = reader_->WaitFor(start, 0, kPatience);
  ASSERT_GE(heard, 0) << Said(0);
  WaitUntilAnimating();
  // Heard once or twice: once more, if at all, by now.
  std::this_thread::sleep_for(milliseconds(500));
  heard = static_cast<int>(reader_->Spoken().size()) - 1;

  const struct {
    const char* key;
    const char* said;
    bool new_picture;  // false: the cam stops where it is
  } steps[] = {
      {"space", "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second.",
       true},
      {"minus", "Lift setting 2 of 3, middle lift, running backward, about 1 picture a second.",
       true},
      {"period", "Lift setting 2 of 3, middle lift, stopped.", false},
      {"plus", "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second.",
       true},
      {"Up", "Lift setting 2 of 3, middle lift, running forward, about 2 pictures a second.", true},
  };
  for (const auto& step : steps) {
    const int before_key = ShownSlot();
    const auto sent = Clock::now();
    Key(step.key);
    // The picture that shows the change is the next one (the key waits for the pause's end).
    if (step.new_picture) NextSlotAfter(before_key);
    const auto shown = step.new_picture ? Clock::now() : sent;
    const int said = reader_->WaitFor(step.said, heard + 1, kPatience);
    ASSERT_GE(said, 0) << "after " << step.key << ", Orca said:\n" << Said(heard + 1);
    const std::vector<ScreenReader::Utterance> spoken = reader_->Spoken();
    for (int i = heard + 1; i < said; ++i) {
      EXPECT_FALSE(IsStateSentence(spoken[i].text))
          << "after " << step.key << ", before the change: " << spoken[i].text;
    }
    std::printf("%-6s -> \"%s\" %.0f ms after %s\n", step.key, step.said,
                std::chrono::duration<double, std::milli>(spoken[said].at - shown).count(),
                step.new_picture ? "the picture was seen" : "the key");
    heard = said;
  }
  // Running again, two pictures a second: new pictures, and nothing more to say.
  const std::size_t before = reader_->Spoken().size();
  int slot = NextSlotAfter(-1);
  for (int i = 0; i < 4 && slot >= 0; ++i) slot = NextSlotAfter(slot);
  ASSERT_GE(slot, 0) << "the animation stopped";
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_EQ(reader_->Spoken().size(), before) << "said for mere pictures:\n" << Said(before);
}

}  // namespace
}  // namespace valvetrain::e2e
