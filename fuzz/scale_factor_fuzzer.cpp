// The scale factors from the environment, on any text: a single value is refused or made a
// whole number from 1 to 8, and a list made whole keeps its names, holds only whole factors and
// comes through a second time unchanged, with nothing dropped.
#include "fuzz/fuzz_input.h"
#include "view/scale_factor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valvetrain;
  const std::string_view text = fuzz::Text(data, size);
  if (const std::optional<std::string> whole = WholeScaleFactor(text)) {
    fuzz::Expect(whole->size() == 1 && (*whole)[0] >= '1' && (*whole)[0] <= '0' + kLargestScale,
                 "a scale factor made whole is not 1 to 8");
  }
  std::string dropped;
  const std::string list = WholeScreenScaleFactors(text, &dropped);
  std::string dropped_again;
  fuzz::Expect(WholeScreenScaleFactors(list, &dropped_again) == list,
               "a list made whole changes when made whole again");
  fuzz::Expect(dropped_again.empty(), "a list made whole has entries to drop");
  fuzz::Expect(list.size() <= text.size() + text.size() / 2 + 1, "the list grew");
  return 0;
}
