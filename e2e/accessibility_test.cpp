// The real program as a screen reader meets it over AT-SPI: a reader (e2e/accessibility_reader.py,
// libatspi) listens on the session's accessibility bus before any key is sent, reads the
// surface's role, name and description, and hears a description change for each change of the
// state that real keys and clicks make; at the start pace it is answered while a picture is
// still on screen, not a second later.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/program_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

class AccessibilityTest : public ProgramTest {
 protected:
  // The program starts as a screen reader finds it: assistive technology already enabled on the
  // session's accessibility bus.
  void SetUpProgram() override {
    ASSERT_NE(session_->buses(), nullptr);
    ASSERT_TRUE(session_->buses()->EnableScreenReader());
    StartProgram({VALVETRAIN_PROGRAM});
  }

  void TearDown() override {
    reader_.Kill();
    if (HasFailure()) std::printf("the reader printed:\n%s", Printed().c_str());
    if (output_fd_ >= 0) close(output_fd_);
    if (!output_path_.empty()) unlink(output_path_.c_str());
    ProgramTest::TearDown();
  }

  void StartReader() {
    char path[] = "/tmp/valvetrain-reader-XXXXXX";
    output_fd_ = mkstemp(path);
    ASSERT_GE(output_fd_, 0);
    output_path_ = path;
    // Debian's own Python, the one its python3-gi and gir1.2-atspi-2.0 serve.
    reader_ = ChildProcess(
        {"/usr/bin/python3", "-u", VALVETRAIN_SOURCE_DIR "/e2e/accessibility_reader.py",
         "animation"},
        EnvironmentWith({"DBUS_SESSION_BUS_ADDRESS=" + session_->buses()->address(),
                         "AT_SPI_BUS_ADDRESS=" + session_->buses()->accessibility_address()}),
        output_fd_, output_fd_);
  }

  std::string Printed() const {
    std::ifstream in(output_path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The whole lines printed so far.
  std::vector<std::string> Lines() const {
    const std::string printed = Printed();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(printed.substr(start, end - start));
    }
    return lines;
  }

  // The fields of the first line from `from` on that starts with `kind`, waiting for it; the
  // line after it becomes `from`. Empty when none came in time.
  std::vector<std::string> NextLine(const std::string& kind) {
    const auto deadline = Clock::now() + kPatience;
    while (true) {
      const std::vector<std::string> lines = Lines();
      for (size_t i = next_line_; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        if (!fields.empty() && fields[0] == kind) {
          next_line_ = i + 1;
          if (kind == "changed") ++changes_heard_;
          return fields;
        }
      }
      if (Clock::now() >= deadline || !reader_.running()) return {};
      std::this_thread::sleep_for(milliseconds(20));
    }
  }

  ChildProcess reader_;
  int output_fd_ = -1;
  std::string output_path_;
  size_t next_line_ = 0;
  size_t changes_heard_ = 0;
};

TEST_F(AccessibilityTest, AScreenReaderReadsTheSurfaceAndHearsEachChange) {
  // At full pace the program answers the reader promptly; it settles in a band of its own.
  RunAtFullPace();
  StartReader();
  const std::string fast =
      "Lift setting 1 of 3, largest lift, running forward, as fast as the "
      "screen shows.";

  const std::vector<std::string> window = NextLine("window");
  ASSERT_EQ(window.size(), 2u);
  EXPECT_EQ(window[1], kCaption);
  const std::vector<std::string> surface = NextLine("object");
  ASSERT_EQ(surface.size(), 4u);
  EXPECT_EQ(surface[1], "animation");
  EXPECT_EQ(surface[2], "Valve train animation");
  // A reader that came before the pointer's band had been told may still hear it.
  const std::vector<std::string> ready = NextLine("ready");
  ASSERT_FALSE(ready.empty()) << "the reader never got ready";
  if (surface[3] != fast) {
    const std::vector<std::string> told = NextLine("changed");
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[3], fast);
  }

  const struct {
    const char* input;
    const char* description;
  } steps[] = {
      {"space", "Lift setting 2 of 3, middle lift, running forward, as fast as the screen shows."},
      {"minus", "Lift setting 2 of 3, middle lift, running backward, as fast as the screen shows."},
      {"plus", "Lift setting 2 of 3, middle lift, running forward, as fast as the screen shows."},
      // The speed keys, through the session's keyboard: the start pace, then back to full pace.
      {"End", "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second."},
      {"Up", "Lift setting 2 of 3, middle lift, running forward, about 2 pictures a second."},
      {"Home", "Lift setting 2 of 3, middle lift, running forward, as fast as the screen shows."},
      {"period", "Lift setting 2 of 3, middle lift, stopped."},
      {"click",
       "Manual mode, lift setting 2 of 3, middle lift, stopped: move the pointer down to "
       "step forward, up to step back."},
      {"click", "Lift setting 2 of 3, middle lift, stopped."},
  };
  auto last_click = Clock::now();
  for (const auto& step : steps) {
    if (std::string(step.input) == "click") {
      // Apart from the last by more than a double-click's interval: a double-click quits.
      std::this_thread::sleep_until(last_click + std::chrono::seconds(2));
      Click();
      last_click = Clock::now();
    } else {
      Key(step.input);
    }
    const std::vector<std::string> told = NextLine("changed");
    ASSERT_EQ(told.size(), 4u) << "no event after " << step.input;
    EXPECT_EQ(told[1], "animation") << step.input;
    EXPECT_EQ(told[3], step.description) << "the description read after " << step.input;
  }
  // One event a change: nothing else was told meanwhile, nor a moment after.
  std::this_thread::sleep_for(milliseconds(500));
  size_t told = 0;
  for (const std::string& line : Lines()) told += Fields(line).at(0) == "changed";
  EXPECT_EQ(told, changes_heard_);
}

// At the start pace a picture stays about a second. A call made just after one appears is
// answered while it is still on screen: the program answers while its pause sleeps, not only at
// the event processing just before the next picture. Seen from outside the change may be seen
// late on a loaded machine, so the order is tried up to three times; a program that answers
// only between passes never keeps it.
TEST_F(AccessibilityTest, AtTheStartPaceACallIsAnsweredBeforeTheNextPicture) {
  StartReader();
  ASSERT_FALSE(NextLine("ready").empty()) << "the reader never found the surface";
  bool kept = false;
  for (int attempt = 1; attempt <= 3 && !kept; ++attempt) {
    const int shown = NextSlotAfter(ShownSlot());
    ASSERT_GE(shown, 0) << "attempt " << attempt << ": the picture did not change";
    ASSERT_EQ(kill(reader_.pid(), SIGUSR1), 0);
    ASSERT_FALSE(NextLine("answered").empty()) << "attempt " << attempt << ": no answer";
    const int after = ShownSlot();
    kept = after == shown;
    if (!kept)
      std::printf("attempt %d: answered only once slot %d had followed %d\n", attempt, after,
                  shown);
  }
  EXPECT_TRUE(kept) << "every call was answered only with the next picture";
}

}  // namespace
}  // namespace valvetrain::e2e

namespace valvetrain::e2e {
namespace {

// Runs of text between "⟦" and "⟧" (the marked test language's messages, one inside another
// too) taken out, innermost first.
std::string WithoutMarkedText(std::string text) {
  const std::string open = "⟦", close = "⟧";
  for (std::size_t end; (end = text.find(close)) != std::string::npos;) {
    const std::size_t start = text.rfind(open, end);
    if (start == std::string::npos) break;
    text.erase(start, end + close.size() - start);
  }
  return text;
}

bool HasLatinLetters(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The program in another language than English, as a screen reader meets it: one session for
// each language the tests start it in.
class AccessibilityInTheUsersLanguageTest : public AccessibilityTest {
 protected:
  void SetUpProgram() override {
    ASSERT_NE(session_->buses(), nullptr);
    ASSERT_TRUE(session_->buses()->EnableScreenReader());
  }

  // Starts the program in `language`, as LANGUAGE names it, and the reader.
  void StartIn(const std::string& language) {
    StartProgram({VALVETRAIN_PROGRAM},
                 {"LANG=C.UTF-8", "LC_ALL", "LC_MESSAGES", "LANGUAGE=" + language});
    StartReader();
  }

  // The surface's description once it is `sentence`, after the events that lead there; what
  // it was last when it never came.
  std::string DescriptionOnceItIs(const std::string& sentence, std::string description) {
    while (description != sentence) {
      const std::vector<std::string> told = NextLine("changed");
      if (told.size() != 4) break;
      description = told[3];
    }
    return description;
  }
};

TEST_F(AccessibilityInTheUsersLanguageTest, InGermanTheReaderHearsGermanSentences) {
  StartIn("de");
  const std::vector<std::string> window = NextLine("window");
  ASSERT_EQ(window.size(), 2u);
  EXPECT_EQ(window[1], kCaption) << "the caption is the program's own, in every language";
  const std::vector<std::string> surface = NextLine("object");
  ASSERT_EQ(surface.size(), 4u);
  EXPECT_EQ(surface[1], "animation");
  EXPECT_EQ(surface[2], "Ventiltrieb-Animation");
  ASSERT_FALSE(NextLine("ready").empty()) << "the reader never got ready";
  const std::string start =
      "Hubeinstellung 1 von 3, größter Hub, läuft vorwärts, etwa 1 Bild pro Sekunde.";
  EXPECT_EQ(DescriptionOnceItIs(start, surface[3]), start);

  const struct {
    const char* key;
    const char* description;
  } steps[] = {
      {"space", "Hubeinstellung 2 von 3, mittlerer Hub, läuft vorwärts, etwa 1 Bild pro Sekunde."},
      {"Up", "Hubeinstellung 2 von 3, mittlerer Hub, läuft vorwärts, etwa 2 Bilder pro Sekunde."},
      {"minus",
       "Hubeinstellung 2 von 3, mittlerer Hub, läuft rückwärts, etwa 2 Bilder pro Sekunde."},
      {"period", "Hubeinstellung 2 von 3, mittlerer Hub, angehalten."},
  };
  for (const auto& step : steps) {
    Key(step.key);
    const std::vector<std::string> told = NextLine("changed");
    ASSERT_EQ(told.size(), 4u) << "no event after " << step.key;
    EXPECT_EQ(told[3], step.description) << "the description read after " << step.key;
  }
}

// In the marked test language every message reads "⟦message⟧": nothing a screen reader hears
// of the surface is English left untranslated.
TEST_F(AccessibilityInTheUsersLanguageTest, InTheMarkedLanguageTheReaderHearsNoEnglish) {
  StartIn("qaa");
  const std::vector<std::string> surface = NextLine("object");
  ASSERT_EQ(surface.size(), 4u);
  EXPECT_EQ(surface[2], "⟦Valve train animation⟧");
  ASSERT_FALSE(NextLine("ready").empty()) << "the reader never got ready";
  const std::string start =
      "⟦Lift setting 1 of 3, ⟦largest lift⟧, running forward, about 1 picture a second.⟧";
  EXPECT_EQ(DescriptionOnceItIs(start, surface[3]), start);
  for (const char* key : {"space", "minus", "period"}) {
    Key(key);
    const std::vector<std::string> told = NextLine("changed");
    ASSERT_EQ(told.size(), 4u) << "no event after " << key;
    EXPECT_NE(told[3].find("⟦"), std::string::npos) << key << ": " << told[3];
    EXPECT_FALSE(HasLatinLetters(WithoutMarkedText(told[3]))) << key << ": " << told[3];
  }
}

}  // namespace
}  // namespace valvetrain::e2e
