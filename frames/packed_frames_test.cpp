#include "frames/packed_frames.h"

#include <gtest/gtest.h>

#include "frames/frame_set.h"

namespace valvetrain {
namespace {

TEST(PackedFramesTest, TheFrameSetComesBackBitForBit) {
  const std::vector<FramePicture> frames = DrawFrameSet();
  const std::vector<std::uint8_t> packed = PackFrames(frames);
  ASSERT_EQ(packed.size(), kPackedFramesBytes);
  EXPECT_EQ(UnpackFrames(packed), frames);
}

TEST(PackedFramesTest, EachSlotAfterTheFirstIsItsDifferenceFromTheOneBefore) {
  std::vector<FramePicture> frames(kFrameSlots);
  frames[0].SetBlack(0, 0);
  frames[1].SetBlack(0, 0);  // the same as slot 0: packs as zero
  frames[1].SetBlack(9, 1);  // new in slot 1
  const std::vector<std::uint8_t> packed = PackFrames(frames);
  EXPECT_EQ(packed[0], 0x7F);  // slot 0 as it is: (0, 0) black, bit 7 clear
  EXPECT_EQ(packed[kPackedFrameBytes], 0x00);
  EXPECT_EQ(packed[kPackedFrameBytes + 25 + 1], 0x40);  // (9, 1): row 1, byte 1, bit 6
  EXPECT_EQ(UnpackFrames(packed), frames);
}

TEST(PackedFramesTest, APackOfTheWrongLengthGivesNoPictures) {
  const std::vector<std::uint8_t> packed = PackFrames(DrawFrameSet());
  for (std::size_t size : {std::size_t{0}, kPackedFramesBytes - 1, kPackedFramesBytes + 1}) {
    std::vector<std::uint8_t> cut(packed.begin(), packed.begin() + std::min(size, packed.size()));
    cut.resize(size);
    EXPECT_TRUE(UnpackFrames(cut).empty()) << size;
  }
}

}  // namespace
}  // namespace valvetrain
