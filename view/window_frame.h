// Who draws the window's title bar on the platform the program runs on.
#pragma once

#include "view/display_connection.h"

namespace valvetrain {

// Who draws the window's title bar, and so which sizes the window takes from the window system.
// Whatever the size, the client area is 204 x 402 at the window's top left (below the program's
// own title bar where it draws one), and the rest shows the window's plain background.
enum class WindowFrame {
  // The window manager (X11): asked for a title without buttons and a fixed size, which it
  // may override (a tiling layout). Fullscreen fills the screen; back from it, the size is fixed
  // again.
  kWindowManager,
  // The compositor (Wayland with server-side decorations: sway, KDE): a fixed size, so that it
  // offers no maximizing; fullscreen as above.
  kCompositor,
  // The program itself (Wayland without them: weston, GNOME): its CaptionBar and no
  // compositor decoration; any size the compositor asks for (maximized, fullscreen) from the
  // client area's up, as the protocol requires.
  kOwnCaptionBar,
};

// The frame for the platform the application runs on: on Wayland kCompositor where the
// compositor offers server-side decorations (the xdg-decoration protocol), kOwnCaptionBar where
// it does not; kWindowManager anywhere else.
WindowFrame PlatformWindowFrame(const DisplayConnection& display);

}  // namespace valvetrain
