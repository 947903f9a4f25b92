// The surface as assistive technology sees it, through Qt's accessibility layer (offscreen):
// what a screen reader asks, and the events it hears, while the real loop runs.
#include "view/surface_accessible.h"

#include <gtest/gtest.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QTest>
#include <string>
#include <vector>

#include "view/scripted_window_test.h"

namespace valvetrain {
namespace {

// Every description change Qt reports for the surface, with the description it then gives.
std::vector<std::string>* heard = nullptr;
// Compared by address, to pick out the surface's events from those of other objects.
Picture1* surface = nullptr;

void Listen(QAccessibleEvent* event) {
  if (heard == nullptr || event->object() != surface) return;
  if (event->type() == QAccessible::DescriptionChanged) {
    heard->push_back(event->accessibleInterface()->text(QAccessible::Description).toStdString());
  }
}

// The window is a base of the fixture, so it is built before SetUp and destroyed after TearDown.
// testing::Test has a private Run of its own, so the using-declaration is needed to make Run()
// mean the window's.
class SurfaceAccessibleTest : public testing::Test, public WindowSession {
 protected:
  using WindowSession::Run;

  void SetUp() override {
    surface = &form_.picture1();
    heard = &events_;
    // Picture1's constructor has already put its own handler in place; Listen stands in for it
    // during the test, and TearDown puts it back.
    previous_ = QAccessible::installUpdateHandler(Listen);
    // As when a screen reader listens: Qt tells it nothing otherwise.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
  }
  void TearDown() override {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QAccessible::installUpdateHandler(previous_);
    // `events_` is destroyed before the window is, so events raised while the window goes must
    // find null here.
    heard = nullptr;
    surface = nullptr;
  }

  std::string Description() { return Interface()->text(QAccessible::Description).toStdString(); }
  QAccessibleInterface* Interface() {
    return QAccessible::queryAccessibleInterface(&form_.picture1());
  }

  std::vector<std::string> events_;
  QAccessible::UpdateHandler previous_ = nullptr;
};

// Asks before Run, so the description is still the starting sentence.
TEST_F(SurfaceAccessibleTest, AnAnimationNamedForWhatItShowsWithItsKeysAsHelp) {
  QAccessibleInterface* iface = Interface();
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Animation);
  EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), SurfaceName());
  EXPECT_EQ(Description(), StartingSentence());
  EXPECT_EQ(iface->text(QAccessible::Help).toStdString(), ControlsInWords());
  EXPECT_TRUE(iface->state().focusable);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(QAccessible::Name), QString::fromLatin1(kCaption))
      << "the window keeps its caption as its name";
}

// Each step is sent on a pass divisible by 3 and its description is checked three passes later,
// just before the next is sent: Space goes out at pass 3 and is checked at pass 6. The eighth step
// goes out at pass 24, and pass 27 checks it and quits. Comparing the whole event list at the end
// also catches repeated or stray events.
TEST_F(SurfaceAccessibleTest, EachChangeOfTheStateIsOneDescriptionEvent) {
  // Input after every third pass; the description each leaves, told once (nothing new: none).
  const struct {
    const char* input;
    std::function<void(WindowSession&)> send;
    // Null where the input leaves the sentence as it was, as '+' does when already running
    // forward: no event is expected and no check is made.
    const char* description;
  } steps[] = {
      {"Space", [](WindowSession& w) { w.Type(' '); },
       "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second."},
      {"+", [](WindowSession& w) { w.Type('+'); }, nullptr},
      {"-", [](WindowSession& w) { w.Type('-'); },
       "Lift setting 2 of 3, middle lift, running backward, about 1 picture a second."},
      {".", [](WindowSession& w) { w.Type('.'); }, "Lift setting 2 of 3, middle lift, stopped."},
      {"a click", [](WindowSession& w) { w.ClickAt(50, 50); },
       "Manual mode, lift setting 2 of 3, middle lift, stopped: move the pointer down to step "
       "forward, up to step back."},
      {"a click", [](WindowSession& w) { w.ClickAt(50, 50); },
       "Lift setting 2 of 3, middle lift, stopped."},
      {"End, +",
       [](WindowSession& w) {
         // Two keys in one step, with a single event expected for the pair: the sentence goes from
         // stopped to running once.
         QTest::keyClick(w.window(), Qt::Key_End);
         w.Type('+');
       },
       "Lift setting 2 of 3, middle lift, running forward, about 1 picture a second."},
      {"Up", [](WindowSession& w) { QTest::keyClick(w.window(), Qt::Key_Up); },
       "Lift setting 2 of 3, middle lift, running forward, about 2 pictures a second."},
  };
  // Heard without any input, when the running state replaces the starting sentence.
  std::vector<std::string> expected = {
      "Lift setting 1 of 3, largest lift, running forward, about 1 picture a second."};
  // Holds `steps` and `expected` by reference, which works because Run returns before they go out
  // of scope.
  clock_.after_pass = [&](int pass) {
    if (pass % 3 != 0) return;
    const size_t step = pass / 3 - 1;
    if (step > 0 && steps[step - 1].description != nullptr) {
      EXPECT_EQ(Description(), steps[step - 1].description) << "after " << steps[step - 1].input;
    }
    if (step == std::size(steps)) return Escape();
    if (steps[step].description != nullptr) expected.push_back(steps[step].description);
    steps[step].send(*this);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(events_, expected);
}

}  // namespace
}  // namespace valvetrain

namespace valvetrain {
namespace {

// A language in which every message reads "⟦message⟧".
class MarkedWords final : public Words {
 public:
  // Marks nest when a translated piece is put into another message, which shows that both were
  // translated.
  std::string Translate(const char* message) const override {
    return std::string("⟦") + message + "⟧";
  }
  std::string TranslatePlural(const char* singular, const char* plural,
                              unsigned long n) const override {
    // Only picks the form; any placeholder for the number is still in the text returned.
    return Translate(n == 1 ? singular : plural);
  }
};

// The program's words set to the marked language while it lives, from before the window is made.
struct MarkedProgramWords {
  MarkedProgramWords() { UseWords(marked); }
  // Runs before `marked` is destroyed, so the English words are back while it still exists.
  ~MarkedProgramWords() { UseWords(EnglishWords()); }
  MarkedWords marked;
};

// Bases are built in the order listed and destroyed in reverse: the marked words are in use before
// the window takes its name and description from them, and stay until it is gone. With the last
// two swapped, the window would be built with the English words.
class SurfaceInTheProgramsWordsTest : public testing::Test,
                                      public MarkedProgramWords,
                                      public WindowSession {
 protected:
  using WindowSession::Run;
};

TEST_F(SurfaceInTheProgramsWordsTest, NameDescriptionAndHelpAreThePrograms) {
  // Asked for directly, so no listener has to be active. The local name hides the Picture1 pointer
  // used by the tests above.
  QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(&form_.picture1());
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->text(QAccessible::Name).toStdString(), "⟦Valve train animation⟧");
  EXPECT_EQ(surface->text(QAccessible::Description).toStdString(),
            "⟦Starting: loading the pictures.⟧");
  const std::string help = surface->text(QAccessible::Help).toStdString();
  // Only the two ends are pinned, so the middle of the help can change without touching this test.
  EXPECT_TRUE(help.starts_with("⟦Escape or a double-click quits.") && help.ends_with("speed.⟧"))
      << help;
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(QAccessible::Name), QString::fromLatin1(kCaption))
      << "the caption is the program's own, in every language";
  // By pass 3 the starting sentence has given way to the state. The lift's name is a message of
  // its own set inside the sentence, hence the inner marks.
  clock_.after_pass = [&](int pass) {
    if (pass < 3) return;
    EXPECT_EQ(surface->text(QAccessible::Description).toStdString(),
              "⟦Lift setting 1 of 3, ⟦largest lift⟧, running forward, about 1 picture a "
              "second.⟧");
    Escape();
  };
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace valvetrain
