#include "view/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "controller/pass_rules.h"
#include "frames/bmp.h"
#include "frames/frame_slots.h"
#include "frames/stored_frames.h"
#include "view/title_bar_hints.h"

namespace valvetrain {
namespace {

FramePicture StoredPicture(int slot) {
  return DecodeBmp(kStoredFrames[slot], sizeof kStoredFrames[slot]).value();
}

}  // namespace

Form1::Form1(StepClock& clock, std::optional<WindowFrame> frame)
    : window_(*this, clock, StoredPicture),
      frame_(frame ? *frame : PlatformWindowFrame(display_)),
      picture1_(new Picture1(this, window_.input())) {
  setWindowTitle(QString::fromLatin1(kCaption));
  if (frame_ == WindowFrame::kOwnCaptionBar) {
    // No decoration from the toolkit either: Qt's own has every button.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    caption_bar_ = new CaptionBar(this);
    picture1_->move(0, CaptionBar::kHeight);
  } else {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  }
  if (OneSizeAtCompositorOnly()) {
    setMinimumSize(OneSize());  // the maximum goes to the compositor once the window is exposed
    resize(OneSize());
  } else {
    setFixedSize(OneSize());
  }
  setFocusPolicy(Qt::NoFocus);
  picture1_->setFocus();
  picture1_->Describe(window_.narrator().sentence());
  if (frame_ == WindowFrame::kWindowManager) AskForTitleBarWithoutButtons(*this);
  // The X11 platform turns merging on while the application is built; every queued movement
  // counts here (each one compares with the last), so it goes off once the application exists.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

// The surface passes input to window_, which goes before the base class deletes the children;
// events the toolkit delivers while the window is torn down (an enter or leave as it hides)
// must find no surface.
Form1::~Form1() {
  lift_diagram_.reset();
  delete picture1_;
}

int Form1::Exec() {
  // The controller's own event processing must run at this level, not nested inside the
  // delivery of an event, or the toolkit holds back events posted meanwhile (repaints).
  if (windowHandle() != nullptr) windowHandle()->installEventFilter(this);
  QTimer unactivated;
  unactivated.setSingleShot(true);
  connect(&unactivated, &QTimer::timeout, this, [this] { start_ = true; });
  bool exposed = false;
  while (!start_ && !Ended()) {
    if (!exposed && windowHandle() != nullptr && windowHandle()->isExposed()) {
      exposed = true;
      // The toplevel exists once the window is on screen, not yet when it is shown.
      if (OneSizeAtCompositorOnly()) AskCompositorForOneSize(*this, OneSize());
      unactivated.start(kStartWithoutActivation);
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (open_lift_diagram_at_start_ && !Ended()) OpenLiftDiagram();
  if (!Ended()) window_.Run();
  return 0;
}

void Form1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    start_ = true;
    TellActivation();
  }
  if (event->type() == QEvent::WindowStateChange && !OneSizeAtCompositorOnly()) {
    if (isFullScreen()) {
      // Through the native window: QWidget::resize() would drop the fullscreen state.
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      if (screen() != nullptr) windowHandle()->resize(screen()->size());
    } else if (!isMaximized()) {
      setFixedSize(OneSize());
    }
  }
}

QSize Form1::OneSize() const {
  const int caption_height = caption_bar_ != nullptr ? CaptionBar::kHeight : 0;
  return {kClientWidth, caption_height + kClientHeight};
}

void Form1::TellActivation() {
  if (isActiveWindow()) SendActivationAndFocus(*this, *picture1_);
}

bool Form1::OneSizeAtCompositorOnly() const {
  return frame_ == WindowFrame::kOwnCaptionBar && display_.wayland();
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (caption_bar_ != nullptr) caption_bar_->resize(width(), CaptionBar::kHeight);
  // A compositor may hand the window a size of its own besides maximized and fullscreen (at the
  // end of a resize drag, from a script), which the toolkit takes: the window goes back to its
  // one size, as the protocol lets a client.
  if (OneSizeAtCompositorOnly() && size() != OneSize()) {
    QTimer::singleShot(0, this, [this] {
      if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && size() != OneSize()) {
        resize(OneSize());
      }
    });
  }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::PlatformSurface &&
      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
    End();
  }
  return QWidget::eventFilter(watched, event);
}

// The window stays until the loop has returned and the program ends with it. On Wayland the
// request can arrive from inside a repaint (Qt reads the compositor's events while it waits for
// a free buffer); closing the window there would take the buffer away under the paint.
void Form1::closeEvent(QCloseEvent* event) {
  End();
  event->ignore();
}

// The repaint has committed the picture to the window system; on Wayland it still waits in the
// connection's outgoing queue, which only the next event processing would send, after the pause.
void Form1::Paint(const FramePicture& picture) {
  picture1_->SetPicture(&picture);
  if (lift_diagram_ != nullptr && lift_diagram_->isVisible()) MarkLiftDiagram();
  display_.Flush();
}

void Form1::Describe(const std::string& sentence) {
  picture1_->Describe(sentence);
  if (lift_diagram_ != nullptr) lift_diagram_->Describe(sentence);
}

void Form1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    ToggleLiftDiagram();
  } else {
    QWidget::keyPressEvent(event);
  }
}

void Form1::ToggleLiftDiagram() {
  if (lift_diagram_ != nullptr && lift_diagram_->isVisible()) {
    lift_diagram_->close();
  } else {
    OpenLiftDiagram();
  }
}

void Form1::OpenLiftDiagram() {
  if (lift_diagram_ == nullptr) {
    lift_diagram_ = std::make_unique<LiftDiagramWindow>(*this, window_.input());
    lift_diagram_->Describe(window_.narrator().sentence());
  }
  MarkLiftDiagram();
  lift_diagram_->Open();
}

void Form1::MarkLiftDiagram() {
  const int slot = FrameSlot(window_.controller().state());
  lift_diagram_->MarkAt({LiftSettingOf(slot), PhaseOf(slot)});
}

// Repaints made while handling events (a window shown again, a new size) go out before the pause
// as well.
void Form1::HandleEvents() {
  QCoreApplication::processEvents();
  display_.Flush();
}

}  // namespace valvetrain
