// The 54 frame pictures packed for a web page, which carries them compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "frames/frame_picture.h"
#include "frames/frame_slots.h"

namespace valvetrain {

// Slot by slot, each picture's 400 rows of 25 pixel bytes (the rows of FramePicture without
// their padding); every slot after the first as its exclusive or with the slot before it,
// which is zero wherever the two agree and so compresses far better than the picture itself.
inline constexpr std::size_t kPackedFrameBytes = 25 * FramePicture::kHeight;
inline constexpr std::size_t kPackedFramesBytes = kPackedFrameBytes * kFrameSlots;

std::vector<std::uint8_t> PackFrames(const std::vector<FramePicture>& frames);

// The pictures back, slot by slot; none when `packed` is not kPackedFramesBytes long.
std::vector<FramePicture> UnpackFrames(std::span<const std::uint8_t> packed);

}  // namespace valvetrain
