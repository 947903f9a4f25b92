// The animation in a web page: the page's window runs it until Escape or a double-click.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/browser_clock.h"
#include "frames/packed_frames.h"
#include "web/browser_timer.h"
#include "web/page_window.h"

// clang-format off
// Copies the page's packed frames, once its script has unpacked them, to `into`; false if
// they are not `size` bytes.
EM_ASYNC_JS(int, CopyPackedFrames, (std::uint8_t* into, int size), {
  const bytes = await Module.page.packedFrames;
  if (bytes.length !== size) return 0;
  HEAPU8.set(bytes, into);
  return 1;
});

EM_JS(void, SayBroken, (), {
  document.getElementById('status').textContent = 'The page is damaged: its pictures are missing.';
});
// clang-format on

int main() {
  // (Not cleared first: the copy fills it or it is not used.)
  const std::unique_ptr<std::uint8_t[]> packed(new std::uint8_t[valvetrain::kPackedFramesBytes]);
  std::vector<valvetrain::FramePicture> frames;
  if (CopyPackedFrames(packed.get(), static_cast<int>(valvetrain::kPackedFramesBytes))) {
    frames = valvetrain::UnpackFrames({packed.get(), valvetrain::kPackedFramesBytes});
  }
  if (frames.empty()) {
    SayBroken();
    return 1;
  }
  valvetrain::BrowserTimer timer;
  valvetrain::BrowserClock clock(timer);
  valvetrain::PageWindow window(clock, timer, std::move(frames));
  window.Run();
  return 0;
}
