/*
 * Paints the caption strip: paintEvent() fits the title with CaptionFont(), colours it with
 * CaptionColour() and elides what is still too wide. Title and activation are read from the window
 * at each repaint, so the bar keeps no copy of either. A left press is handed to the window system
 * as a move.
 */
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
  // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize() is -1; the loop
  // needs a real number to count down from.
  int pixels = QFontInfo(caption).pixelSize();
  caption.setPixelSize(pixels);
  while (pixels > kSmallestCaptionPixels &&
         QFontMetrics(caption).horizontalAdvance(title) > width - 2 * kTextMargin) {
    caption.setPixelSize(--pixels);
  }
  return caption;
}

QColor CaptionBar::CaptionColour(bool active) const {
  const QColor text = palette().color(QPalette::Active, QPalette::ButtonText);
  if (active) return text;
  // Text at 0 on a bar at 240 gives 120 in that channel.
  const QColor bar = palette().color(QPalette::Active, QPalette::Button);
  return QColor((text.red() + bar.red()) / 2, (text.green() + bar.green()) / 2,
                (text.blue() + bar.blue()) / 2);
}

// The window's activation reaches its children as these two events.
bool CaptionBar::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
    update();
  }
  return QWidget::event(event);
}

void CaptionBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Button));
  painter.setPen(palette().color(QPalette::Active, QPalette::Mid));
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  const QFont caption = CaptionFont(width());
  painter.setFont(caption);
  painter.setPen(CaptionColour(isActiveWindow()));
  // The bottom row stays free for the line: a 204 x 20 bar leaves 198 x 19 for text.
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

// QWidget's own handler would call mousePressEvent() and start a move.
void CaptionBar::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace valvetrain
