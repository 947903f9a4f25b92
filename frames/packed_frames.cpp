#include "frames/packed_frames.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace valvetrain {
namespace {

constexpr std::size_t kRowBytes = 25;
static_assert(kPackedFrameBytes % sizeof(std::uint64_t) == 0);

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
  // The slot's rows, undone from the slot before eight bytes at a time (the page unpacks while
  // the user waits for the first picture).
  std::array<std::uint64_t, kPackedFrameBytes / sizeof(std::uint64_t)> rows{};
  std::array<std::uint64_t, rows.size()> difference;
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    std::memcpy(difference.data(), &packed[slot * kPackedFrameBytes], kPackedFrameBytes);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] ^= difference[i];
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rows.data());
    FramePicture& frame = frames.emplace_back();
    for (int y = 0; y < FramePicture::kHeight; ++y) frame.SetRow(y, &bytes[y * kRowBytes]);
  }
  return frames;
}

}  // namespace valvetrain
