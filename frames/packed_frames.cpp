#include "frames/packed_frames.h"

#include <array>
#include <cstring>
#include <optional>

namespace valvetrain {
namespace {

constexpr std::size_t kRowBytes = 25;
static_assert(kPackedFrameBytes % sizeof(std::uint64_t) == 0);

void AppendLength(std::size_t length, std::vector<std::uint8_t>& out) {
  for (; length >= 0x80; length >>= 7) out.push_back(static_cast<std::uint8_t>(length | 0x80));
  out.push_back(static_cast<std::uint8_t>(length));
}

// The length at `at`, which moves past it; none if the pack ends within it or it is too long.
std::optional<std::size_t> ReadLength(std::span<const std::uint8_t> packed, std::size_t& at) {
  std::size_t length = 0;
  for (int shift = 0; shift < 28; shift += 7) {
    if (at == packed.size()) return std::nullopt;
    const std::uint8_t byte = packed[at++];
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return length;
  }
  return std::nullopt;
}

// The differences back from their runs; none if damaged.
std::optional<std::vector<std::uint8_t>> DifferencesOf(std::span<const std::uint8_t> packed) {
  std::vector<std::uint8_t> differences(kPackedFramesBytes);
  std::size_t at = 0, out = 0;
  while (out < differences.size()) {
    const std::optional<std::size_t> zeros = ReadLength(packed, at);
    if (!zeros || *zeros > differences.size() - out) return std::nullopt;
    out += *zeros;  // already zero
    const std::optional<std::size_t> bytes = ReadLength(packed, at);
    if (!bytes || *bytes > differences.size() - out || *bytes > packed.size() - at) {
      return std::nullopt;
    }
    std::memcpy(differences.data() + out, packed.data() + at, *bytes);
    out += *bytes;
    at += *bytes;
  }
  if (at != packed.size()) return std::nullopt;
  return differences;
}

}  // namespace

std::vector<std::uint8_t> PackFrames(const std::vector<FramePicture>& frames) {
  std::vector<std::uint8_t> differences;
  differences.reserve(kPackedFrameBytes * frames.size());
  const FramePicture white;
  const FramePicture* before = &white;
  for (const FramePicture& frame : frames) {
    for (int y = 0; y < FramePicture::kHeight; ++y) {
      for (std::size_t i = 0; i < kRowBytes; ++i) {
        differences.push_back(frame.Row(y)[i] ^ before->Row(y)[i]);
      }
    }
    before = &frame;
  }
  // A zero between two bytes that are not zero is cheaper in a run of bytes as they are.
  std::vector<std::uint8_t> packed;
  for (std::size_t at = 0; at < differences.size();) {
    std::size_t zeros = at;
    while (zeros < differences.size() && differences[zeros] == 0) ++zeros;
    std::size_t bytes = zeros;
    while (bytes < differences.size() &&
           !(differences[bytes] == 0 &&
             (bytes + 1 == differences.size() || differences[bytes + 1] == 0))) {
      ++bytes;
    }
    AppendLength(zeros - at, packed);
    AppendLength(bytes - zeros, packed);
    packed.insert(packed.end(), differences.begin() + zeros, differences.begin() + bytes);
    at = bytes;
  }
  return packed;
}

std::vector<FramePicture> UnpackFrames(std::span<const std::uint8_t> packed) {
  std::vector<FramePicture> frames;
  const std::optional<std::vector<std::uint8_t>> differences = DifferencesOf(packed);
  if (!differences) return frames;
  frames.reserve(kFrameSlots);
  // The slot's rows, undone from the slot before eight bytes at a time (the page unpacks while
  // the user waits for the first picture).
  std::array<std::uint64_t, kPackedFrameBytes / sizeof(std::uint64_t)> rows;
  rows.fill(~std::uint64_t{0});  // white
  std::array<std::uint64_t, rows.size()> difference;
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    std::memcpy(difference.data(), &(*differences)[slot * kPackedFrameBytes], kPackedFrameBytes);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] ^= difference[i];
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rows.data());
    FramePicture& frame = frames.emplace_back();
    for (int y = 0; y < FramePicture::kHeight; ++y) frame.SetRow(y, &bytes[y * kRowBytes]);
  }
  return frames;
}

}  // namespace valvetrain
