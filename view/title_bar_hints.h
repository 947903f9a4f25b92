// Window-manager hints for a title bar without buttons.
#pragma once

#include <string>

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

}  // namespace valvetrain
