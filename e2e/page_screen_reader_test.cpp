// The web page with the real screen reader, Orca, in Chromium and in Firefox as a blind user
// runs them: Orca is on before the browser starts (testing/screen_reader.h), and what it speaks
// is read back. Every program key reaches the program with Orca in its default settings (no
// switch to its focus mode by hand); each change of the state is spoken by itself, once, and
// nothing for a mere new picture; "where am I" and coming back to the surface by Tab tell its
// name and the state.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "testing/browser_window.h"
#include "testing/speech_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

constexpr char kName[] = "Valve train animation";
constexpr char kStart[] =
    "Lift setting 1 of 3, largest lift, running forward, about 1 picture a second.";

class PageScreenReaderTest : public SpeechTest {
 protected:
  void SetUpProgram() override { StartScreenReader(); }

  // Opens the page in `engine`, then checks what Orca says of it.
  void OrcaTellsThePage(BrowserEngine engine) {
    ASSERT_TRUE(session_->ParkPointer());
    try {
      browser_ = std::make_unique<BrowserWindow>(*session_, engine, VALVETRAIN_WEB_PAGE, kPatience);
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
    window_ = browser_->window();
    CheckWhatOrcaSays();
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
  // At load the page puts the focus on the surface: Orca goes to its focus mode, in which keys
  // reach the page, and says the state. (It takes a page's first focus as part of loading the
  // page and says the page's title instead of the surface's name: see the returns below.)
  for (const char* part : {"Focus mode", kStart}) {
    ASSERT_GE(WaitForSaying(part, 0), 0) << "never said \"" << part << "\":\n" << Said(0);
  }
  WaitUntilAnimating();
  std::this_thread::sleep_for(milliseconds(1500));
  const int heard = static_cast<int>(reader_->Spoken().size()) - 1;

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
