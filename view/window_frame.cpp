/*
 * Asks Qt which platform runs, then leaves the choice to two functions that need only a name or a
 * lookup, so they work without a display.
 */
#include "view/window_frame.h"

#include <QGuiApplication>

#include "view/title_bar_hints.h"

namespace valvetrain {

WindowFrame PlatformWindowFrame(const DisplayConnection& display) {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    return X11WindowFrame(X11WindowManagerName());
  }
  if (!display.wayland()) return WindowFrame::kWindowManager;
  return WaylandWindowFrame([&display](const char* name) { return display.Offers(name); });
}

WindowFrame WaylandWindowFrame(const std::function<bool(const char* name)>& offers) {
  if (!offers("zxdg_decoration_manager_v1")) return WindowFrame::kOwnCaptionBar;
  // Reached only when decorations are on offer, which KWin's are too, so this second test must
  // come before kCompositor.
  if (offers("org_kde_kwin_server_decoration_palette_manager")) return WindowFrame::kOwnCaptionBar;
  return WindowFrame::kCompositor;
}

WindowFrame X11WindowFrame(std::string_view window_manager) {
  // Compares exactly, case included: "openbox" would get kWindowManager.
  return window_manager == "KWin" || window_manager == "Openbox" ? WindowFrame::kOwnCaptionBar
                                                                 : WindowFrame::kWindowManager;
}

}  // namespace valvetrain
