// The real program with the real screen reader, Orca, as a blind user runs it: Orca is on
// before the program starts, and what it speaks is read back (testing/speech_test.h). It
// tells the window and the surface when the window gets the focus, then each change of the
// state by itself, once, and nothing for a mere new picture of a running cam; each step of a
// stopped cam tells where the cam stands and how far the valve is open.
#include <gtest/gtest.h>

#include "testing/speech_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

class ScreenReaderTest : public SpeechTest {
 protected:
  void SetUpProgram() override {
    StartScreenReader();
    if (!HasFailure()) StartProgram({VALVETRAIN_PROGRAM});
  }
};

TEST_F(ScreenReaderTest, OrcaSpeaksEachChangeByItselfOnceAndNothingForMerePictures) {
  // The focus: the caption, the surface's name, and the state, from its description or as the
  // first change told (Orca may read the description once the first pass has told it).
  ASSERT_GE(reader_->WaitFor("Valve train animation.", 0, kPatience), 0) << Said(0);
  const std::string start =
      "Lift setting 1 of 3, largest lift, running forward, about 1 picture a second.";
  ASSERT_GE(reader_->WaitFor(start, 0, kPatience), 0) << Said(0);
  WaitUntilAnimating();
  // Heard once or twice: once more, if at all, before Orca falls quiet.
  const int heard = LastUtteranceOnceQuiet();

  ASSERT_GE(ExpectEachChangeSpoken(StepsFromTheStart(), heard), 0);
  // Running again, two pictures a second: new pictures, and nothing more to say.
  ExpectNothingSaidFor(4);

  // Stopped where it stands (told above already: steady for longer than a picture at this
  // pace shows), then stepped forward twice and back once.
  Key("period");
  ASSERT_GE(SteadySlot(milliseconds(1'500)), 0) << "the cam did not stop";
  ASSERT_GE(ExpectEachStepSpoken({"period", "asterisk", "slash"}, LastUtteranceOnceQuiet()), 0);
}

}  // namespace
}  // namespace valvetrain::e2e
