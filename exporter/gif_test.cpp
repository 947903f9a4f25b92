#include "exporter/gif.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "frames/bmp.h"
#include "frames/stored_frames.h"

namespace valvetrain {
namespace {

FramePicture Stored(int slot) { return *DecodeBmp(kStoredFrames[slot], kBmpFileSize); }

struct Memory {
  const std::string& bytes;
  size_t at = 0;
};

int Read(GifFileType* gif, GifByteType* into, int size) {
  auto& memory = *static_cast<Memory*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(size), memory.bytes.size() - memory.at);
  std::memcpy(into, memory.bytes.data() + memory.at, n);
  memory.at += n;
  return static_cast<int>(n);
}

// What a viewer shows: every frame of the file after its rectangle, transparency and the
// disposal of the frame before are applied, as 0xRRGGBB pixels; and each frame's delay.
struct Shown {
  std::vector<std::vector<std::uint32_t>> frames;
  std::vector<int> delays;
  std::vector<std::array<int, 4>> areas;  // left, top, width, height
  bool loops_forever = false;
};

Shown Play(const std::string& bytes) {
  Memory memory{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, Read, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  EXPECT_EQ(gif->SWidth, 200);
  EXPECT_EQ(gif->SHeight, 400);
  Shown shown;
  std::vector<std::uint32_t> canvas(200 * 400, 0xFFFFFF);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3) {
        shown.loops_forever = data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
      }
    }
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &control);
    shown.delays.push_back(control.DelayTime);
    const GifImageDesc& d = image.ImageDesc;
    shown.areas.push_back({d.Left, d.Top, d.Width, d.Height});
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    const std::vector<std::uint32_t> before = canvas;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        EXPECT_LT(index, map->ColorCount);
        const GifColorType c = map->Colors[index];
        canvas[(d.Top + y) * 200 + d.Left + x] = c.Red << 16 | c.Green << 8 | c.Blue;
      }
    }
    shown.frames.push_back(canvas);
    for (int y = d.Top; y < d.Top + d.Height; ++y) {
      for (int x = d.Left; x < d.Left + d.Width; ++x) {
        if (control.DisposalMode == DISPOSE_BACKGROUND) canvas[y * 200 + x] = 0xFFFFFF;
        if (control.DisposalMode == DISPOSE_PREVIOUS) canvas[y * 200 + x] = before[y * 200 + x];
      }
    }
  }
  DGifCloseFile(gif, &error);
  return shown;
}

TEST(GifTest, EveryFrameShowsItsPictureExactlyWithItsDelayAndTheAnimationLoops) {
  const struct {
    const char* name;
    std::vector<int> slots;
    int delay;
    GifFrames frames;
  } cases[] = {
      {"setting 0",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
       10,
       GifFrames::kChanges},
      {"setting 2, shortest delay",
       {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53},
       2,
       GifFrames::kChanges},
      {"across the settings, longest delay",
       {16, 17, 18, 19, 35, 36, 53, 0},
       6000,
       GifFrames::kChanges},
      {"a frame the same as the one before", {5, 5, 6, 6, 6, 0}, 7, GifFrames::kChanges},
      {"one frame", {21}, 10, GifFrames::kChanges},
      {"whole frames", {0, 1, 2, 20, 40}, 10, GifFrames::kWhole},
  };
  for (const auto& c : cases) {
    std::vector<FramePicture> pictures;
    for (int slot : c.slots) pictures.push_back(Stored(slot));
    const Shown shown = Play(EncodeAnimatedGif(pictures, c.delay, c.frames));
    EXPECT_TRUE(shown.loops_forever) << c.name;
    ASSERT_EQ(shown.frames.size(), c.slots.size()) << c.name;
    for (size_t i = 0; i < c.slots.size(); ++i) {
      EXPECT_EQ(shown.delays[i], c.delay) << c.name << ", frame " << i;
      const FramePicture& picture = pictures[i];
      int wrong = 0;
      for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 200; ++x) {
          wrong += shown.frames[i][y * 200 + x] != (picture.IsBlack(x, y) ? 0x000000u : 0xFFFFFFu);
        }
      }
      EXPECT_EQ(wrong, 0) << c.name << ", frame " << i << " (slot " << c.slots[i] << ")";
    }
  }
}

TEST(GifTest, FramesAfterTheFirstCoverOnlyWhatChanged) {
  std::vector<FramePicture> pictures;
  for (int slot = 0; slot < 54; ++slot) pictures.push_back(Stored(slot));
  const Shown shown = Play(EncodeAnimatedGif(pictures, 10));
  ASSERT_EQ(shown.areas.size(), 54u);
  EXPECT_EQ(shown.areas[0], (std::array<int, 4>{0, 0, 200, 400}));
  for (int i = 1; i < 54; ++i) {
    int left = 200, top = 400, right = -1, bottom = -1;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (pictures[i].IsBlack(x, y) == pictures[i - 1].IsBlack(x, y)) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    EXPECT_EQ(shown.areas[i], (std::array<int, 4>{left, top, right - left + 1, bottom - top + 1}))
        << "frame " << i;
  }
}

}  // namespace
}  // namespace valvetrain
