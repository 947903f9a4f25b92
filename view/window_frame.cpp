#include "view/window_frame.h"

namespace valvetrain {

WindowFrame PlatformWindowFrame(const DisplayConnection& display) {
  if (!display.wayland()) return WindowFrame::kWindowManager;
  return display.Offers("zxdg_decoration_manager_v1") ? WindowFrame::kCompositor
                                                      : WindowFrame::kOwnCaptionBar;
}

}  // namespace valvetrain
