// The 54 frame pictures packed for a web page, which carries them compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "frames/frame_picture.h"
#include "frames/frame_slots.h"

namespace valvetrain {

// The pack, in two layers:
//  - the differences: slot by slot, each picture's 400 rows of 25 pixel bytes (the rows of
//    FramePicture without their padding) as their exclusive or with the slot before it, slot 0
//    with an all-white picture; zero wherever the two agree, so mostly zeros
//    (kPackedFramesBytes in all);
//  - runs: the differences as runs of zero bytes and runs of bytes as they are, alternating,
//    from a run of zeros (either kind may be empty). Each run is its length, then for the
//    second kind its bytes; a length is LEB128 (seven bits a byte, the lowest first, the high
//    bit set on every byte but the last).
// The frame set packs to about 40 KB of its 540 KB of differences, which deflates to 13 KB.
inline constexpr std::size_t kPackedFrameBytes = 25 * FramePicture::kHeight;
inline constexpr std::size_t kPackedFramesBytes = kPackedFrameBytes * kFrameSlots;

std::vector<std::uint8_t> PackFrames(const std::vector<FramePicture>& frames);

// The pictures back, slot by slot; none when `packed` is damaged: a run past the end of the
// differences, a pack that ends within a run or before the differences are complete, or bytes
// after them.
std::vector<FramePicture> UnpackFrames(std::span<const std::uint8_t> packed);

}  // namespace valvetrain
