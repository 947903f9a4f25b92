#include "web/page_window.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "frames/frame_set.h"
#include "frames/picture_pixels.h"
#include "input/typed_character.h"

// clang-format off
// The canvas at `width` x `height` device pixels, pointer capture while the primary button is
// held, and the keyboard focus on the surface.
EM_JS(void, PrepareSurface, (int width, int height), {
  const canvas = document.getElementById('surface');
  canvas.width = width;
  canvas.height = height;
  Module.surfaceContext = canvas.getContext('2d');
  const surface = document.getElementById('Picture1');
  Module.capturePointer = (event) => {
    if (event.button === 0) surface.setPointerCapture(event.pointerId);
  };
  surface.addEventListener('pointerdown', Module.capturePointer);
  surface.focus({preventScroll: true});
});

// Every pointer movement over the surface (or beyond it while captured), each one the browser
// merged into this event included, to valvetrain_surface_moved(); or none once `window` is 0.
EM_JS(void, ListenForMoves, (void* window), {
  const surface = document.getElementById('Picture1');
  surface.removeEventListener('pointermove', Module.surfaceMoved);
  if (!window) return;
  Module.surfaceMoved = (event) => {
    const box = surface.getBoundingClientRect();
    const merged = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    for (const move of merged.length ? merged : [event]) {
      _valvetrain_surface_moved(window, move.clientX - box.left, move.clientY - box.top);
    }
  };
  surface.addEventListener('pointermove', Module.surfaceMoved);
});

EM_JS(void, PaintSurface, (const void* pixels, int width, int height), {
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  Module.surfaceContext.putImageData(new ImageData(bytes, width, height), 0, 0);
});

EM_JS(void, SayEnded, (), {
  document.getElementById('Picture1').removeEventListener('pointerdown', Module.capturePointer);
  document.body.classList.add('ended');
  document.getElementById('status').textContent =
      'The animation has ended. Reload the page to start it again.';
});
// clang-format on

namespace valvetrain {
namespace {

constexpr char kSurface[] = "#Picture1";

PointerButton ButtonOf(const EmscriptenMouseEvent& event) {
  return event.button == 0 ? PointerButton::kPrimary : PointerButton::kOther;
}

}  // namespace

PageWindow::PageWindow(StepClock& clock, BrowserTimer& timer)
    : timer_(timer), window_(*this, clock, DrawFrame) {
  scale_ = std::max(1, static_cast<int>(std::lround(emscripten_get_device_pixel_ratio())));
  PrepareSurface(FramePicture::kWidth * scale_, FramePicture::kHeight * scale_);
}

PageWindow::~PageWindow() { TakeInput(false); }

void PageWindow::Run() {
  TakeInput(true);
  window_.Run();
  TakeInput(false);
  SayEnded();
}

void PageWindow::Paint(const FramePicture& picture) {
  WidenPicture(picture, scale_, pixels_);
  PaintSurface(pixels_.data(), FramePicture::kWidth * scale_, FramePicture::kHeight * scale_);
}

void PageWindow::HandleEvents() {
  if (timer_.turns() == turns_seen_) timer_.SleepUntil(timer_.Now());
  turns_seen_ = timer_.turns();
}

void PageWindow::TakeInput(bool take) {
  void* window = take ? this : nullptr;
  const auto on_key = take ? &PageWindow::OnKeyDown : nullptr;
  const auto on_mouse = take ? &PageWindow::OnMouse : nullptr;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, false, on_key);
  emscripten_set_mousedown_callback(kSurface, window, false, on_mouse);
  emscripten_set_mouseup_callback(kSurface, window, false, on_mouse);
  emscripten_set_dblclick_callback(kSurface, window, false, on_mouse);
  ListenForMoves(window);
}

EM_BOOL PageWindow::OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* window) {
  if (event->ctrlKey || event->metaKey) return EM_FALSE;
  const std::optional<std::int16_t> code = TypedCharacter(event->key);
  if (!code) return EM_FALSE;
  static_cast<PageWindow*>(window)->window_.input().Typed(*code);
  return EM_TRUE;  // typed into the animation, not the page: Space does not scroll it
}

EM_BOOL PageWindow::OnMouse(int type, const EmscriptenMouseEvent* event, void* window) {
  SurfaceInput& input = static_cast<PageWindow*>(window)->window_.input();
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      input.Pressed(ButtonOf(*event));
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      input.Released(ButtonOf(*event), static_cast<int>(event->targetX),
                     static_cast<int>(event->targetY));
      break;
    case EMSCRIPTEN_EVENT_DBLCLICK:
      input.DoubleClicked(ButtonOf(*event));
      break;
  }
  return EM_FALSE;
}

}  // namespace valvetrain

extern "C" EMSCRIPTEN_KEEPALIVE void valvetrain_surface_moved(void* window, double x, double y) {
  static_cast<valvetrain::PageWindow*>(window)->window_.input().Moved(x, y);
}
