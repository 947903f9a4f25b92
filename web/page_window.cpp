#include "web/page_window.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "controller/pass_rules.h"
#include "frames/picture_pixels.h"
#include "input/surface_units.h"
#include "web/page_keys.h"

// clang-format off
// Sizes the surface for the device-pixel ratio and the viewport, now and whenever either
// changes; and the surface's input to the window, or none once `window` is 0, key names written
// to the `key_size` bytes at `key_buffer`.
EM_JS(void, PrepareSurface, (int client_width, int client_height, int surface_height,
                             int picture_width, int picture_height), {
  Module.page.prepare({client_width, client_height, surface_height, picture_width,
                       picture_height});
});

EM_JS(void, ListenToInput, (void* window, char* key_buffer, int key_size), {
  Module.page.listen(window, key_buffer, key_size);
});

// Puts the picture of `width` x `height` pixels at `pixels` on the surface, at its scale. (The
// page copies the pixels out at once; a view of the same type copies as one block.)
EM_JS(void, PutOnSurface, (const void* pixels, int width, int height), {
  Module.page.put(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
});

// window.valvetrainPasses reads the count at `passes`, window.valvetrainPauseCount the pause
// count at `k`.
EM_JS(void, ExposeState, (const double* passes, int loading_steps, const float* k), {
  Object.defineProperty(window, 'valvetrainPasses', {
    get: () => Math.max(0, HEAPF64[passes >> 3] - loading_steps), configurable: true});
  Object.defineProperty(window, 'valvetrainPauseCount', {
    get: () => HEAPF32[k >> 2], configurable: true});
});

EM_JS(void, SayState, (const char* sentence), {
  Module.page.say(UTF8ToString(sentence));
});

EM_JS(void, SayEnded, (const char* sentence), {
  Module.page.listen(0);
  document.body.classList.add('ended');
  Module.page.say(UTF8ToString(sentence));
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
  ExposeState(&event_processings_, kFrameSlots - 1, &window_.controller().state().k);
}

PageWindow::~PageWindow() { TakeInput(false); }

void PageWindow::Run() {
  TakeInput(true);
  window_.Run();
  TakeInput(false);
  PutPicture();
  const std::string ended = ProgramWords().Translate(
      // TRANSLATORS: what the web page says once the animation has ended (Escape or a
      // double-click).
      "The animation has ended. Reload the page to start it again.");
  SayEnded(ended.c_str());
}

void PageWindow::Paint(const FramePicture& picture) {
  unput_ = &picture;
  unput_slot_ = FrameSlot(window_.controller().state());
}

void PageWindow::Describe(const std::string& sentence) { SayState(sentence.c_str()); }

void PageWindow::PutPicture() {
  if (unput_ != nullptr) {
    WidenPicture(*unput_, 1, pixels_);
    PutOnSurface(pixels_.data(), FramePicture::kWidth, FramePicture::kHeight);
    shown_slot_ = unput_slot_;
    unput_ = nullptr;
  }
  if (shown_slot_ >= 0) lift_diagram_.Show(shown_slot_);
}

void PageWindow::HandleEvents() {
  ++event_processings_;
  clock_.TurnIfDue();
}

void PageWindow::TakeInput(bool take) {
  ListenToInput(take ? this : nullptr, key_.data(), static_cast<int>(key_.size()));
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

// A key the program takes is kept from the page: Space does not scroll it, Home does not jump.
EMSCRIPTEN_KEEPALIVE int valvetrain_key_pressed(void* window, int length) {
  auto* page_window = static_cast<valvetrain::PageWindow*>(window);
  const std::size_t size =
      std::min(static_cast<std::size_t>(std::max(length, 0)), page_window->key_.size());
  const std::string_view key(page_window->key_.data(), size);
  return valvetrain::TakeKey(page_window->window_.input(), key) ? 1 : 0;
}

}  // extern "C"
