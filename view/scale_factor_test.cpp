/*
 * Checks the rounding, the limits and the rejections of the two parsers with tables of cases. Each
 * failure prints its input, so the row at fault can be found.
 */
#include "view/scale_factor.h"

#include <gtest/gtest.h>

namespace valvetrain {
namespace {

// " 2" passes because strtod skips leading white space. "1e9" is finite and is clamped to 8, while
// "1e999" overflows to infinity and is rejected.
TEST(ScaleFactorTest, NearestWholeNumberFromOneToEight) {
  const struct {
    const char* value;
    std::optional<std::string> whole;
  } cases[] = {
      {"1", "1"},
      {"2", "2"},
      {"1.5", "2"},
      {"1.25", "1"},
      {"2.75", "3"},
      {"0.5", "1"},
      {"0.001", "1"},
      {"0", "1"},
      {"-1", "1"},
      {"-2", "1"},
      {"8", "8"},
      {"100", "8"},
      {"1e9", "8"},
      {" 2", "2"},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"", std::nullopt},
      {"2x", std::nullopt},
      {"two", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeScaleFactor(c.value), c.whole) << '"' << c.value << '"';
  }
}

// A list split by ',' comes out joined by ';'. Empty entries, as in ";;", are skipped without
// being named as dropped.
TEST(ScaleFactorTest, ScreenListsKeepTheirNamesAndDropWhatIsNoNumber) {
  const struct {
    const char* list;
    const char* whole;
    const char* dropped;
  } cases[] = {
      {"2;1.5", "2;2", ""},  {"HDMI-1=1.25,DP-1=100", "HDMI-1=1;DP-1=8", ""},
      {"nan;2", "2", "nan"}, {"VGA=inf;LVDS=0.5", "LVDS=1", "VGA=inf"},
      {"nan", "", "nan"},    {";;", "", ""},
  };
  for (const auto& c : cases) {
    // Fresh for each row, because the parser appends to what is already there.
    std::string dropped;
    EXPECT_EQ(WholeScreenScaleFactors(c.list, &dropped), c.whole) << c.list;
    EXPECT_EQ(dropped, c.dropped) << c.list;
  }
}

}  // namespace
}  // namespace valvetrain
