#include "view/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "frames/stored_frames.h"
#include "view/title_bar_hints.h"

namespace valvetrain {

Form1::Form1(StepClock& clock)
    : picture1_(new Picture1(this, *this)),
      controller_(*this, clock),
      commands_(controller_.state()) {
  holders_.reserve(kFrameHolders);
  for (const auto& stored : kStoredFrames) {
    holders_.emplace_back(DecodeBmp(stored, sizeof stored).value());
  }
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(204, 402);
  setFocusPolicy(Qt::NoFocus);
  picture1_->setFocus();
  AskForTitleBarWithoutButtons(*this);
  // The X11 platform turns merging on while the application is built; every queued movement
  // counts here (each one compares with the last), so it goes off once the application exists.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

Form1::~Form1() = default;

const HolderPicture* Form1::Image(int number) const { return &holders_.at(number - 1); }

int Form1::Exec() {
  // The controller's own event processing must run at this level, not nested inside the
  // delivery of an event, or the toolkit holds back events posted meanwhile (repaints).
  QTimer unactivated;
  unactivated.setSingleShot(true);
  connect(&unactivated, &QTimer::timeout, this, [this] { start_ = true; });
  bool exposed = false;
  while (!start_ && !Ended()) {
    if (!exposed && windowHandle() != nullptr && windowHandle()->isExposed()) {
      exposed = true;
      unactivated.start(kStartWithoutActivation);
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (!Ended()) controller_.Run();
  return 0;
}

void Form1::End() { commands_.End(); }

void Form1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) start_ = true;
}

void Form1::closeEvent(QCloseEvent* event) {
  End();
  event->accept();
}

void Form1::Show(const HolderPicture* picture) { picture1_->SetPicture(picture); }

void Form1::ProcessPendingEvents() {
  if (!taking_input_) {
    taking_input_ = true;
    for (const std::function<void()>& handler : std::exchange(held_input_, {})) Handle(handler);
  }
  QCoreApplication::processEvents();
}

void Form1::Handle(std::function<void()> handler) {
  if (Ended()) return;
  if (taking_input_) {
    handler();
  } else {
    held_input_.push_back(std::move(handler));
  }
}

void Form1::OnCharacter(std::int16_t code) {
  Handle([this, code] { commands_.Character(code); });
}

void Form1::OnClick() {
  Handle([this] { commands_.Click(); });
}

void Form1::OnDoubleClick() {
  Handle([this] { commands_.DoubleClick(); });
}

void Form1::OnMove(SurfacePoint position) {
  Handle([this, position] { commands_.Move(position); });
}

}  // namespace valvetrain
