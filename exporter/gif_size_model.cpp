#include "exporter/gif_size_model.h"

#include <algorithm>

namespace valvetrain {
namespace {

constexpr int kFirstFree = 6, kLastCode = 4095, kFirstWidth = 3;

}  // namespace

LzwSizeModel::LzwSizeModel() : free_(kFirstFree), width_(kFirstWidth), bits_(kFirstWidth) {
  for (int code = 0; code < kFirstFree; ++code) next_[code].fill(-1);
}

LzwSizeModel& LzwSizeModel::operator=(const LzwSizeModel& other) {
  if (this == &other) return *this;
  std::copy(other.next_.begin(), other.next_.begin() + other.free_, next_.begin());
  code_ = other.code_, free_ = other.free_, width_ = other.width_, bits_ = other.bits_;
  return *this;
}

void LzwSizeModel::Write() {
  bits_ += width_;
  if (free_ >= 1 << width_) ++width_;
}

void LzwSizeModel::Put(std::uint8_t pixel) {
  if (code_ < 0) {
    code_ = pixel;
    return;
  }
  if (const int child = next_[code_][pixel]; child >= 0) {
    code_ = child;
    return;
  }
  Write();
  if (free_ >= kLastCode) {
    bits_ += width_;  // the clear code
    for (int code = 0; code < kFirstFree; ++code) next_[code].fill(-1);
    free_ = kFirstFree, width_ = kFirstWidth;
  } else {
    next_[free_].fill(-1);
    next_[code_][pixel] = static_cast<std::int16_t>(free_++);
  }
  code_ = pixel;
}

std::size_t LzwSizeModel::Bits() const {
  if (code_ < 0) return bits_ + width_;
  const int end_width = free_ >= 1 << width_ ? width_ + 1 : width_;
  return bits_ + width_ + end_width;
}

std::size_t LzwSizeModel::Bytes() const {
  const std::size_t data = (Bits() + 7) / 8;
  return 1 + data + (data + 254) / 255 + 1;
}

}  // namespace valvetrain
