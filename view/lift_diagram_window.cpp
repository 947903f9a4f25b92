#include "view/lift_diagram_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "frames/frame_slots.h"
#include "view/surface_keys.h"

namespace valvetrain {
namespace {

constexpr int kMinimumWidth = 320;
constexpr QSize kOpeningSize{480, 520};
constexpr int kGapBesideTheAnimation = 12;

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

QPen PenOf(const Stroke& stroke) {
  QPen pen(stroke.ink == Ink::kGrid ? QColor(0xc0, 0xc0, 0xc0) : QColor(Qt::black));
  pen.setWidthF(stroke.width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (!stroke.dashes.empty()) {
    // Qt counts dashes in pen widths.
    QList<qreal> dashes;
    for (double dash : stroke.dashes) dashes.push_back(dash / stroke.width);
    pen.setDashPattern(dashes);
  }
  return pen;
}

void DrawText(QPainter& painter, const DrawnText& text, const QFont& base) {
  QFont font = base;
  font.setPixelSize(static_cast<int>(text.size));
  font.setBold(text.bold);
  painter.setFont(font);
  const QString words = ToQt(text.text);
  const double width = QFontMetricsF(font).horizontalAdvance(words);
  double shift = 0;
  if (text.anchor == Anchor::kMiddle) shift = -width / 2;
  if (text.anchor == Anchor::kEnd) shift = -width;
  painter.save();
  painter.translate(text.x, text.y);
  if (text.upright) painter.rotate(-90);
  painter.drawText(QPointF(shift, 0), words);
  painter.restore();
}

// A chart, to assistive technology.
class PlotAccessible final : public QAccessibleWidget {
 public:
  explicit PlotAccessible(QWidget* plot) : QAccessibleWidget(plot, QAccessible::Chart) {}
};

QAccessibleInterface* PlotInterface(const QString& /*class_name*/, QObject* object) {
  auto* plot = dynamic_cast<LiftDiagramPlot*>(object);
  return plot != nullptr ? new PlotAccessible(plot) : nullptr;
}

}  // namespace

LiftDiagramPlot::LiftDiagramPlot(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(static_cast<int>(kDrawingWidth / 2), static_cast<int>(kDrawingHeight / 2));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  static const bool accessible = [] {
    QAccessible::installFactory(PlotInterface);
    return true;
  }();
  (void)accessible;
  setAccessibleName(ToQt(LiftDiagramTitle()));
}

void LiftDiagramPlot::SetMarker(std::optional<MarkerPlace> marker) {
  if (marker == marker_) return;
  marker_ = marker;
  update();
}

void LiftDiagramPlot::FitBox(QPainter& painter) const {
  const double scale = std::min(width() / kDrawingWidth, height() / kDrawingHeight);
  painter.translate((width() - kDrawingWidth * scale) / 2, (height() - kDrawingHeight * scale) / 2);
  painter.scale(scale, scale);
}

const DrawnMarker& LiftDiagramPlot::MarkerOf(MarkerPlace place) {
  std::optional<DrawnMarker>& marker =
      markers_.at(static_cast<size_t>(place.setting * kPhases + place.phase));
  if (!marker) marker = LayOutLiftDiagram(place).marker;
  return *marker;
}

void LiftDiagramPlot::paintEvent(QPaintEvent* /*event*/) {
  const int setting = marker_ ? marker_->setting : -1;
  const qreal ratio = devicePixelRatioF();
  if (setting != backdrop_setting_ || backdrop_.size() != size() * ratio ||
      backdrop_.devicePixelRatio() != ratio) {
    const LiftDrawing drawing =
        LayOutLiftDiagram(marker_ ? std::optional<MarkerPlace>({setting, 0}) : std::nullopt);
    backdrop_ = QPixmap(size() * ratio);
    backdrop_.setDevicePixelRatio(ratio);
    backdrop_.fill(Qt::white);
    QPainter painter(&backdrop_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    FitBox(painter);
    for (const DrawnLine& line : drawing.lines) {
      painter.setPen(PenOf(line.stroke));
      painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
    }
    painter.setPen(QColor(Qt::black));
    for (const DrawnText& text : drawing.texts) DrawText(painter, text, font());
    for (const DrawnCurve& curve : drawing.curves) {
      QPolygonF points;
      for (const PlotPosition& at : curve.points) points << QPointF(at.x, at.y);
      painter.setPen(PenOf(curve.stroke));
      painter.setBrush(Qt::NoBrush);
      painter.drawPolyline(points);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(Qt::black));
      for (const QPointF& at : points) painter.drawEllipse(at, curve.dot_radius, curve.dot_radius);
    }
    backdrop_setting_ = setting;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, backdrop_);
  if (marker_) {
    const DrawnMarker& marker = MarkerOf(*marker_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    FitBox(painter);
    painter.setPen(PenOf(marker.line));
    painter.drawLine(QPointF(marker.x, marker.top), QPointF(marker.x, marker.bottom));
    painter.setPen(PenOf({Ink::kBlack, marker.ring_width, {}}));
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QPointF(marker.x, marker.y), marker.radius, marker.radius);
    painter.restore();
  }
  if (hasFocus()) {
    painter.resetTransform();
    painter.setPen(QPen(palette().highlight(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
}

LiftDiagramWindow::LiftDiagramWindow(const QWidget& beside, SurfaceInput& input)
    : QWidget(nullptr, Qt::Window),
      beside_(beside),
      input_(input),
      plot_(new LiftDiagramPlot(this)),
      caption_(new QLabel(this)),
      table_(new QTableWidget(kPhases + 1, kLiftSettings + 1, this)) {
  setWindowTitle(ToQt(LiftDiagramTitle()));
  setMinimumWidth(kMinimumWidth);

  caption_->setAlignment(Qt::AlignCenter);
  caption_->setWordWrap(true);
  // Room for three lines from the start, so that a marker's words of one line or of three do
  // not resize the diagram above them at every step.
  caption_->setMinimumHeight(3 * caption_->fontMetrics().lineSpacing() + 4);

  const LiftTable table = LiftTableOf();
  QStringList headings;
  for (const std::string& heading : table.headings) headings << ToQt(heading);
  table_->setHorizontalHeaderLabels(headings);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setAccessibleName(ToQt(LiftDiagramTitle()));
  table_->setAccessibleDescription(ToQt(LayOutLiftDiagram().description));
  for (size_t row = 0; row < table.rows.size(); ++row) {
    for (size_t column = 0; column < table.rows[row].size(); ++column) {
      auto* cell = new QTableWidgetItem(QString::number(table.rows[row][column]));
      cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(static_cast<int>(row), static_cast<int>(column), cell);
    }
  }
  // Wide enough at first for every heading in full, in every language; the last column takes
  // whatever room the window has beyond that.
  table_->resizeColumnsToContents();
  constexpr int kMargins = 40;
  const int headings_width = table_->horizontalHeader()->length() +
                             table_->verticalScrollBar()->sizeHint().width() + kMargins;
  resize(std::max(kOpeningSize.width(), headings_width), kOpeningSize.height());
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plot_, 3);
  layout->addWidget(caption_);
  layout->addWidget(table_, 2);
  setTabOrder(plot_, table_);
  plot_->setFocus();

  redraw_.setSingleShot(true);
  connect(&redraw_, &QTimer::timeout, this, [this] { Redraw(); });
}

void LiftDiagramWindow::Open() {
  if (!isVisible()) {
    if (const std::optional<QPoint> at = PlaceBeside()) move(*at);
    show();
  }
  raise();
  activateWindow();
}

// To the right of the animation's window on its screen, else to its left; where neither side
// has room for it, narrowed to the wider side's room. Where even that is too narrow, the
// window system places it.
std::optional<QPoint> LiftDiagramWindow::PlaceBeside() {
  const QScreen* screen = beside_.screen();
  if (!beside_.isVisible() || screen == nullptr) return std::nullopt;
  const QRect room = screen->availableGeometry();
  const QRect animation = beside_.frameGeometry();
  const int right = animation.right() + 1 + kGapBesideTheAnimation;
  const int right_room = room.right() + 1 - right;
  const int left_room = animation.left() - kGapBesideTheAnimation - room.left();
  if (width() > std::max(right_room, left_room)) {
    if (std::max(right_room, left_room) < kMinimumWidth) return std::nullopt;
    resize(std::max(right_room, left_room), height());
  }
  if (width() <= right_room) return QPoint(right, animation.top());
  return QPoint(animation.left() - kGapBesideTheAnimation - width(), animation.top());
}

void LiftDiagramWindow::MarkAt(MarkerPlace place) {
  pending_ = place;
  if (redraw_.isActive()) return;
  const QScreen* shown_on = screen();
  const double rate =
      shown_on != nullptr && shown_on->refreshRate() > 1 ? shown_on->refreshRate() : 60.0;
  redraw_.start(static_cast<int>(1000 / rate));
}

void LiftDiagramWindow::Redraw() {
  if (!pending_) return;
  plot_->SetMarker(pending_);
  QString& words = marker_words_.at(static_cast<size_t>(pending_->setting * kPhases + pending_->phase));
  if (words.isEmpty()) words = ToQt(MarkerInWords(pending_->setting, pending_->phase));
  caption_->setText(words);
}

std::string LiftDiagramWindow::caption() const { return caption_->text().toStdString(); }

void LiftDiagramWindow::Describe(const std::string& sentence) {
  plot_->setAccessibleDescription(ToQt(sentence));
}

void LiftDiagramWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    close();
  } else if (!PassKeyOn(*event, input_)) {
    QWidget::keyPressEvent(event);
  }
}

bool LiftDiagramWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F2) {
      close();
      return true;
    }
    if (PassAnimationCharacterOn(*key, input_)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace valvetrain
