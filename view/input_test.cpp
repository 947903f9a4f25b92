// Keyboard and pointer input through the real window, driving the real loop (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "view/form1.h"
#include "view/scripted_window_test.h"

namespace valvetrain {
namespace {

class InputTest : public testing::Test, public WindowSession {
 protected:
  using WindowSession::Run;
};

TEST_F(InputTest, KeysAndPointerDriveTheLoopAsTheRulesSay) {
  std::map<int, std::function<void()>> script = {
      {2, [&] { Type('/'); }},  // first run after start: steps back one phase and stops
      {4, [&] { Type('+'); }},
      {6, [&] { Type('*'); }},  // stops the run in place
      {8, [&] { Type('.'); }},
      {10, [&] { Type('-'); }},
      {12, [&] { Type(' '); }},  // lift setting 1, same phase
      {14,
       [&] {
         ClickAt(50, 100);  // manual mode, saving the backward run
         MoveTo(50, 120);   // down: stops the run in place
       }},
      {16, [&] { MoveTo(50, 140); }},   // down: one phase forward
      {18, [&] { MoveTo(50, 130); }},   // up: one phase back
      {20, [&] { ClickAt(50, 130); }},  // back to auto mode: the backward run resumes
      {22, [&] { Escape(); }},
  };
  clock_.after_pass = [&](int pass) {
    if (script.count(pass)) script[pass]();
  };

  EXPECT_EQ(Run(), 0);

  const std::vector<int> expected = {1, 2,  1,  1,  3,  4,  4,  4,  5,  5,  3,
                                     2, 19, 18, 18, 18, 19, 19, 18, 18, 35, 34};
  EXPECT_EQ(clock_.shown, expected);
}

TEST_F(InputTest, SpaceWalksTheLiftSettingsAtTheSamePhase) {
  clock_.after_pass = [&](int pass) {
    if (pass == 1) Type('*');  // first run: one step forward, then stopped at phase 2
    if (pass >= 3 && pass <= 6) Type(' ');
    if (pass == 7) Escape();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(clock_.shown, (std::vector<int>{1, 2, 2, 20, 38, 20, 2}));
}

TEST_F(InputTest, DoubleClickEndsTheProgram) {
  clock_.after_pass = [&](int pass) {
    if (pass == 3) {
      MoveTo(100, 100);
      QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(clock_.shown.size(), 3u) << "no pass after the double-click";
  EXPECT_EQ(form_.controller().state().nm, 1) << "its first click still toggled manual mode";
}

TEST_F(InputTest, EscapeEndsTheProgramAndNothingAfterItIsHandled) {
  clock_.after_pass = [&](int pass) {
    if (pass != 2) return;
    Escape();
    Type('-');
    ClickAt(60, 60);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(clock_.shown.size(), 2u);
  EXPECT_EQ(form_.controller().state().n, 1);
  EXPECT_EQ(form_.controller().state().nm, 0);
}

TEST_F(InputTest, PointerPositionSetsThePauseInSurfaceUnits) {
  std::vector<float> pauses;
  clock_.after_pass = [&](int pass) {
    if (pass >= 2) pauses.push_back(form_.controller().state().k);
    if (pass == 1) MoveTo(2, 2);      // the inner top-left corner
    if (pass == 2) MoveTo(201, 401);  // the lowest right-most visible pixel
    if (pass == 3) MoveTo(0, 100);    // on the border, left of the inner area
    if (pass == 4) Escape();
  };
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(pauses.size(), 3u);
  EXPECT_EQ(pauses[0], 0.0f);
  EXPECT_NEAR(pauses[1], 16156.17f, 0.01f);
  EXPECT_LT(pauses[2], 0.0f) << "a negative X gives a negative count";
}

TEST_F(InputTest, ThePointerEnteringTheSurfaceSetsThePaceAsAMovementThere) {
  std::vector<float> pauses;
  clock_.after_pass = [&](int pass) {
    if (pass >= 2) pauses.push_back(form_.controller().state().k);
    if (pass == 1) Enter({201, 401});
    if (pass == 2) Enter({2, 2});
    if (pass == 3) Escape();
  };
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_NEAR(pauses[0], 16156.17f, 0.01f);
  EXPECT_EQ(pauses[1], 0.0f);
}

TEST_F(InputTest, InputDuringLoading) {
  // A click and keys while the frame table is being filled: the keys are overwritten by the
  // start values, the click's manual mode stays, with the all-zero run state it saved.
  bool sent = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form_, [&] {
    if (sent || form_.controller().frames()[0] == nullptr) return;
    EXPECT_EQ(form_.controller().frames()[53], nullptr) << "still loading";
    sent = true;
    ClickAt(80, 80);
    Type(' ');
    Type('-');
  });
  poll.start(0);
  clock_.after_pass = [&](int pass) {
    if (pass == 2) ClickAt(120, 120);  // leaves manual mode: the saved run state was all zeros
    if (pass == 4) Escape();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(sent);
  EXPECT_EQ(clock_.shown, (std::vector<int>{1, 2, 2, 2}));
  EXPECT_EQ(form_.controller().state().hl, 0);
}

TEST_F(InputTest, EscapeDuringLoadingEnds) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form_, [&] {
    if (form_.controller().frames()[0] != nullptr) Escape();
  });
  poll.start(0);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(clock_.shown.empty());
  EXPECT_EQ(form_.controller().frames()[53], nullptr);
}

TEST_F(InputTest, KeysThatTypeNoCharacterDoNothing) {
  clock_.after_pass = [&](int pass) {
    if (pass == 1) Type('*');
    if (pass == 3) {
      for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_F1, Qt::Key_Shift,
                          Qt::Key_Control}) {
        QTest::keyClick(window(), key);
      }
    }
    if (pass == 5) Escape();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(clock_.shown, (std::vector<int>{1, 2, 2, 2, 2}));
  EXPECT_EQ(form_.controller().state().k, kStartPause);
}

TEST_F(InputTest, SpeedKeysSetThePauseCount) {
  const struct {
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    float k;
  } passes[] = {
      {{{Qt::Key_Up, Qt::NoModifier}}, 500'000},
      {{{Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}}, 125'000},
      {{{Qt::Key_Down, Qt::KeypadModifier}}, 250'000},  // the keypad's, Num Lock off
      {{{Qt::Key_Home, Qt::NoModifier}}, 0},
      {{{Qt::Key_Down, Qt::ShiftModifier}}, 16'000},
      {{{Qt::Key_End, Qt::NoModifier}}, 1'000'000},
      {{{Qt::Key_Home, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier}}, 0},
  };
  std::vector<float> pauses;
  clock_.after_pass = [&](int pass) {
    if (pass >= 2) pauses.push_back(form_.controller().state().k);
    if (pass > static_cast<int>(std::size(passes))) return Escape();
    for (const auto& [key, modifiers] : passes[pass - 1].keys) {
      QTest::keyClick(window(), key, modifiers);
    }
  };
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(pauses.size(), std::size(passes));
  for (size_t i = 0; i < pauses.size(); ++i) EXPECT_EQ(pauses[i], passes[i].k) << "pass " << i + 1;
}

TEST_F(InputTest, LongRandomSessionKeepsEveryInvariantUntilEscape) {
  std::mt19937 random(20261211);
  const std::vector<char> keys = {'-', '+', ',', '/', '*', '.', ' ', 'a', 'Z', '0', '=', '\r'};
  constexpr int kEvents = 100'000;
  int events = 0;
  QPoint last_click(-100, -100);
  clock_.after_pass = [&](int) {
    const ControllerState& s = form_.controller().state();
    ASSERT_TRUE(s.l >= 0 && s.l < 18) << "l = " << s.l;
    ASSERT_TRUE(s.hl >= 0 && s.hl <= 2) << "hl = " << s.hl;
    ASSERT_LE(s.m + s.mm, 1);
    if (events >= kEvents) {
      Escape();
      return;
    }
    const int burst = std::uniform_int_distribution<int>(0, 6)(random);
    for (int i = 0; i < burst; ++i, ++events) {
      switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
        case 1:
        case 2:
        case 3:
          Type(keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(random)]);
          break;
        case 4: {
          // Far from the last click, so that two clicks never make a double-click.
          QPoint at;
          do {
            at = QPoint(std::uniform_int_distribution<int>(0, 203)(random),
                        std::uniform_int_distribution<int>(0, 401)(random));
          } while ((at - last_click).manhattanLength() < 40);
          last_click = at;
          ClickAt(at.x(), at.y());
          break;
        }
        default:
          MoveTo(std::uniform_int_distribution<int>(-40, 260)(random),
                 std::uniform_int_distribution<int>(-40, 450)(random));
      }
    }
  };

  EXPECT_EQ(Run(), 0);
  EXPECT_GE(events, kEvents);
  for (int slot : clock_.shown) ASSERT_TRUE(slot >= 0 && slot < 54) << slot;
}

TEST(HeldInputTest, InputBeforeTheFirstPictureIsHeldUntilLoadingThenHandledInOrder) {
  const struct {
    const char* name;
    std::function<void(WindowSession&)> post;
    bool manual_mode;
  } cases[] = {
      {"a click, then Escape",
       [](WindowSession& t) {
         t.PostClick({50, 50});
         t.PostKey(Qt::Key_Escape);
       },
       true},
      {"Escape, then a click",
       [](WindowSession& t) {
         t.PostKey(Qt::Key_Escape);
         t.PostClick({50, 50});
       },
       false},
  };
  for (const auto& c : cases) {
    WindowSession t;
    c.post(t);
    EXPECT_EQ(t.Run(), 0) << c.name;
    const AnimationController& controller = t.form_.controller();
    EXPECT_EQ(t.form_.picture1().picture(), t.form_.Image(1))
        << c.name << ": slot 0 goes on screen before any input is handled";
    EXPECT_NE(controller.frames()[1], nullptr) << c.name << ": ended in loading, not before it";
    EXPECT_EQ(controller.frames()[2], nullptr) << c.name << ": ended at the first processing";
    EXPECT_EQ(controller.state().nm, c.manual_mode ? 1 : 0) << c.name;
    EXPECT_TRUE(t.clock_.shown.empty()) << c.name;
  }
}

TEST_F(InputTest, AClickIsReleasedOverTheVisiblePartOfTheSurface) {
  std::vector<int> manual_mode;
  const auto press_and_release = [&](QPoint release) {
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 100));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, release);
  };
  clock_.after_pass = [&](int pass) {
    manual_mode.push_back(form_.controller().state().nm);
    if (pass == 1) press_and_release({50, 482});   // 80 px below the window: no click
    if (pass == 3) press_and_release({300, 100});  // beside the window: no click
    if (pass == 5) press_and_release({203, 401});  // the window's last pixel: a click
    if (pass == 7) Escape();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(manual_mode, (std::vector<int>{0, 0, 0, 0, 0, 1, 1}));
}

TEST_F(InputTest, ComposedCharactersCountAsTheCharacterTheyCompose) {
  clock_.after_pass = [&](int pass) {
    if (pass == 1) Type('*');    // stops at phase 2
    if (pass == 2) Commit(" ");  // a space, typed through the input method: lift setting 1
    if (pass == 3) {
      Commit(QStringLiteral("^"));       // dead circumflex, then space
      Commit(QStringLiteral("\u00e9"));  // dead acute, then e
      Commit({});                        // composing, nothing committed yet
    }
    if (pass == 4) Escape();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(clock_.shown, (std::vector<int>{1, 2, 20, 20}));
}

}  // namespace
}  // namespace valvetrain
