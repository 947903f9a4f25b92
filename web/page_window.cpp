#include "web/page_window.h"

#include <emscripten.h>

#include <cmath>
#include <optional>
#include <utility>

#include "frames/picture_pixels.h"
#include "input/surface_units.h"
#include "input/typed_character.h"

// clang-format off
// Sizes the surface for the device-pixel ratio and the viewport, now and whenever either
// changes; the pointer's input on the surface to the window, or none once `window` is 0; and
// the keyboard focus on the surface.
EM_JS(void, PrepareSurface, (int client_width, int client_height, int surface_height,
                             int picture_width, int picture_height), {
  Module.page.prepare({client_width, client_height, surface_height, picture_width,
                       picture_height});
});

EM_JS(void, ListenToPointer, (void* window), {
  Module.page.listen(window);
});

// Puts the picture of `width` x `height` pixels at `pixels` on the surface, at its scale. (The
// page copies the pixels out at once; a view of the same type copies as one block.)
EM_JS(void, PutOnSurface, (const void* pixels, int width, int height), {
  Module.page.put(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
});

// window.valvetrainPasses reads the count at `passes`.
EM_JS(void, ExposePasses, (const double* passes, int loading_steps), {
  Object.defineProperty(window, 'valvetrainPasses', {
    get: () => Math.max(0, HEAPF64[passes >> 3] - loading_steps), configurable: true});
});

EM_JS(void, SayEnded, (), {
  Module.page.listen(0);
  document.body.classList.add('ended');
  document.getElementById('status').textContent =
      'The animation has ended. Reload the page to start it again.';
});
// clang-format on

namespace valvetrain {

PageWindow::PageWindow(BrowserClock& clock, BrowserTimer& timer, std::vector<FramePicture> frames)
    : clock_(clock),
      frames_(std::move(frames)),
      window_(*this, clock, [this](int slot) { return frames_.at(slot); }) {
  timer.BeforeEachTurn([this] { PutPicture(); });
  PrepareSurface(kClientWidth, kClientHeight, kSurfaceHeight, FramePicture::kWidth,
                 FramePicture::kHeight);
  ExposePasses(&event_processings_, kFrameSlots - 1);
}

PageWindow::~PageWindow() { TakeInput(false); }

void PageWindow::Run() {
  TakeInput(true);
  window_.Run();
  TakeInput(false);
  PutPicture();
  SayEnded();
}

void PageWindow::Paint(const FramePicture& picture) { unput_ = &picture; }

void PageWindow::PutPicture() {
  if (unput_ == nullptr) return;
  WidenPicture(*unput_, 1, pixels_);
  PutOnSurface(pixels_.data(), FramePicture::kWidth, FramePicture::kHeight);
  unput_ = nullptr;
}

void PageWindow::HandleEvents() {
  ++event_processings_;
  clock_.TurnIfDue();
}

void PageWindow::TakeInput(bool take) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, take ? this : nullptr, false,
                                  take ? &PageWindow::OnKeyDown : nullptr);
  ListenToPointer(take ? this : nullptr);
}

EM_BOOL PageWindow::OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* window) {
  if (event->ctrlKey || event->metaKey) return EM_FALSE;
  const std::optional<std::int16_t> code = TypedCharacter(event->key);
  if (!code) return EM_FALSE;
  static_cast<PageWindow*>(window)->window_.input().Typed(*code);
  return EM_TRUE;  // typed into the animation, not the page: Space does not scroll it
}

}  // namespace valvetrain

namespace {

valvetrain::PointerButton Button(int primary) {
  return primary ? valvetrain::PointerButton::kPrimary : valvetrain::PointerButton::kOther;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void valvetrain_surface_moved(void* window, double x, double y) {
  static_cast<valvetrain::PageWindow*>(window)->window_.input().Moved(x, y);
}

EMSCRIPTEN_KEEPALIVE void valvetrain_surface_pressed(void* window, int primary) {
  static_cast<valvetrain::PageWindow*>(window)->window_.input().Pressed(Button(primary));
}

EMSCRIPTEN_KEEPALIVE void valvetrain_surface_released(void* window, int primary, double x,
                                                      double y) {
  static_cast<valvetrain::PageWindow*>(window)->window_.input().Released(
      Button(primary), static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

EMSCRIPTEN_KEEPALIVE void valvetrain_surface_double_clicked(void* window, int primary) {
  static_cast<valvetrain::PageWindow*>(window)->window_.input().DoubleClicked(Button(primary));
}

}  // extern "C"
