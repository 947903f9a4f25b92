// Writing black-and-white pictures as PNG files.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace valvetrain {

// A picture of any size, one byte per pixel: true for black.
struct BlackWhiteImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> black;  // row by row

  BlackWhiteImage(int w, int h) : width(w), height(h), black(static_cast<size_t>(w) * h, 0) {}
  void Set(int x, int y) {
    if (x >= 0 && x < width && y >= 0 && y < height) black[static_cast<size_t>(y) * width + x] = 1;
  }
};

// What zlib could not do, with zlib's own reason.
class CompressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The zlib stream of `raw` at compression `level` (0 to 9); throws CompressionError when zlib
// fails (no memory, or a level out of range), never a partial stream.
std::string Deflate(std::string_view raw, int level);

// The bytes of a 1-bit greyscale PNG file of `image`; throws CompressionError.
std::string EncodePng(const BlackWhiteImage& image);

// The bytes of an 8-bit greyscale PNG file: `grey` holds width x height values, row by row,
// 0 black and 255 white. Throws CompressionError.
std::string EncodeGreyPng(int width, int height, const std::vector<std::uint8_t>& grey);

// A greyscale picture read from a PNG file, one byte a pixel, row by row: 0 black, 255 white
// (a 1-bit picture's pixels are 0 or 255).
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey;
};

// The pixels of a non-interlaced greyscale PNG file of bit depth 1 or 8, any filters, its
// chunks' checksums verified; nullopt for anything else or anything damaged. How the image
// data was deflated does not matter, so two files that differ only in that read the same.
std::optional<GreyImage> DecodeGreyPng(std::string_view png);

}  // namespace valvetrain
