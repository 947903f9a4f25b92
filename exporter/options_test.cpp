#include "exporter/options.h"

#include <gtest/gtest.h>

#include "exporter/export.h"

namespace valvetrain {
namespace {

// The options in a line that a table row can hold.
std::string Described(const ExportOptions& o) {
  const auto file = [](const std::optional<std::string>& f) { return f ? *f : "none"; };
  if (o.help) return "help";
  if (o.version) return "version";
  return "folder " + file(o.folder) + ", sheet " + file(o.sheet) + ", icon " + file(o.icon) +
         (o.icon ? " at " + std::to_string(o.icon_size) : "") + ", gif " + file(o.gif) +
         " setting " + (o.setting == kAllSettings ? "all" : std::to_string(o.setting)) + " delay " +
         std::to_string(o.delay) + (o.lift_diagram ? ", lift diagram " + *o.lift_diagram : "");
}

TEST(OptionsTest, ReadsEveryOptionWhole) {
  const struct {
    std::vector<std::string> arguments;
    const char* expected;
  } cases[] = {
      {{"out"}, "folder out, sheet none, icon none, gif none setting 0 delay 10"},
      {{"out", "--sheet", "s.png", "--icon", "32", "i.png", "--gif", "a.gif", "--setting", "all",
        "--delay", "6000"},
       "folder out, sheet s.png, icon i.png at 32, gif a.gif setting all delay 6000"},
      {{"--delay", "2", "--setting", "2", "--gif", "a.gif"},
       "folder none, sheet none, icon none, gif a.gif setting 2 delay 2"},
      {{"--gif", "-", "--setting", "1"},
       "folder none, sheet none, icon none, gif - setting 1 delay 10"},
      {{"--icon", "1", "-", "--sheet", "1024"},
       "folder none, sheet 1024, icon - at 1, gif none setting 0 delay 10"},
      {{"--icon", "0016", "i.png"},
       "folder none, sheet none, icon i.png at 16, gif none setting 0 delay 10"},
      {{"--lift-diagram", "d.svg"},
       "folder none, sheet none, icon none, gif none setting 0 delay 10, lift diagram d.svg"},
      {{"out", "--lift-diagram", "-", "--gif", "a.gif"},
       "folder out, sheet none, icon none, gif a.gif setting 0 delay 10, lift diagram -"},
      {{"out", "--sheet", "s.png", "-h"}, "help"},
      {{"--version", "--gif"}, "version"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions(c.arguments);
    const auto* options = std::get_if<ExportOptions>(&parsed);
    ASSERT_NE(options, nullptr) << c.expected << ": " << std::get<std::string>(parsed);
    EXPECT_EQ(Described(*options), c.expected);
  }
}

// "--name=value" beside "--name value", and "--" to end the options. Each row gives what is
// read, or "refused: " and a part of the one-line reason.
TEST(OptionsTest, TakesTheGnuFormsOfLongOptions) {
  const struct {
    std::vector<std::string> arguments;
    const char* expected;
  } cases[] = {
      {{"--gif=anim.gif", "--delay=8"},
       "folder none, sheet none, icon none, gif anim.gif setting 0 delay 8"},
      {{"--sheet=s.png", "--icon=64", "i.png", "--gif=a.gif", "--setting=all", "out"},
       "folder out, sheet s.png, icon i.png at 64, gif a.gif setting all delay 10"},
      {{"--gif=-", "--setting=2"}, "folder none, sheet none, icon none, gif - setting 2 delay 10"},
      // After "=" the value is taken whole: a leading "-", a second "=", spaces.
      {{"--gif=-x.gif"}, "folder none, sheet none, icon none, gif -x.gif setting 0 delay 10"},
      {{"--lift-diagram=-d.svg"},
       "folder none, sheet none, icon none, gif none setting 0 delay 10, lift diagram -d.svg"},
      {{"--sheet=a=b.png"}, "folder none, sheet a=b.png, icon none, gif none setting 0 delay 10"},
      {{"--sheet= s.png"}, "folder none, sheet  s.png, icon none, gif none setting 0 delay 10"},
      // "--" ends the options; what follows is the folder, whatever it looks like.
      {{"--sheet", "s.png", "--", "-out"},
       "folder -out, sheet s.png, icon none, gif none setting 0 delay 10"},
      {{"--", "--help"}, "folder --help, sheet none, icon none, gif none setting 0 delay 10"},
      {{"--", "--"}, "folder --, sheet none, icon none, gif none setting 0 delay 10"},
      {{"--gif", "a.gif", "--"},
       "folder none, sheet none, icon none, gif a.gif setting 0 delay 10"},
      {{"--help=yes"}, "refused: --help takes no value"},
      {{"--version="}, "refused: --version takes no value"},
      {{"--gif="}, "refused: --gif needs a file name"},
      {{"--lift-diagram="}, "refused: --lift-diagram needs a file name"},
      {{"--icon=", "i.png"}, "refused: --icon needs a size"},
      {{"--icon=32"}, "refused: --icon needs a file name after the size"},
      {{"--icon=32", "--sheet=s.png"}, "refused: --icon needs a file name after the size"},
      {{"--icon=32=i.png"}, "refused: not '32=i.png'"},
      {{"--delay=-5", "--gif=a.gif"}, "refused: 2 to 6000, not '-5'"},
      {{"--setting=", "--gif=a.gif"}, "refused: --setting needs"},
      {{"--gif=a.gif", "--gif", "b.gif"}, "refused: --gif is given twice"},
      {{"--sheet=a.png", "--sheet=b.png"}, "refused: --sheet is given twice"},
      {{"--frobnicate=1"}, "refused: unknown option '--frobnicate=1'"},
      {{"--gi=a.gif"}, "refused: unknown option '--gi=a.gif'"},
      {{"-h=1"}, "refused: unknown option '-h=1'"},
      {{"--=a"}, "refused: unknown option '--=a'"},
      {{"--", "-"}, "refused: not a FOLDER"},
      {{"--", "a", "b"}, "refused: one folder only"},
      {{"--", "--gif", "a.gif"}, "refused: one folder only"},
      {{"--"}, "refused: nothing to write"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions(c.arguments);
    std::string got;
    if (const auto* reason = std::get_if<std::string>(&parsed)) {
      got = *reason;
      EXPECT_EQ(reason->find('\n'), std::string::npos) << c.expected << ": " << *reason;
      const std::string expected = c.expected;
      if (expected.rfind("refused: ", 0) == 0) {
        EXPECT_NE(got.find(expected.substr(9)), std::string::npos) << c.expected << ": " << got;
        continue;
      }
    } else {
      got = Described(std::get<ExportOptions>(parsed));
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(OptionsTest, RefusesMalformedValuesAndMisuseWithOneLine) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;  // a part of the message
  } cases[] = {
      {"nothing to write", {}, "nothing to write"},
      {"size with letters after it", {"--icon", "16abc", "i.png"}, "'16abc'"},
      {"size with a space before it", {"--icon", " 32", "i.png"}, "' 32'"},
      {"size that wraps at 32 bits", {"--icon", "4294967312", "i.png"}, "1 to 1024"},
      {"size with a sign", {"--icon", "+16", "i.png"}, "1 to 1024"},
      {"size 0", {"--icon", "0", "i.png"}, "1 to 1024"},
      {"size 1025", {"--icon", "1025", "i.png"}, "1 to 1024"},
      {"empty size", {"--icon", "", "i.png"}, "--icon needs a size"},
      {"empty file", {"--sheet", "", "out"}, "--sheet needs a file name"},
      {"empty icon file", {"--icon", "16", ""}, "file name after the size"},
      {"an option as the icon's file", {"--icon", "32", "--sheet", "s.png"}, "file name"},
      {"an option as the sheet's file", {"out", "--sheet", "--gif", "a.gif"}, "--sheet needs"},
      {"--sheet at the end", {"out", "--sheet"}, "--sheet needs"},
      {"--gif at the end", {"--gif"}, "--gif needs"},
      {"--lift-diagram at the end", {"out", "--lift-diagram"}, "--lift-diagram needs"},
      {"--lift-diagram twice", {"--lift-diagram", "a.svg", "--lift-diagram=b.svg"}, "twice"},
      {"--icon without a file", {"--icon", "32"}, "file name"},
      {"unknown setting", {"--gif", "a.gif", "--setting", "3"}, "0, 1, 2 or all"},
      {"setting 01", {"--gif", "a.gif", "--setting", "01"}, "0, 1, 2 or all"},
      {"setting ALL", {"--gif", "a.gif", "--setting", "ALL"}, "0, 1, 2 or all"},
      {"delay too short", {"--gif", "a.gif", "--delay", "1"}, "2 to 6000"},
      {"delay too long", {"--gif", "a.gif", "--delay", "6001"}, "2 to 6000"},
      {"delay with a fraction", {"--gif", "a.gif", "--delay", "10.5"}, "2 to 6000"},
      {"negative delay", {"--gif", "a.gif", "--delay", "-5"}, "--delay needs"},
      {"setting without --gif", {"out", "--setting", "1"}, "is for --gif"},
      {"delay without --gif", {"out", "--delay", "20"}, "is for --gif"},
      {"an option twice", {"--sheet", "a.png", "--sheet", "b.png"}, "twice"},
      {"unknown option", {"--frobnicate"}, "unknown option"},
      {"two folders", {"a", "b"}, "one folder"},
      {"- as the folder", {"-"}, "standard output"},
      {"two outputs to standard output", {"--sheet", "-", "--gif", "-"}, "only one"},
      {"the diagram and the icon to standard output",
       {"--lift-diagram", "-", "--icon", "8", "-"},
       "only one"},
      {"a control character in a value", {"--icon", "1\n2", "i.png"}, "'1\\n2'"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions(c.arguments);
    const auto* reason = std::get_if<std::string>(&parsed);
    if (reason == nullptr) {
      ADD_FAILURE() << c.name << ": accepted";
      continue;
    }
    EXPECT_NE(reason->find(c.reason), std::string::npos) << c.name << ": " << *reason;
    EXPECT_EQ(reason->find('\n'), std::string::npos) << c.name << ": " << *reason;
  }
}

}  // namespace
}  // namespace valvetrain
