#include "cli/markdown_table.h"

#include <gtest/gtest.h>

namespace valvetrain {
namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr char kReadme[] =
    "# tool\n"
    "\n"
    "## Controls\n"
    "\n"
    "Some words first.\n"
    "\n"
    "| Input | What it does |\n"
    "|---|---|\n"
    "| `+` or `,` | run forward |\n"
    "|  Space  | next; then back \\| forth |\n"
    "| `*` | a star |\n"
    "\n"
    "| Another | table |\n"
    "|---|---|\n"
    "| not | read |\n"
    "\n"
    "## Later\n"
    "| x | y |\n"
    "|---|---|\n"
    "| later | row |\n";

TEST(MarkdownTableTest, ReadsTheBodyOfTheFirstTableUnderTheHeading) {
  const struct {
    const char* name;
    const char* markdown;
    const char* heading;
    Rows expected;
  } cases[] = {
      {"the first table, trimmed, with an escaped pipe",
       kReadme,
       "## Controls",
       {{"`+` or `,`", "run forward"}, {"Space", "next; then back | forth"}, {"`*`", "a star"}}},
      {"another heading's table", kReadme, "## Later", {{"later", "row"}}},
      {"no such heading", kReadme, "## Keys", {}},
      {"a heading before any table",
       "## Controls\ntext\n## Next\n| a | b |\n|-|-|\n| c | d |\n",
       "## Controls",
       {}},
      {"a header row only", "## Controls\n| a | b |\n|---|---|\n", "## Controls", {}},
      {"Windows line ends",
       "## Controls\r\n| a | b |\r\n|-|-|\r\n| c | d |\r\n",
       "## Controls",
       {{"c", "d"}}},
      {"a row without outer pipes' end",
       "## Controls\n| a | b |\n|-|-|\n| c | d\n",
       "## Controls",
       {{"c", "d"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadTable(c.markdown, c.heading), c.expected) << c.name;
  }
}

TEST(MarkdownTableTest, WritesCellsAsPlainTextScdocHtmlAndCxx) {
  const struct {
    const char* cell;
    const char* plain;
    const char* scdoc;
    const char* html;
    const char* attribute;
    const char* cxx;
  } cases[] = {
      {"run forward", "run forward", "run forward", "run forward", "run forward",
       R"("run forward")"},
      {"`+` or `,`", "+ or ,", "*+* or *,*", "<kbd>+</kbd> or <kbd>,</kbd>", "`+` or `,`",
       R"("+ or ,")"},
      {"`*` or `.`", "* or .", R"(*\** or *.*)", "<kbd>*</kbd> or <kbd>.</kbd>", "`*` or `.`",
       R"("* or .")"},
      {"a run_name \\ \"quoted\"", "a run_name \\ \"quoted\"", R"(a run\_name \\ "quoted")",
       "a run_name \\ &quot;quoted&quot;", "a run_name \\ &quot;quoted&quot;",
       R"("a run_name \\ \"quoted\"")"},
      {"tab\there", "tab\there", "tab\there", "tab\there", "tab\there", R"("tab\011here")"},
      {"`<` & `>` in <b>", "< & > in <b>", "*<* & *>* in <b>",
       "<kbd>&lt;</kbd> &amp; <kbd>&gt;</kbd> in &lt;b&gt;", "`&lt;` &amp; `&gt;` in &lt;b&gt;",
       R"("< & > in <b>")"},
      {"an unclosed `span", "an unclosed span", "an unclosed *span", "an unclosed <kbd>span</kbd>",
       "an unclosed `span", R"("an unclosed span")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainText(c.cell), c.plain) << c.cell;
    EXPECT_EQ(ScdocText(c.cell), c.scdoc) << c.cell;
    EXPECT_EQ(HtmlText(c.cell), c.html) << c.cell;
    EXPECT_EQ(HtmlAttribute(c.cell), c.attribute) << c.cell;
    EXPECT_EQ(CxxLiteral(PlainText(c.cell)), c.cxx) << c.cell;
  }
}

}  // namespace
}  // namespace valvetrain
