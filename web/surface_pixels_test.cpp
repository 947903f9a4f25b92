#include "web/surface_pixels.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frames/frame_set.h"

namespace valvetrain {
namespace {

TEST(SurfacePixelsTest, EveryPicturePixelBecomesAUniformBlockAtEachScale) {
  FramePicture picture;
  picture.SetBlack(0, 0);
  picture.SetBlack(199, 0);
  picture.SetBlack(8, 1);  // the first pixel of a row's second byte
  picture.SetBlack(7, 399);
  for (int scale : {1, 2, 3}) {
    std::vector<std::uint32_t> pixels;
    ExpandPicture(picture, scale, pixels);
    const int width = 200 * scale;
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * 400 * scale));
    for (int y = 0; y < 400 * scale; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t expected =
            picture.IsBlack(x / scale, y / scale) ? kCanvasBlack : kCanvasWhite;
        ASSERT_EQ(pixels[y * width + x], expected) << "scale " << scale << " at " << x << ", " << y;
      }
    }
  }
}

TEST(SurfacePixelsTest, BytesAreRedGreenBlueAlphaAndTheFrameIsKeptBitForBit) {
  const FramePicture frame = DrawFrame(0);
  std::vector<std::uint32_t> pixels;
  ExpandPicture(frame, 1, pixels);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
  FramePicture back;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 200; ++x) {
      const std::uint8_t* rgba = bytes + 4 * (y * 200 + x);
      ASSERT_EQ(rgba[3], 255);
      ASSERT_TRUE(rgba[0] == rgba[1] && rgba[1] == rgba[2] && (rgba[0] == 0 || rgba[0] == 255));
      if (rgba[0] == 0) back.SetBlack(x, y);
    }
  }
  EXPECT_EQ(back, frame);
}

}  // namespace
}  // namespace valvetrain
