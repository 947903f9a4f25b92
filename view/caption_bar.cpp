#include "view/caption_bar.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace valvetrain {
namespace {

constexpr int kTextMargin = 3;

}  // namespace

CaptionBar::CaptionBar(QWidget* window) : QWidget(window) {
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, window->width(), kHeight);
}

QFont CaptionBar::CaptionFont(int width) const {
  QFont caption = font();
  const QString title = window()->windowTitle();
  int pixels = QFontInfo(caption).pixelSize();
  caption.setPixelSize(pixels);
  while (pixels > kSmallestCaptionPixels &&
         QFontMetrics(caption).horizontalAdvance(title) > width - 2 * kTextMargin) {
    caption.setPixelSize(--pixels);
  }
  return caption;
}

void CaptionBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  painter.setPen(palette().mid().color());
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  const QFont caption = CaptionFont(width());
  painter.setFont(caption);
  painter.setPen(palette().buttonText().color());
  const QRect text_area = rect().adjusted(kTextMargin, 0, -kTextMargin, -1);
  const QString text =
      QFontMetrics(caption).elidedText(window()->windowTitle(), Qt::ElideRight, text_area.width());
  painter.drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
    window()->windowHandle()->startSystemMove();
  }
}

void CaptionBar::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace valvetrain
