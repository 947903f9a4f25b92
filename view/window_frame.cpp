#include "view/window_frame.h"

namespace valvetrain {

WindowFrame PlatformWindowFrame(const DisplayConnection& display) {
  if (!display.wayland()) return WindowFrame::kWindowManager;
  return WaylandWindowFrame([&display](const char* name) { return display.Offers(name); });
}

WindowFrame WaylandWindowFrame(const std::function<bool(const char* name)>& offers) {
  if (!offers("zxdg_decoration_manager_v1")) return WindowFrame::kOwnCaptionBar;
  if (offers("org_kde_kwin_server_decoration_palette_manager")) return WindowFrame::kOwnCaptionBar;
  return WindowFrame::kCompositor;
}

}  // namespace valvetrain
