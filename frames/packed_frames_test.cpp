#include "frames/packed_frames.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "frames/frame_set.h"

namespace valvetrain {
namespace {

// Bytes of a pack written out by hand: each length in LEB128, each byte as it is.
struct Run {
  std::size_t zeros;
  std::vector<std::uint8_t> bytes;
};
std::vector<std::uint8_t> Pack(std::initializer_list<Run> runs) {
  std::vector<std::uint8_t> packed;
  const auto length = [&](std::size_t n) {
    for (; n >= 0x80; n >>= 7) packed.push_back(static_cast<std::uint8_t>(n | 0x80));
    packed.push_back(static_cast<std::uint8_t>(n));
  };
  for (const Run& run : runs) {
    length(run.zeros);
    length(run.bytes.size());
    packed.insert(packed.end(), run.bytes.begin(), run.bytes.end());
  }
  return packed;
}

TEST(PackedFramesTest, TheFrameSetComesBackBitForBitFromATenthOfItsDifferences) {
  const std::vector<FramePicture> frames = DrawFrameSet();
  const std::vector<std::uint8_t> packed = PackFrames(frames);
  EXPECT_LT(packed.size(), kPackedFramesBytes / 10);
  EXPECT_EQ(UnpackFrames(packed), frames);
}

TEST(PackedFramesTest, EachSlotIsItsDifferenceFromTheOneBeforeInRunsOfZerosAndBytes) {
  std::vector<FramePicture> frames(kFrameSlots);  // all white
  frames[0].SetBlack(0, 0);
  frames[1].SetBlack(0, 0);  // the same as slot 0: no difference
  frames[1].SetBlack(9, 1);  // new in slot 1: row 1, byte 1, bit 6
  // Slot 0 against white (byte 0), slot 1 against slot 0 (byte kPackedFrameBytes + 26), slot 2,
  // white, against slot 1 (bytes 2 * kPackedFrameBytes and 26 after it).
  const std::vector<std::uint8_t> expected =
      Pack({{0, {0x80}},
            {kPackedFrameBytes + 25, {0x40}},
            {kPackedFrameBytes - 27, {0x80}},
            {25, {0x40}},
            {kPackedFramesBytes - 2 * kPackedFrameBytes - 27, {}}});
  EXPECT_EQ(PackFrames(frames), expected);
  EXPECT_EQ(UnpackFrames(expected), frames);
}

TEST(PackedFramesTest, ADamagedPackGivesNoPictures) {
  const std::vector<std::uint8_t> whole = PackFrames(DrawFrameSet());
  std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 1);
  std::vector<std::uint8_t> longer = whole;
  longer.insert(longer.end(), {0, 0});  // two empty runs
  const struct {
    const char* what;
    std::vector<std::uint8_t> packed;
  } kCases[] = {
      {"empty", {}},
      {"ends within its last run", cut},
      {"runs after the differences", longer},
      {"a run of zeros past the end", Pack({{kPackedFramesBytes + 1, {}}})},
      {"a run of bytes past the end", Pack({{kPackedFramesBytes - 1, {1, 2}}})},
      {"a run of bytes longer than the pack", {0x00, 0x05, 0x01, 0x02}},
      {"a length that does not end", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"a length that ends with the pack", {0x80}},
      {"the differences one byte short", Pack({{kPackedFramesBytes - 1, {}}})},
  };
  for (const auto& c : kCases) EXPECT_TRUE(UnpackFrames(c.packed).empty()) << c.what;
  EXPECT_EQ(UnpackFrames(Pack({{kPackedFramesBytes, {}}})), std::vector<FramePicture>(kFrameSlots))
      << "all white";
}

}  // namespace
}  // namespace valvetrain
