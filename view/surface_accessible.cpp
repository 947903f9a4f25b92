/*
 * Gives Qt an accessibility interface for Picture1 that differs from a plain widget's in its role
 * and help text; name and description still come from the widget's own properties.
 */
#include "view/surface_accessible.h"

#include <QAccessibleWidget>

#include "controller/state_words.h"
#include "view/picture1.h"

namespace valvetrain {
namespace {

class SurfaceAccessible final : public QAccessibleWidget {
 public:
  explicit SurfaceAccessible(QWidget* surface)
      : QAccessibleWidget(surface, QAccessible::Animation) {}

  QString text(QAccessible::Text text) const override {
    if (text == QAccessible::Help) return QString::fromStdString(ControlsInWords());
    return QAccessibleWidget::text(text);
  }
};

QAccessibleInterface* SurfaceInterface(const QString& /*class_name*/, QObject* object) {
  // Picture1 declares no Q_OBJECT, so Qt's class name for it is a base's; the cast tells it apart,
  // and null leaves other objects to other factories.
  auto* surface = dynamic_cast<Picture1*>(object);
  return surface != nullptr ? new SurfaceAccessible(surface) : nullptr;
}

}  // namespace

void InstallSurfaceAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(SurfaceInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace valvetrain
