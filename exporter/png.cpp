#include "exporter/png.h"

#include <zlib.h>

#include <cstdlib>

#include "words/message_format.h"
#include "words/words.h"

namespace valvetrain {
namespace {

void Put32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, static_cast<std::uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A PNG file of `height` filtered rows in `raw`, at `bit_depth` bits of grey per pixel.
std::string Png(int width, int height, int bit_depth, const std::string& raw) {
  const std::string packed = Deflate(raw, Z_BEST_COMPRESSION);

  std::string header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header.push_back(static_cast<char>(bit_depth));
  header += std::string(4, '\0');  // greyscale, deflate, no filter method, no interlace

  std::string png("\x89PNG\r\n\x1a\n", 8);
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

std::uint32_t Get32(std::string_view bytes, size_t at) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// The filter of one scanline undone in place, one byte a pixel or less; `previous` is the row
// above, already unfiltered (all zero for the first row).
bool Unfilter(int filter, std::uint8_t* row, const std::uint8_t* previous, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const int left = i > 0 ? row[i - 1] : 0, up = previous[i],
              up_left = i > 0 ? previous[i - 1] : 0;
    int predicted = 0;
    switch (filter) {
      case 0:
        break;
      case 1:
        predicted = left;
        break;
      case 2:
        predicted = up;
        break;
      case 3:
        predicted = (left + up) / 2;
        break;
      case 4: {
        const int p = left + up - up_left;
        const int to_left = std::abs(p - left), to_up = std::abs(p - up),
                  to_up_left = std::abs(p - up_left);
        predicted = to_left <= to_up && to_left <= to_up_left ? left
                    : to_up <= to_up_left                     ? up
                                                              : up_left;
        break;
      }
      default:
        return false;
    }
    row[i] = static_cast<std::uint8_t>(row[i] + predicted);
  }
  return true;
}

}  // namespace

std::string Deflate(std::string_view raw, int level) {
  uLongf packed_size = compressBound(raw.size());
  std::string packed(packed_size, '\0');
  const int result = compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                               reinterpret_cast<const Bytef*>(raw.data()), raw.size(), level);
  if (result != Z_OK) {
    // TRANSLATORS: why valvetrain-frames could not write a PNG file, after the file's name and
    // ": "; %s is zlib's reason, in English.
    const std::string pattern = ProgramWords().Translate("cannot compress: %s");
    throw CompressionError(FormatMessage(pattern, {zError(result)}));
  }
  packed.resize(packed_size);
  return packed;
}

std::optional<GreyImage> DecodeGreyPng(std::string_view png) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (png.substr(0, 8) != kSignature) return std::nullopt;
  std::string_view header;
  std::string packed;
  bool ended = false;
  for (size_t at = 8; !ended;) {
    if (png.size() - at < 12) return std::nullopt;
    const std::uint32_t length = Get32(png, at);
    if (length > png.size() - at - 12) return std::nullopt;
    const std::string_view body = png.substr(at + 4, 4 + length);  // type and data
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    if (crc != Get32(png, at + 8 + length)) return std::nullopt;
    const std::string_view type = body.substr(0, 4), data = body.substr(4);
    if (header.empty() != (type == "IHDR")) return std::nullopt;  // IHDR first, and only there
    if (type == "IHDR") {
      header = data;
    } else if (type == "IDAT") {
      packed += data;
    } else if (type == "IEND") {
      ended = true;
    } else if (!(type[0] & 0x20)) {
      return std::nullopt;  // a critical chunk a greyscale picture does not have
    }
    at += 12 + length;
  }
  if (header.size() != 13) return std::nullopt;
  const std::uint32_t width = Get32(header, 0), height = Get32(header, 4);
  const int bit_depth = static_cast<std::uint8_t>(header[8]);
  if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16 ||
      (bit_depth != 1 && bit_depth != 8) || header.substr(9) != std::string_view("\0\0\0\0", 4)) {
    return std::nullopt;  // not grey, or interlaced, or of a method PNG does not define
  }
  const size_t stride = (static_cast<size_t>(width) * bit_depth + 7) / 8;
  std::vector<std::uint8_t> raw((stride + 1) * height);
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(packed.data()),
                 packed.size()) != Z_OK ||
      raw_size != raw.size()) {
    return std::nullopt;
  }
  GreyImage image{static_cast<int>(width), static_cast<int>(height), {}};
  image.grey.reserve(static_cast<size_t>(width) * height);
  const std::vector<std::uint8_t> zeros(stride, 0);
  for (size_t y = 0; y < height; ++y) {
    std::uint8_t* row = &raw[y * (stride + 1) + 1];
    const std::uint8_t* above = y == 0 ? zeros.data() : row - (stride + 1);
    if (!Unfilter(row[-1], row, above, stride)) return std::nullopt;
    for (size_t x = 0; x < width; ++x) {
      image.grey.push_back(bit_depth == 8                    ? row[x]
                           : row[x / 8] & (0x80u >> (x % 8)) ? std::uint8_t{255}
                                                             : std::uint8_t{0});
    }
  }
  return image;
}

std::string EncodeGreyPng(int width, int height, const std::vector<std::uint8_t>& grey) {
  std::string raw;
  raw.reserve(static_cast<size_t>(width + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    raw.append(reinterpret_cast<const char*>(grey.data()) + static_cast<size_t>(y) * width,
               static_cast<size_t>(width));
  }
  return Png(width, height, 8, raw);
}

std::string EncodePng(const BlackWhiteImage& image) {
  // Rows of packed bits, 1 white, each after a filter byte of 0.
  const int row_bytes = (image.width + 7) / 8;
  std::string raw;
  raw.reserve(static_cast<size_t>(row_bytes + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    for (int i = 0; i < row_bytes; ++i) {
      unsigned byte = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = 8 * i + bit;
        const bool white =
            x >= image.width || !image.black[static_cast<size_t>(y) * image.width + x];
        if (white) byte |= 0x80u >> bit;
      }
      raw.push_back(static_cast<char>(byte));
    }
  }
  return Png(image.width, image.height, 1, raw);
}

}  // namespace valvetrain
