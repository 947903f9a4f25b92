#include "exporter/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace valvetrain {
namespace {

// A PNG file put together by hand: the signature, IHDR with `header_tail` (bit depth, colour
// type, compression, filter, interlace), one IDAT of `packed`, IEND.
std::string HandMadePng(int width, int height, const std::string& header_tail,
                        const std::string& packed) {
  const auto put32 = [](std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
  };
  const auto chunk = [&](std::string& out, const std::string& type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    put32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header += header_tail;
  std::string png("\x89PNG\r\n\x1a\n", 8);
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

const std::string kGrey8(std::string("\x08\0\0\0\0", 5));

TEST(PngTest, WhatTheEncodersWriteReadsBackPixelForPixel) {
  // 13 wide: the last byte of each 1-bit row is only partly picture.
  BlackWhiteImage image(13, 4);
  for (int i = 0; i < 13; ++i) image.Set(i, i % 4);
  image.Set(12, 3);
  const std::optional<GreyImage> one_bit = DecodeGreyPng(EncodePng(image));
  ASSERT_TRUE(one_bit.has_value());
  ASSERT_EQ(one_bit->width, 13);
  ASSERT_EQ(one_bit->height, 4);
  for (size_t i = 0; i < image.black.size(); ++i) {
    EXPECT_EQ(one_bit->grey[i], image.black[i] ? 0 : 255) << "pixel " << i;
  }

  const std::vector<std::uint8_t> grey = {0, 17, 128, 255, 254, 1};
  const std::optional<GreyImage> eight_bit = DecodeGreyPng(EncodeGreyPng(3, 2, grey));
  ASSERT_TRUE(eight_bit.has_value());
  EXPECT_EQ(eight_bit->width, 3);
  EXPECT_EQ(eight_bit->height, 2);
  EXPECT_EQ(eight_bit->grey, grey);
}

TEST(PngTest, HowTheDataWasDeflatedDoesNotChangeThePixels) {
  const std::string raw =
      std::string(1, '\0') + "\x10\x20\x30\x40" + std::string(1, '\0') + "\x50\x60\x70\x80";
  const std::string stored = HandMadePng(4, 2, kGrey8, Deflate(raw, 0));
  const std::string packed = HandMadePng(4, 2, kGrey8, Deflate(raw, 9));
  ASSERT_NE(stored, packed);
  const std::optional<GreyImage> a = DecodeGreyPng(stored), b = DecodeGreyPng(packed);
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(a->grey, b->grey);
  EXPECT_EQ(a->grey, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}));
}

// Each row filtered with another of the five filters, as another encoder might have chosen.
TEST(PngTest, EveryRowFilterIsUndone) {
  const std::vector<std::vector<int>> rows = {
      {10, 200, 30, 255}, {90, 20, 250, 0}, {5, 5, 200, 201}, {255, 0, 128, 64}, {1, 254, 100, 99}};
  std::string raw;
  std::vector<int> above(4, 0);
  for (int filter = 0; filter < 5; ++filter) {
    const std::vector<int>& row = rows[filter];
    raw.push_back(static_cast<char>(filter));
    for (int x = 0; x < 4; ++x) {
      const int left = x > 0 ? row[x - 1] : 0, up = above[x], up_left = x > 0 ? above[x - 1] : 0;
      const int p = left + up - up_left;
      const int paeth =
          std::abs(p - left) <= std::abs(p - up) && std::abs(p - left) <= std::abs(p - up_left)
              ? left
          : std::abs(p - up) <= std::abs(p - up_left) ? up
                                                      : up_left;
      const int predicted[] = {0, left, up, (left + up) / 2, paeth};
      raw.push_back(static_cast<char>(row[x] - predicted[filter]));
    }
    above = row;
  }
  const std::optional<GreyImage> image = DecodeGreyPng(HandMadePng(4, 5, kGrey8, Deflate(raw, 6)));
  ASSERT_TRUE(image.has_value());
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(image->grey[y * 4 + x], rows[y][x]) << "filter " << y << ", pixel " << x;
    }
  }
}

TEST(PngTest, DamagedOrUnsupportedFilesAreRefused) {
  const std::string raw = std::string(1, '\0') + "\x10\x20";
  const std::string good = HandMadePng(2, 1, kGrey8, Deflate(raw, 9));
  ASSERT_TRUE(DecodeGreyPng(good).has_value());
  std::string flipped_crc = good;
  flipped_crc[8 + 8 + 13 + 1] ^= 1;  // inside IHDR's checksum
  std::string flipped_data = good;
  flipped_data[8 + 25 + 8 + 2] ^= 0x40;  // inside IDAT's data
  const struct {
    const char* name;
    std::string png;
  } cases[] = {
      {"not a PNG signature", "GIF89a" + good.substr(6)},
      {"a checksum that does not match", flipped_crc},
      {"image data changed after the checksum", flipped_data},
      {"cut off before IEND", good.substr(0, good.size() - 12)},
      {"cut off inside a chunk", good.substr(0, 40)},
      {"a row missing", HandMadePng(2, 2, kGrey8, Deflate(raw, 9))},
      {"a row too many", HandMadePng(2, 1, kGrey8, Deflate(raw + raw, 9))},
      {"an unknown filter", HandMadePng(2, 1, kGrey8, Deflate(std::string("\x05\x10\x20"), 9))},
      {"colour", HandMadePng(2, 1, std::string("\x08\x02\0\0\0", 5), Deflate(raw, 9))},
      {"4 bits a pixel", HandMadePng(2, 1, std::string("\x04\0\0\0\0", 5), Deflate(raw, 9))},
      {"interlaced", HandMadePng(2, 1, std::string("\x08\0\0\0\x01", 5), Deflate(raw, 9))},
      {"no pixels", HandMadePng(0, 1, kGrey8, Deflate(std::string(1, '\0'), 9))},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodeGreyPng(c.png).has_value()) << c.name;
}

TEST(PngTest, AFailureOfZlibIsAnErrorNotAShortStream) {
  EXPECT_THROW(Deflate("some pixels", 42), CompressionError);
  EXPECT_NO_THROW(Deflate("some pixels", 9));
}

}  // namespace
}  // namespace valvetrain
