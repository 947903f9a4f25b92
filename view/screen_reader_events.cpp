#include "view/screen_reader_events.h"

#include <QtGui/private/qspiaccessiblebridge_p.h>

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#include <QWidget>
#include <utility>

namespace valvetrain {
namespace {

constexpr char kObjectEvents[] = "org.a11y.atspi.Event.Object";
constexpr char kWindowEvents[] = "org.a11y.atspi.Event.Window";
constexpr char kFocusEvents[] = "org.a11y.atspi.Event.Focus";

// The object's path on the accessibility bus, as the toolkit names it.
QString PathOf(QObject& object) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&object);
  if (accessible == nullptr) return {};
  return QStringLiteral("/org/a11y/atspi/accessible/") +
         QString::number(QAccessible::uniqueId(accessible));
}

// An AT-SPI event: its kind's detail, two numbers, the data, and no further properties.
bool Send(const QString& path, const char* interface, const char* member, const QString& detail,
          int detail1, const QVariant& data) {
  QSpiAccessibleBridge* bridge = QSpiAccessibleBridge::instance();
  if (bridge == nullptr || path.isEmpty()) return false;
  QDBusMessage event =
      QDBusMessage::createSignal(path, QLatin1String(interface), QLatin1String(member));
  event << detail << detail1 << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariantMap();
  return bridge->dBusConnection().send(event);
}

}  // namespace

void SendDescriptionChanged(QWidget& widget) {
  if (!QAccessible::isActive()) return;
  Send(PathOf(widget), kObjectEvents, "PropertyChange", QStringLiteral("accessible-description"), 0,
       widget.accessibleDescription());
}

void SendActivationAndFocus(QWidget& window, QWidget& focused) {
  if (!QAccessible::isActive()) return;
  const QString window_path = PathOf(window), focused_path = PathOf(focused);
  Send(window_path, kWindowEvents, "Activate", QString(), 0, window.windowTitle());
  Send(focused_path, kObjectEvents, "StateChanged", QStringLiteral("focused"), 1, 0);
  Send(focused_path, kFocusEvents, "Focus", QString(), 0, 0);
}

AssistiveTechnologyWatch::AssistiveTechnologyWatch(std::function<void()> on_start)
    : on_start_(std::move(on_start)) {
  QAccessible::installActivationObserver(this);
}

AssistiveTechnologyWatch::~AssistiveTechnologyWatch() {
  QAccessible::removeActivationObserver(this);
}

void AssistiveTechnologyWatch::accessibilityActiveChanged(bool active) {
  if (active) on_start_();
}

}  // namespace valvetrain
