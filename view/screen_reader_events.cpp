/*
 * Sends AT-SPI signals on the D-Bus connection of Qt's own accessibility bridge. A handler placed
 * in Qt's accessibility event path turns description changes into signals that carry the text and
 * passes other events on; activation and focus are sent on request through the same helper, which
 * gives up when the platform has no such bridge. The handler and the one it replaced are
 * process-wide state.
 */
#include "view/screen_reader_events.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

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
  // The empty path makes Send return false without sending.
  if (accessible == nullptr) return {};
  return QStringLiteral("/org/a11y/atspi/accessible/") +
         QString::number(QAccessible::uniqueId(accessible));
}

// An AT-SPI event: its kind's detail, two numbers, the data, and no further properties.
bool Send(const QString& path, const char* interface, const char* member, const QString& detail,
          int detail1, const QVariant& data) {
  // The platform's accessibility is the AT-SPI bridge only where Qt speaks AT-SPI.
  QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
  auto* bridge = platform != nullptr
                     ? dynamic_cast<QSpiAccessibleBridge*>(platform->accessibility())
                     : nullptr;
  if (bridge == nullptr || path.isEmpty()) return false;
  QDBusMessage event =
      QDBusMessage::createSignal(path, QLatin1String(interface), QLatin1String(member));
  // The order and types are the signal's signature: string, int, int, variant, dictionary.
  // QDBusVariant makes the data travel as a D-Bus variant rather than as its bare type.
  event << detail << detail1 << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariantMap();
  return bridge->dBusConnection().send(event);
}

QAccessible::UpdateHandler previous_handler = nullptr;

// What the toolkit does with an accessibility event, but for a description change.
void Update(QAccessibleEvent* event) {
  // This branch returns even when nothing is sent, so the toolkit's own event for a description
  // never follows.
  if (event->type() == QAccessible::DescriptionChanged) {
    QAccessibleInterface* accessible = event->accessibleInterface();
    if (QAccessible::isActive() && accessible != nullptr && event->object() != nullptr) {
      Send(PathOf(*event->object()), kObjectEvents, "PropertyChange",
           QStringLiteral("accessible-description"), 0, accessible->text(QAccessible::Description));
    }
    return;
  }
  if (previous_handler != nullptr) {
    previous_handler(event);
    return;
  }
  // Qt hands events to an installed handler instead of to the platform, so without this step they
  // would be lost.
  QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
  if (platform != nullptr && platform->accessibility() != nullptr) {
    platform->accessibility()->notifyAccessibilityUpdate(event);
  }
}

}  // namespace

void SendDescriptionChangesWithTheirText() {
  // A second installation would get Update back as the previous handler, and Update would then
  // call itself without end. The static's initializer runs once, however often this is called.
  static const bool installed = [] {
    previous_handler = QAccessible::installUpdateHandler(Update);
    return true;
  }();
  (void)installed;
}

void SendActivationAndFocus(QWidget& window, QWidget& focused) {
  if (!QAccessible::isActive()) return;
  const QString window_path = PathOf(window), focused_path = PathOf(focused);
  Send(window_path, kWindowEvents, "Activate", QString(), 0, window.windowTitle());
  // The 1 says that the state was gained; 0 would say it was lost.
  Send(focused_path, kObjectEvents, "StateChanged", QStringLiteral("focused"), 1, 0);
  Send(focused_path, kFocusEvents, "Focus", QString(), 0, 0);
}

AssistiveTechnologyWatch::AssistiveTechnologyWatch(std::function<void()> on_start)
    : on_start_(std::move(on_start)) {
  // Qt keeps the bare pointer, so the destructor has to take it out again.
  QAccessible::installActivationObserver(this);
}

AssistiveTechnologyWatch::~AssistiveTechnologyWatch() {
  QAccessible::removeActivationObserver(this);
}

void AssistiveTechnologyWatch::accessibilityActiveChanged(bool active) {
  if (active) on_start_();
}

}  // namespace valvetrain
