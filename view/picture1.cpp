#include "view/picture1.h"

#include <QEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>
#include <cstdint>

#include "controller/state_words.h"
#include "frames/picture_pixels.h"
#include "input/keyboard.h"
#include "view/screen_reader_events.h"
#include "view/surface_accessible.h"
#include "view/surface_keys.h"

namespace valvetrain {

namespace {

// The image `painter` paints into when it is the window's own 32-bit backing store, drawn at
// one device pixel per pixel; otherwise null.
QImage* UnscaledBackingStore(QPainter& painter) {
  QPaintDevice* device = painter.paintEngine()->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const bool plain_format = image->format() == QImage::Format_RGB32 ||
                            image->format() == QImage::Format_ARGB32_Premultiplied;
  const bool unscaled = painter.deviceTransform().type() <= QTransform::TxTranslate &&
                        image->devicePixelRatio() == 1.0;
  return plain_format && unscaled ? image : nullptr;
}

// Writes `picture` into `image`, a 32-bit image, with its top-left corner at `at`.
void WidenInto(QImage& image, QPoint at, const FramePicture& picture) {
  auto* top_left = reinterpret_cast<std::uint32_t*>(image.scanLine(at.y())) + at.x();
  WidenPicture(picture, 1, top_left, image.bytesPerLine() / sizeof(std::uint32_t));
}

PointerButton ButtonOf(const QMouseEvent& event) {
  return event.button() == Qt::LeftButton ? PointerButton::kPrimary : PointerButton::kOther;
}

}  // namespace

Picture1::Picture1(QWidget* parent, SurfaceInput& input) : QFrame(parent), input_(input) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // kSurfaceBorder wide
  setGeometry(0, 0, kSurfaceWidth, kSurfaceHeight);
  setMask(QRegion(0, 0, kClientWidth, kClientHeight));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_InputMethodEnabled);
  InstallSurfaceAccessibility();
  SendDescriptionChangesWithTheirText();
  setAccessibleName(QString::fromStdString(SurfaceName()));
}

void Picture1::Describe(const std::string& sentence) {
  setAccessibleDescription(QString::fromStdString(sentence));
}

void Picture1::SetPicture(const FramePicture* picture) {
  picture_ = picture;
  const QWindow* native = window()->windowHandle();
  if (native != nullptr && native->handle() == nullptr) return;
  repaint(contentsRect());
}

// The picture goes straight from its one-bit form into the backing store, one pixel each:
// nothing is converted twice. A scaled window draws it unsmoothed through the painter instead.
void Picture1::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (picture_ == nullptr) return;
  QPainter painter(this);
  const QPoint inner = contentsRect().topLeft();
  if (QImage* backing_store = UnscaledBackingStore(painter)) {
    const QPoint at = painter.deviceTransform().map(inner);
    if (backing_store->rect().contains(
            QRect(at, QSize(FramePicture::kWidth, FramePicture::kHeight)))) {
      WidenInto(*backing_store, at, *picture_);
      return;
    }
  }
  if (scaled_source_.isNull()) {
    scaled_source_ = QImage(FramePicture::kWidth, FramePicture::kHeight, QImage::Format_RGB32);
  }
  WidenInto(scaled_source_, {0, 0}, *picture_);
  painter.drawImage(inner, scaled_source_);
}

void Picture1::keyPressEvent(QKeyEvent* event) {
  if (!PassKeyOn(*event, input_)) QFrame::keyPressEvent(event);
}

// Dead keys and compose sequences arrive through the input method as committed text.
void Picture1::inputMethodEvent(QInputMethodEvent* event) {
  const QString text = event->commitString();
  if (!text.isEmpty()) input_.Typed(CharacterCode(text.at(0).unicode()));
  event->accept();
}

QVariant Picture1::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return true;
  return QFrame::inputMethodQuery(query);
}

void Picture1::mousePressEvent(QMouseEvent* event) { input_.Pressed(ButtonOf(*event)); }

void Picture1::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  input_.Released(ButtonOf(*event), at.x(), at.y());
}

void Picture1::mouseDoubleClickEvent(QMouseEvent* event) { input_.DoubleClicked(ButtonOf(*event)); }

void Picture1::mouseMoveEvent(QMouseEvent* event) {
  input_.Moved(event->position().x(), event->position().y());
}

void Picture1::enterEvent(QEnterEvent* event) {
  input_.Entered(event->position().x(), event->position().y());
}

}  // namespace valvetrain
