// The packed-frame decoder, on any bytes: it refuses the input or gives all 54 pictures, and
// what it gives packs and unpacks to the same pictures again.
#include "frames/packed_frames.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valvetrain;
  const std::vector<FramePicture> frames = UnpackFrames({data, size});
  if (frames.empty()) return 0;
  fuzz::Expect(frames.size() == kFrameSlots, "unpacked a number of pictures other than 54");
  fuzz::Expect(UnpackFrames(PackFrames(frames)) == frames, "the pictures do not pack back");
  return 0;
}
