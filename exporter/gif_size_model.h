// The size of an image's compressed data in a GIF file, as giflib writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace valvetrain {

// Follows giflib's compressor (LZW with a minimum code size of 2, so pixel values 0..3) through
// an image's pixels in the order they are stored, one at a time, and counts the bits it writes:
// the clear code at the start, one code per string, a clear code each time the string table
// fills, and the string pending at the end followed by the end code. Copying a model is how to
// try pixels out and go back.
class LzwSizeModel {
 public:
  LzwSizeModel();
  LzwSizeModel(const LzwSizeModel& other) { *this = other; }
  LzwSizeModel& operator=(const LzwSizeModel& other);  // copies only the strings in use

  void Put(std::uint8_t pixel);

  // Whether `pixel` would extend the string being matched rather than end it.
  bool Extends(std::uint8_t pixel) const { return code_ >= 0 && next_[code_][pixel] >= 0; }

  // The bits written if the image ended here.
  std::size_t Bits() const;

  // The bytes of the image's data as the file holds them if it ended here: the code size, the
  // codes in sub-blocks of up to 255 bytes each with its length, and the empty block after.
  std::size_t Bytes() const;

 private:
  void Write();  // writes the pending string's code

  std::array<std::array<std::int16_t, 4>, 4096> next_;
  int code_ = -1;  // the string being matched, -1 before the first pixel
  int free_ = 0;   // the next string's code
  int width_ = 0;  // bits per code
  std::size_t bits_ = 0;
};

}  // namespace valvetrain
