/*
 * Reaches past Qt to the window system itself, through xcb on X11 and libwayland's proxy calls on
 * Wayland. Each public function starts from the platform's name and gives up quietly on the wrong
 * platform. The X11 ones share Qt's own connection, turn property names into atoms and then read
 * or write the property. The Wayland one takes the window's toplevel from Qt and sends it requests
 * by opcode.
 */
#include "view/title_bar_hints.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace valvetrain {
namespace {

// xdg_toplevel's requests set_max_size and set_min_size, by their opcodes in the stable
// xdg-shell protocol.
constexpr std::uint32_t kSetMaxSize = 7;
constexpr std::uint32_t kSetMinSize = 8;

// The _MOTIF_WM_HINTS property as window managers read it: flags, functions, decorations,
// input mode, status.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorBorder = 1u << 1;
constexpr std::uint32_t kDecorTitle = 1u << 3;

// Waits for the server's answer. The 0 (only_if_exists) has the server create an atom it does not
// know yet, so XCB_ATOM_NONE means that no reply came.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const auto cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // The connection belongs to Qt: callers use it but must not close it.
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The property `name` of `window` as bytes, "" when it has none.
std::string ReadProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name) {
  // The length 256 counts 4-byte units, so at most 1024 bytes are read and a longer value is cut
  // there.
  const auto cookie =
      xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (reply == nullptr) return {};
  // The value lies inside the reply's own memory, so it is copied out before the reply is freed.
  std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return value;
}

}  // namespace

std::string X11WindowManagerName() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return {};
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const std::string check =
      ReadProperty(connection, root, InternAtom(connection, "_NET_SUPPORTING_WM_CHECK"));
  // A window id takes 4 bytes. A missing property reads as "" and ends here, before the copy below
  // could run past it.
  if (check.size() != sizeof(xcb_window_t)) return {};
  xcb_window_t window = 0;
  std::memcpy(&window, check.data(), sizeof window);
  return ReadProperty(connection, window, InternAtom(connection, "_NET_WM_NAME"));
}

void AskForTitleBarWithoutButtons(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const xcb_atom_t atom = InternAtom(connection, "_MOTIF_WM_HINTS");
  if (atom == XCB_ATOM_NONE) return;
  // The words come to 3, 4, 10, 0, 0: both lists count, move is the one function, border (2) and
  // title (8) the decorations. Bit 0 stays clear in both lists, since in Motif's hints it means
  // "all except these".
  const std::array<std::uint32_t, 5> hints = {kHintsFunctions | kHintsDecorations, kFunctionMove,
                                              kDecorBorder | kDecorTitle, 0, 0};
  // The property's type is the same atom as its name. With format 32 the length counts elements, 5
  // here, not the 20 bytes.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      atom, atom, 32, hints.size(), hints.data());
  // xcb only buffers the request, so without the flush it could sit unsent.
  xcb_flush(connection);
}

void AskCompositorForOneSize(QWidget& window, QSize size) {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
  QWindow* handle = window.windowHandle();
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (handle == nullptr || native == nullptr) return;
  auto* toplevel = static_cast<wl_proxy*>(native->nativeResourceForWindow("xdg_toplevel", handle));
  // No toplevel to talk to unless the window has been shown as one.
  if (toplevel == nullptr) return;
  const std::uint32_t version = wl_proxy_get_version(toplevel);
  for (std::uint32_t request : {kSetMinSize, kSetMaxSize}) {
    // The null interface says that the request creates no object, and the flags 0 keep the
    // toplevel's proxy alive, as Qt goes on using it.
    wl_proxy_marshal_flags(toplevel, request, nullptr, version, 0, size.width(), size.height());
  }
  // Applied with the surface's next commit, which the next picture makes.
  if (auto* display =
          static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))) {
    wl_display_flush(display);
  }
}

}  // namespace valvetrain
