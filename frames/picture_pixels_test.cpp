/*
 * Checks widened pixels against the picture's own IsBlack or against the picture rebuilt from
 * them. The first test places a few pixels by hand at three scales, the second reads the output as
 * bytes, and the third paints into larger images to catch writes outside the picture's area. The
 * tests share no state.
 */
#include "frames/picture_pixels.h"

#include <gtest/gtest.h>

#include "frames/frame_set.h"

namespace valvetrain {
namespace {

// Differs from both pixel colours, so a stray black or white write cannot pass for an untouched
// pixel.
constexpr std::uint32_t kUntouched = 0x12345678;

TEST(PicturePixelsTest, EveryPicturePixelBecomesAUniformBlockAtEachScale) {
  FramePicture picture;
  picture.SetBlack(0, 0);
  // Columns 0, 7, 8 and 199 lie at the edges of row bytes, where a wrong bit order or byte index
  // would show.
  picture.SetBlack(199, 0);
  picture.SetBlack(8, 1);  // the first pixel of a row's second byte
  picture.SetBlack(7, 399);
  for (int scale : {1, 2, 3}) {
    std::vector<std::uint32_t> pixels;
    WidenPicture(picture, scale, pixels);
    const int width = 200 * scale;
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * 400 * scale));
    for (int y = 0; y < 400 * scale; ++y) {
      for (int x = 0; x < width; ++x) {
        // Integer division maps a whole block back to its picture pixel: at scale 3, columns 3 to
        // 5 all ask for x = 1.
        const std::uint32_t expected =
            picture.IsBlack(x / scale, y / scale) ? kBlackPixel : kWhitePixel;
        ASSERT_EQ(pixels[y * width + x], expected) << "scale " << scale << " at " << x << ", " << y;
      }
    }
  }
}

TEST(PicturePixelsTest, BytesAreRedGreenBlueAlphaAndTheFrameIsKeptBitForBit) {
  const FramePicture frame = DrawFrame(0);
  std::vector<std::uint32_t> pixels;
  WidenPicture(frame, 1, pixels);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
  FramePicture back;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 200; ++x) {
      const std::uint8_t* rgba = bytes + 4 * (y * 200 + x);
      ASSERT_EQ(rgba[3], 255);
      ASSERT_TRUE(rgba[0] == rgba[1] && rgba[1] == rgba[2] && (rgba[0] == 0 || rgba[0] == 255));
      // Only black needs setting, because a new picture is all white.
      if (rgba[0] == 0) back.SetBlack(x, y);
    }
  }
  EXPECT_EQ(back, frame);
}

// A window's own image, larger than the picture: the picture lands where it is put, at the
// image's row length, and nothing around it changes.
TEST(PicturePixelsTest, WritesIntoALargerImageOnlyWhereThePictureGoes) {
  const struct {
    const char* name;
    int scale, left, top, image_width, image_height;
  } cases[] = {
      {"a window's backing store, inside its border", 1, 2, 2, 204, 402},
      {"at the image's top-left corner", 1, 0, 0, 200, 400},
      {"two pixels a side, in a wider image", 2, 5, 3, 420, 810},
      {"three pixels a side, rows with room after them", 3, 0, 1, 640, 1202},
  };
  const FramePicture frame = DrawFrame(21);
  for (const auto& c : cases) {
    std::vector<std::uint32_t> image(static_cast<std::size_t>(c.image_width) * c.image_height,
                                     kUntouched);
    // In the first case the picture starts at pixel 2 * 204 + 2 = 410, and each row steps by the
    // image's 204, not the picture's 200.
    WidenPicture(frame, c.scale, image.data() + c.top * c.image_width + c.left, c.image_width);
    int wrong = 0;
    for (int y = 0; y < c.image_height; ++y) {
      for (int x = 0; x < c.image_width; ++x) {
        const int px = x - c.left, py = y - c.top;
        const bool inside = px >= 0 && px < 200 * c.scale && py >= 0 && py < 400 * c.scale;
        // The inside test comes first, so IsBlack is asked only about coordinates within the
        // picture.
        const std::uint32_t expected = !inside                                     ? kUntouched
                                       : frame.IsBlack(px / c.scale, py / c.scale) ? kBlackPixel
                                                                                   : kWhitePixel;
        wrong += image[y * c.image_width + x] != expected;
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

}  // namespace
}  // namespace valvetrain
