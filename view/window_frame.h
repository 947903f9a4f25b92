// Who draws the window's title bar on the platform the program runs on.
#pragma once

#include <functional>
#include <string_view>

#include "view/display_connection.h"

namespace valvetrain {

// Who draws the window's title bar. Under each, the window asks the window system for one fixed
// size, the client area's (with the program's own title bar where it draws one), so that no
// resize or maximize is offered and a request for either is refused where the window system
// lets a client refuse. Fullscreen fills the screen; back from it, the size is fixed again.
// Whatever size a window system imposes, the client area is 204 x 402 at the window's top left
// (below the program's own title bar where it draws one), and the rest shows the window's plain
// background.
enum class WindowFrame {
  // The window manager (X11, but KWin and openbox): asked for a title without buttons; it may
  // override the size (a tiling layout).
  kWindowManager,
  // The compositor (Wayland with server-side decorations without buttons: sway).
  kCompositor,
  // The program itself (Wayland elsewhere: weston, GNOME, KDE; KWin and openbox on X11): its
  // CaptionBar and no decoration from the window system.
  kOwnCaptionBar,
};

// The frame for the platform the application runs on: on Wayland as WaylandWindowFrame() picks
// it from the compositor's global interfaces, on X11 as X11WindowFrame() picks it from the
// window manager's name, kWindowManager anywhere else.
WindowFrame PlatformWindowFrame(const DisplayConnection& display);

// The frame on a Wayland compositor; `offers` tells whether it offers the global interface
// named. kCompositor where it decorates a window on request (zxdg_decoration_manager_v1), unless
// the decorations are KWin's (known by org_kde_kwin_server_decoration_palette_manager, which
// KWin alone offers): they carry minimize and close buttons that no client can ask away, and
// the title left between them cuts the caption. There, and where nothing decorates windows,
// kOwnCaptionBar.
WindowFrame WaylandWindowFrame(const std::function<bool(const char* name)>& offers);

// The frame under the X11 window manager that calls itself `window_manager` (its
// _NET_SUPPORTING_WM_CHECK window's _NET_WM_NAME; "" when none runs). kOwnCaptionBar under the
// window managers that keep title-bar buttons whatever the window asks: "KWin" keeps a
// window-menu and a minimize button, and leaves the close button away only from a window that
// Alt+F4 cannot close either; "Openbox" (LXQt's and LXDE's too) keeps its window-menu,
// minimize, maximize and close buttons and cuts the caption between them. Without a decoration
// the window keeps every function, Alt+F4 included. kWindowManager elsewhere.
WindowFrame X11WindowFrame(std::string_view window_manager);

}  // namespace valvetrain
