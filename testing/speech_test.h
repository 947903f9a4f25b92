// A fixture for the tests that run the real screen reader, Orca, beside the program or the web
// page (testing/screen_reader.h), with the checks they share on what it said.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testing/program_test.h"
#include "testing/screen_reader.h"

namespace valvetrain::harness {

class SpeechTest : public ProgramTest {
 protected:
  // A key and the state sentence Orca should say of the change it makes.
  struct Step {
    const char* key;
    const char* said;
    bool new_picture;  // false: the change shows no new picture (the cam stops where it is)
  };

  // From the start (lift setting 1, running forward at a picture a second, the animation
  // past its first picture): Space, minus, period, plus and Up, and what each should say.
  static std::vector<Step> StepsFromTheStart();

  // The suite's processes, and so its session, Orca and the browser, before other work on a
  // machine that runs many tests at once, as the session in front is on a user's desktop:
  // Orca with Firefox misses a page's opening whenever the processor is starved (many tests
  // beside it, or a dozen CPU hogs), whatever the wait. Takes effect for root only (a higher
  // priority is root's to give); it says so otherwise. Then starts the suite's session.
  static void SetUpTestSuite();

  // Starts Orca in the suite's session; the test fails when it cannot.
  void StartScreenReader();
  // On failure, prints everything Orca said; then stops it.
  void TearDown() override;

  // What Orca said from utterance `from` on, a line each.
  std::string Said(std::size_t from) const;
  // Waits until Orca has said something that contains `text`, from utterance `from` on; its
  // index, or -1 after `patience`.
  int WaitForSaying(const std::string& text, std::size_t from,
                    milliseconds patience = kPatience) const;

  // Waits until Orca has said nothing new for `quiet` (at most kPatience); the index of the last
  // utterance then. What it says of a window or page it has just been given comes in a few
  // utterances, later the more loaded the machine is.
  int LastUtteranceOnceQuiet(milliseconds quiet = std::chrono::seconds(2)) const;

  // Presses each step's key in turn, after utterance `heard`, and expects Orca to say the
  // step's sentence by itself: no other state sentence before it. Prints each delay, from the
  // picture that shows the change (or the key, for a change without one) to the speech. The
  // index of the last step's sentence, or -1 after a failure.
  int ExpectEachChangeSpoken(const std::vector<Step>& steps, int heard);

  // Presses each of `keys` in turn, each a step of the stopped cam, after utterance `heard`, and
  // expects Orca to say where the cam now stands and how far the valve is open, as the picture
  // that shows the step has it, once. The index of the last step's utterance, or -1 after a
  // failure.
  int ExpectEachStepSpoken(const std::vector<const char*>& keys, int heard);

  // Lets `pictures` new pictures pass (after the one on screen), then expects Orca to have said
  // nothing since.
  void ExpectNothingSaidFor(int pictures);

  std::unique_ptr<ScreenReader> reader_;
};

}  // namespace valvetrain::harness
