#include "web/page_window.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "frames/frame_set.h"
#include "input/surface_units.h"
#include "input/typed_character.h"
#include "web/surface_pixels.h"

// clang-format off
// The canvas in device pixels at `scale`, pointer capture while the primary button is held, and
// the keyboard focus on the surface.
EM_JS(void, PrepareSurface, (int scale), {
  const canvas = document.getElementById('surface');
  canvas.width = 200 * scale;
  canvas.height = 400 * scale;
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
constexpr int kBorder = 2;
constexpr int kVisibleWidth = 204;
constexpr int kVisibleHeight = 402;

}  // namespace

PageWindow::PageWindow(StepClock& clock, BrowserTimer& timer)
    : timer_(timer),
      holders_(kFrameHolders),
      controller_(*this, clock),
      commands_(controller_.state()) {
  scale_ = std::max(1, static_cast<int>(std::lround(emscripten_get_device_pixel_ratio())));
  PrepareSurface(scale_);
}

PageWindow::~PageWindow() { TakeInput(false); }

void PageWindow::Run() {
  TakeInput(true);
  controller_.Run();
  TakeInput(false);
  SayEnded();
}

const HolderPicture* PageWindow::Image(int number) const {
  std::optional<HolderPicture>& holder = holders_.at(number - 1);
  if (!holder) holder.emplace(DrawFrame(number - 1));
  return &*holder;
}

void PageWindow::Show(const HolderPicture* picture) {
  if (picture == shown_) return;
  shown_ = picture;
  ExpandPicture(picture->picture(), scale_, pixels_);
  PaintSurface(pixels_.data(), FramePicture::kWidth * scale_, FramePicture::kHeight * scale_);
}

void PageWindow::ProcessPendingEvents() {
  if (timer_.turns() == turns_seen_) timer_.SleepUntil(timer_.Now());
  turns_seen_ = timer_.turns();
  queue_.HandTo(commands_);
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
  static_cast<PageWindow*>(window)->queue_.Push(SurfaceEvent::Character(*code));
  return EM_TRUE;  // typed into the animation, not the page: Space does not scroll it
}

EM_BOOL PageWindow::OnMouse(int type, const EmscriptenMouseEvent* event, void* window) {
  auto& self = *static_cast<PageWindow*>(window);
  const bool primary = event->button == 0;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (primary) self.primary_pressed_ = true;
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (primary) {
        const bool over = event->targetX >= 0 && event->targetX < kVisibleWidth &&
                          event->targetY >= 0 && event->targetY < kVisibleHeight;
        if (self.primary_pressed_ && over) self.queue_.Push(SurfaceEvent::Click());
        self.primary_pressed_ = false;
      }
      break;
    case EMSCRIPTEN_EVENT_DBLCLICK:
      if (primary) self.queue_.Push(SurfaceEvent::DoubleClick());
      break;
  }
  return EM_FALSE;
}

}  // namespace valvetrain

extern "C" EMSCRIPTEN_KEEPALIVE void valvetrain_surface_moved(void* window, double x, double y) {
  static_cast<valvetrain::PageWindow*>(window)->queue_.Push(valvetrain::SurfaceEvent::Move(
      valvetrain::ToSurfaceUnits(x - valvetrain::kBorder, y - valvetrain::kBorder)));
}
