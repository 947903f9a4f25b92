// The animation in a web page: the page's window runs it until Escape or a double-click.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "controller/browser_clock.h"
#include "frames/packed_frames.h"
#include "web/browser_timer.h"
#include "web/page_window.h"
#include "web/page_words.h"

// clang-format off
// The length of the page's packed frames once its script has inflated them; 0 if it could not
// (a damaged page).
EM_ASYNC_JS(int, PackedFramesLength, (), {
  try {
    Module.packedFrames = await Module.page.packedFrames;
    return Module.packedFrames.length;
  } catch (error) {
    return 0;
  }
});

// Copies them to `into`, which holds PackedFramesLength() bytes.
EM_JS(void, CopyPackedFrames, (std::uint8_t* into), {
  HEAPU8.set(Module.packedFrames, into);
  delete Module.packedFrames;
});

EM_JS(void, Say, (const char* sentence), {
  document.getElementById('status').textContent = UTF8ToString(sentence);
});
// clang-format on

int main() {
  const valvetrain::PageWords words;
  valvetrain::UseWords(words);
  std::vector<valvetrain::FramePicture> frames;
  if (const int length = PackedFramesLength(); length > 0) {
    std::vector<std::uint8_t> packed(length);
    CopyPackedFrames(packed.data());
    frames = valvetrain::UnpackFrames(packed);
  }
  if (frames.empty()) {
    // TRANSLATORS: what the web page says when the pictures it carries cannot be read.
    Say(words.Translate("The page is damaged: its pictures are missing.").c_str());
    return 1;
  }
  valvetrain::BrowserTimer timer;
  valvetrain::BrowserClock clock(timer);
  valvetrain::PageWindow window(clock, timer, std::move(frames));
  window.Run();
  return 0;
}
