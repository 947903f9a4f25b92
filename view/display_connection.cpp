/*
 * Borrows the Wayland connection Qt already has, so flushes and queries use the toolkit's own
 * socket. The constructor leaves display_ null on other platforms, and both calls test for that
 * first. Offers() gathers the registry's announcements in a GlobalSearch on its stack, which the
 * listener reaches through its data pointer.
 */
#include "view/display_connection.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstring>

namespace valvetrain {
namespace {

struct GlobalSearch {
  const char* name;
  bool found = false;
};

void OnGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  auto* search = static_cast<GlobalSearch*>(data);
  if (std::strcmp(interface, search->name) == 0) search->found = true;
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};

}  // namespace

DisplayConnection::DisplayConnection() {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr) return;
  display_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
}

void DisplayConnection::Flush() const {
  if (display_ != nullptr) wl_display_flush(display_);
}

bool DisplayConnection::Offers(const char* name) const {
  if (display_ == nullptr) return false;
  wl_event_queue* queue = wl_display_create_queue(display_);
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  // The registry inherits the wrapper's queue at creation, so none of its events can land on the
  // toolkit's queue in between.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue);
  wl_registry* registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  GlobalSearch search{name};
  wl_registry_add_listener(registry, &kRegistryListener, &search);
  // OnGlobal() runs inside this call, so `search` is complete once it succeeds.
  wl_display_roundtrip_queue(display_, queue);
  // A proxy must go before the queue it is attached to.
  wl_registry_destroy(registry);
  wl_event_queue_destroy(queue);
  return search.found;
}

}  // namespace valvetrain
