// The web page with the real screen reader, Orca, in Chromium and in Firefox as a blind user
// runs them: Orca is on before the browser starts (testing/screen_reader.h), and what it speaks
// is read back. Every program key reaches the program with Orca in its default settings (no
// switch to its focus mode by hand); each change of the state is spoken by itself, once, and
// nothing for a mere new picture; "where am I" and coming back to the surface by Tab tell its
// name and the state.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "testing/browser_window.h"
#include "testing/speech_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

constexpr char kName[] = "Valve train animation";
constexpr char kStart[] =
    "Lift setting 1 of 3, largest lift, running forward, about 1 picture a second.";

// How long a wait that began at `since` took, as a line of the test's output: Orca's first
// words of a window or a page come late on a loaded machine.
void PrintWait(const char* what, std::chrono::steady_clock::time_point since) {
  const auto waited =
      std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - since);
  std::printf("%s after %lld ms\n", what, static_cast<long long>(waited.count()));
}

class PageScreenReaderTest : public SpeechTest {
 protected:
  void SetUpProgram() override { StartScreenReader(); }

  // Opens the page in `engine`, then checks what Orca says of it. On a machine loaded with
  // other tests Orca now and then misses a part of a page's opening in Firefox (its load, its
  // first focus, the live region's first words, a different one each time), which no wait
  // brings back: the page is then opened once more in a new browser, and a pass so is printed
  // as a flaky pass, with what Orca missed.
  void OrcaTellsThePage(BrowserEngine engine) {
    ASSERT_TRUE(session_->ParkPointer());
    std::string missed;
    std::size_t opened = 0;
    for (;;) {
      ASSERT_NO_FATAL_FAILURE(OpenThePage(engine, &opened));
      const std::string unsaid = OpeningUnsaid(opened);
      if (unsaid.empty()) break;
      std::printf("%s; what Orca said:\n%s", unsaid.c_str(), Said(0).c_str());
      if (!missed.empty()) FAIL() << unsaid << ", twice";
      missed = unsaid;
      browser_.reset();
    }
    CheckWhatOrcaSays();
    if (!missed.empty() && !HasFailure()) {
      std::printf("FLAKY PASS: %s \"%s\" passed on its second opening of the page: %s\n",
                  BrowserName(engine).c_str(),
                  testing::UnitTest::GetInstance()->current_test_info()->name(), missed.c_str());
    }
  }
  // Starts `engine` and opens the page from its address bar once Orca has told the browser's
  // window, as its user opens it: a page that loads while the browser starts on a loaded
  // machine can be done before Orca has the window, and Orca then tells neither its load nor
  // its focus. `*opened` is then the index of Orca's next utterance.
  void OpenThePage(BrowserEngine engine, std::size_t* opened) {
    const std::size_t before = reader_->Spoken().size();
    const auto orca_has_the_window = [&] {
      const auto asked = std::chrono::steady_clock::now();
      if (WaitForSaying(" frame", before, 3 * kPatience) < 0) {
        throw std::runtime_error("Orca never told the browser's window:\n" + Said(before));
      }
      PrintWait("Orca told the browser's window", asked);
      *opened = reader_->Spoken().size();
    };
    try {
      // A desktop browser's first start, its profile made, takes the longest of anything the
      // tests start on a loaded machine.
      browser_ = std::make_unique<BrowserWindow>(*session_, engine, VALVETRAIN_WEB_PAGE,
                                                 3 * kPatience, orca_has_the_window);
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
    window_ = browser_->window();
  }
  // At load the page puts the focus on the surface: Orca goes to its focus mode, in which keys
  // reach the page, and says the state. (It takes a page's first focus as part of loading the
  // page and says the page's title instead of the surface's name: see the returns in
  // CheckWhatOrcaSays().) What Orca did not say of it from utterance `opened` on, as a line, or
  // "" once it has said it all.
  std::string OpeningUnsaid(std::size_t opened) {
    const auto asked = std::chrono::steady_clock::now();
    for (const char* part : {"Focus mode", kStart}) {
      if (WaitForSaying(part, opened, 3 * kPatience) < 0) {
        return std::string("Orca never said \"") + part + "\" as the page opened";
      }
    }
    PrintWait("Orca told the page", asked);
    return "";
  }
  // What Orca says from the page's opening on, as its user steers it.
  void CheckWhatOrcaSays();

  void TearDown() override {
    browser_.reset();
    SpeechTest::TearDown();
  }

  Capture ShownPicture() override { return browser_->Picture(); }

  std::unique_ptr<BrowserWindow> browser_;
};

void PageScreenReaderTest::CheckWhatOrcaSays() {
  WaitUntilAnimating();
  const int heard = LastUtteranceOnceQuiet();

  // The last change leaves the state at `now`.
  const std::string now =
      "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second.";
  std::vector<Step> steps = StepsFromTheStart();
  steps.push_back({"Down", now.c_str(), true});
  ASSERT_GE(ExpectEachChangeSpoken(steps, heard), 0);
  // Once: nothing more of the last change, and nothing for the pictures that follow.
  const std::size_t before = reader_->Spoken().size();
  ExpectNothingSaidFor(3);

  // "Where am I" (the keypad's Enter) tells the surface's name and the state.
  Key("KP_Enter");
  EXPECT_GE(WaitForSaying(std::string(kName) + " " + now, before), 0) << "where am I:\n"
                                                                      << Said(before);

  // Away by Tab and back by Shift+Tab: the surface told again, its state with it.
  std::size_t away = reader_->Spoken().size();
  Key("Tab");
  ASSERT_GE(WaitForSaying("Controls", away), 0) << Said(away);
  std::size_t back = reader_->Spoken().size();
  Key("shift+Tab");
  for (const std::string& part : {std::string(kName), now}) {
    EXPECT_GE(WaitForSaying(part, back), 0) << "back by Shift+Tab, never said \"" << part << "\":\n"
                                            << Said(back);
  }
  // Away again and back by a click, which begins the manual mode: that is told. (Orca itself
  // takes the clicked object for the focus as the button goes down, and may then leave the
  // focus that follows untold.)
  away = reader_->Spoken().size();
  Key("Tab");
  ASSERT_GE(WaitForSaying("Controls", away), 0) << Said(away);
  back = reader_->Spoken().size();
  const Geometry picture = browser_->PictureArea();
  MoveTo(picture.x + 100, picture.y + 200);
  Click();
  EXPECT_GE(WaitForSaying("Manual mode, lift setting 2 of 3", back), 0) << "back by a click:\n"
                                                                        << Said(back);
  // Stopped where it stands (manual mode keeps the run), then each step from the keyboard tells
  // where the cam stands.
  const int stopped = ExpectEachChangeSpoken(
      {{"period",
        "Manual mode, lift setting 2 of 3, middle lift, stopped: move the pointer down to step "
        "forward, up to step back.",
        false}},
      LastUtteranceOnceQuiet());
  if (stopped >= 0) EXPECT_GE(ExpectEachStepSpoken({"period", "slash"}, stopped), 0);
  std::printf("Orca said:\n%s", Said(0).c_str());
}

// In each browser: the keys reach the program, each change is told once, "where am I" and the
// return by Tab tell the name and the state.
TEST_F(PageScreenReaderTest, OrcaTellsEachChangeOnceAndTheStateInChromium) {
  OrcaTellsThePage(BrowserEngine::kChromium);
}
TEST_F(PageScreenReaderTest, OrcaTellsEachChangeOnceAndTheStateInFirefox) {
  OrcaTellsThePage(BrowserEngine::kFirefox);
}

}  // namespace
}  // namespace valvetrain::e2e
