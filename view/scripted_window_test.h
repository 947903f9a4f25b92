// The real window driven by a clock that counts no time, for the window tests (offscreen): the
// test scripts its input pass by pass.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <vector>

#include "view/form1.h"

namespace valvetrain {

// Counts no time, and at every pause records the slot on screen and lets the test queue input
// for the event processing that ends the pause.
class ScriptedClock final : public StepClock {
 public:
  explicit ScriptedClock(Form1*& form) : form_(form) {}

  void Begin() override {
    Form1& form = *form_;
    const int slot = FrameSlot(form.controller().state());
    EXPECT_EQ(form.picture1().picture(), form.Image(slot + 1)) << "pass " << shown.size() + 1;
    shown.push_back(slot);
    if (after_pass) {
      const int pass = static_cast<int>(shown.size());
      QMetaObject::invokeMethod(
          &form, [this, pass] { after_pass(pass); }, Qt::QueuedConnection);
    }
  }
  void AwaitSteps(std::int64_t) override {}

  std::vector<int> shown;
  std::function<void(int pass)> after_pass;

 private:
  Form1*& form_;
};

// The real window with a scripted clock, and ways to give it input.
class WindowSession {
 public:
  WindowSession() : clock_(form_ptr_), form_(clock_) { form_ptr_ = &form_; }

  QWindow* window() { return form_.windowHandle(); }
  void Type(char key) { QTest::keyClick(window(), key); }
  void Escape() { QTest::keyClick(window(), Qt::Key_Escape); }
  void MoveTo(int x, int y) { QTest::mouseMove(window(), QPoint(x, y)); }
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  }

  int Run() {
    form_.show();
    return form_.Exec();
  }

  // Input queued straight at the surface, as it would be before the window is even shown.
  void PostKey(Qt::Key key, const QString& text = {}) {
    QCoreApplication::postEvent(&form_.picture1(),
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  }
  void PostClick(QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(
          &form_.picture1(),
          new QMouseEvent(type, at, form_.picture1().mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier));
    }
  }
  // The pointer entering the surface at `at`, with no movement reported: a window appearing
  // under it, or a jump into the window.
  void Enter(QPointF at) {
    QEnterEvent event(at, at, form_.picture1().mapToGlobal(at));
    QCoreApplication::sendEvent(&form_.picture1(), &event);
  }
  // Text committed by the input method: what a dead key or a compose sequence types.
  void Commit(const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(&form_.picture1(), &event);
  }

  Form1* form_ptr_ = nullptr;
  ScriptedClock clock_;
  Form1 form_;
};

}  // namespace valvetrain
