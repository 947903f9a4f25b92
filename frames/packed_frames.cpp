#include "frames/packed_frames.h"

#include <algorithm>
#include <array>

namespace valvetrain {
namespace {

constexpr std::size_t kRowBytes = 25;

}  // namespace

std::vector<std::uint8_t> PackFrames(const std::vector<FramePicture>& frames) {
  std::vector<std::uint8_t> packed;
  packed.reserve(kPackedFrameBytes * frames.size());
  const FramePicture* before = nullptr;
  for (const FramePicture& frame : frames) {
    for (int y = 0; y < FramePicture::kHeight; ++y) {
      for (std::size_t i = 0; i < kRowBytes; ++i) {
        packed.push_back(frame.Row(y)[i] ^ (before ? before->Row(y)[i] : 0));
      }
    }
    before = &frame;
  }
  return packed;
}

std::vector<FramePicture> UnpackFrames(std::span<const std::uint8_t> packed) {
  std::vector<FramePicture> frames;
  if (packed.size() != kPackedFramesBytes) return frames;
  frames.reserve(kFrameSlots);
  std::array<std::uint8_t, kRowBytes> row{};
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    FramePicture& frame = frames.emplace_back();
    for (int y = 0; y < FramePicture::kHeight; ++y) {
      const std::uint8_t* bytes = &packed[slot * kPackedFrameBytes + y * kRowBytes];
      const std::uint8_t* before = slot > 0 ? frames[slot - 1].Row(y) : nullptr;
      for (std::size_t i = 0; i < kRowBytes; ++i) row[i] = bytes[i] ^ (before ? before[i] : 0);
      frame.SetRow(y, row.data());
    }
  }
  return frames;
}

}  // namespace valvetrain
