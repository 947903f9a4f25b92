#include "exporter/output_file.h"

#include <gtest/gtest.h>

namespace valvetrain {
namespace {

TEST(OutputFileTest, QuotedKeepsEveryNameOnOneLine) {
  const struct {
    std::string text, quoted;
  } cases[] = {
      {"frames/frame01.bmp", "'frames/frame01.bmp'"},
      {"a\nb", "'a\\nb'"},
      {"a\rb\tc", "'a\\x0Db\\tc'"},
      {"\x1b[2Jgone", "'\\x1B[2Jgone'"},
      {"it's\\", "'it\\'s\\\\'"},
      {"del\x7f", "'del\\x7F'"},
      {"next line \xc2\x85 here", "'next line \\xC2\\x85 here'"},
      {"caf\xc3\xa9.png", "'caf\xc3\xa9.png'"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
}

}  // namespace
}  // namespace valvetrain
