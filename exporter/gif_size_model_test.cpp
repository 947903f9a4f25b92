#include "exporter/gif_size_model.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace valvetrain {
namespace {

int Append(GifFileType* gif, const GifByteType* bytes, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size);
  return size;
}

// The bytes giflib writes for one image of `pixels` (4 colours, one row): the file less its
// header, colour table, image descriptor and trailer.
size_t GiflibImageBytes(std::vector<GifPixelType> pixels) {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, Append, &error);
  const GifColorType colours[4] = {};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  const int width = static_cast<int>(pixels.size());
  EXPECT_EQ(EGifPutScreenDesc(gif, width, 1, 2, 0, map), GIF_OK);
  EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, 1, false, nullptr), GIF_OK);
  EXPECT_EQ(EGifPutLine(gif, pixels.data(), width), GIF_OK);
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(map);
  return bytes.size() - (6 + 7 + 12) - 10 - 1;
}

TEST(LzwSizeModelTest, CountsTheBytesGiflibWrites) {
  std::mt19937 random(7);
  const auto noise = [&](size_t n, unsigned values) {
    std::vector<std::uint8_t> pixels(n);
    for (auto& p : pixels) p = static_cast<std::uint8_t>(random() % values);
    return pixels;
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> pixels;
  } cases[] = {
      {"one pixel", {3}},
      {"a few pixels, before the codes widen", {0, 1, 0, 1}},
      {"one colour: few long strings", std::vector<std::uint8_t>(20000, 1)},
      {"two colours, the codes widen to 12 bits", noise(8000, 2)},
      {"four colours, the table fills and is cleared again and again", noise(60000, 4)},
  };
  for (const auto& c : cases) {
    LzwSizeModel model;
    for (std::uint8_t pixel : c.pixels) model.Put(pixel);
    EXPECT_EQ(model.Bytes(), GiflibImageBytes({c.pixels.begin(), c.pixels.end()})) << c.name;
  }
}

TEST(LzwSizeModelTest, ACopyTriesPixelsWithoutChangingTheOriginal) {
  LzwSizeModel model;
  for (std::uint8_t pixel : {0, 1, 0, 1, 0}) model.Put(pixel);
  EXPECT_TRUE(model.Extends(1));   // "0 1" is in the table
  EXPECT_FALSE(model.Extends(2));  // "0 2" is not
  const size_t bits = model.Bits();
  LzwSizeModel trial = model;
  for (std::uint8_t pixel : {2, 3, 2, 3, 2, 3}) trial.Put(pixel);
  EXPECT_GT(trial.Bits(), bits);
  EXPECT_EQ(model.Bits(), bits);
  EXPECT_FALSE(model.Extends(2));
  trial = model;
  EXPECT_EQ(trial.Bits(), bits);
  EXPECT_TRUE(trial.Extends(1));
}

}  // namespace
}  // namespace valvetrain
