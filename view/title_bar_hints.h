// Window-manager hints for a title bar without buttons, and a Wayland window's one size.
#pragma once

#include <string>

class QSize;
class QWidget;

namespace valvetrain {

// Asks the window manager to decorate `window` with a border and a title only, and to offer
// moving as its one window function: no window menu, no minimize, maximize or close button.
// Creates the native window if needed. Does nothing on window systems without such hints.
void AskForTitleBarWithoutButtons(QWidget& window);

// The name the running X11 window manager gives itself (_NET_WM_NAME of the window that
// _NET_SUPPORTING_WM_CHECK names, "openbox", "KWin"), "" when none says or off X11. Needs the
// application object to exist.
std::string X11WindowManagerName();

// On Wayland, tells the compositor that `window`, shown, takes `size` alone (its toplevel's
// minimum and maximum size), while the toolkit still takes any size the compositor imposes:
// a compositor that maximizes the window anyway (weston) ends a client that does not fill the
// size it gave. The toolkit sends its own limits only when they change, so these stay as long
// as the window's own minimum and maximum sizes do. Does nothing elsewhere.
void AskCompositorForOneSize(QWidget& window, QSize size);

}  // namespace valvetrain
