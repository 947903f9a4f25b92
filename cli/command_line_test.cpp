/*
 * Runs the command line's functions and compares their results with expected values, with
 * Controls() and with each other. The help text is checked against the same control rows it is
 * built from, so the tests hold no copy of the table. Output goes to temporary files that are read
 * back, and a device that refuses writes brings out the failure path.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/controls.h"

namespace valvetrain {
namespace {

TEST(CommandLineTest, OnlyHelpAndVersionAreAnsweredAndTheFirstOfThemDecides) {
  const struct {
    std::vector<const char*> arguments;  // after the program's name
    Request expected;
  } cases[] = {
      {{}, Request::kRun},
      {{"--help"}, Request::kHelp},
      {{"--version"}, Request::kVersion},
      {{"--version", "--help"}, Request::kVersion},
      {{"--help", "--version"}, Request::kHelp},
      {{"-platform", "offscreen", "--help"}, Request::kHelp},
      {{"%U", "file.txt", "--version"}, Request::kVersion},
      {{"-h"}, Request::kRun},
      {{"-help"}, Request::kRun},
      {{"--HELP"}, Request::kRun},
      {{"--help=all"}, Request::kRun},
      {{"--versions"}, Request::kRun},
      {{"help"}, Request::kRun},
      {{""}, Request::kRun},
  };
  for (const auto& c : cases) {
    // The program's name goes first because ReadCommandLine starts at index 1. No null pointer
    // ends this array, so the loop there stops on the count alone.
    std::vector<const char*> argv = {"valvetrain"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string row;
    for (const char* argument : c.arguments) row += std::string(" '") + argument + "'";
    EXPECT_EQ(ReadCommandLine(static_cast<int>(argv.size()), argv.data()), c.expected)
        << "arguments:" << row;
  }
  EXPECT_EQ(ReadCommandLine(0, nullptr), Request::kRun) << "no arguments at all, not even argv[0]";
}

TEST(CommandLineTest, HelpListsEveryInputWithinEightyColumns) {
  const std::string help = HelpText();
  ASSERT_FALSE(Controls().empty());
  for (const Control& control : Controls()) {
    // Two spaces of indent come before each input, and the padding leaves at least two after it,
    // exactly two for the widest.
    EXPECT_NE(help.find("  " + control.input + "  "), std::string::npos) << control.input;
  }
  std::size_t line_start = 0;
  while (line_start < help.size()) {
    const std::size_t end = help.find('\n', line_start);
    // Must stop the test here: npos + 1 wraps to 0, and the loop would start over without end.
    ASSERT_NE(end, std::string::npos) << "the text ends with a newline";
    // The length is in bytes, so a character that takes several in UTF-8 counts more than once.
    EXPECT_LE(end - line_start, 80u) << help.substr(line_start, end - line_start);
    line_start = end + 1;
  }
  EXPECT_NE(help.find("Exit status"), std::string::npos);
}

TEST(CommandLineTest, HelpKeepsEveryWordOfEveryEffectInOrder) {
  // Wrapping moves words to the next line under the effect column but loses none.
  std::string flattened;
  for (char c : HelpText()) {
    if (c == '\n' || c == ' ') {
      // A run of newline and indent shrinks to one space, so "run\n      forward" reads "run
      // forward" again.
      if (!flattened.empty() && flattened.back() != ' ') flattened += ' ';
    } else {
      flattened += c;
    }
  }
  for (const Control& control : Controls()) {
    EXPECT_NE(flattened.find(control.effect), std::string::npos) << control.effect;
  }
}

TEST(CommandLineTest, AnswersOnStandardOutputOrSaysWhyItCouldNot) {
  const char* help[] = {"valvetrain", "--help"};
  const char* version[] = {"valvetrain", "--version"};
  const char* run[] = {"valvetrain", "-geometry", "10x10"};

  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  EXPECT_EQ(AnswerCommandLine(3, run, out, err), std::nullopt);
  EXPECT_EQ(AnswerCommandLine(2, version, out, err), 0);
  EXPECT_EQ(AnswerCommandLine(2, help, out, err), 0);
  const std::string expected = VersionText() + HelpText();
  // One byte more than expected, so that surplus output makes the strings differ instead of being
  // cut off.
  std::string written(expected.size() + 1, '\0');
  std::rewind(out);
  written.resize(std::fread(written.data(), 1, written.size(), out));
  EXPECT_EQ(written, expected);
  EXPECT_EQ(std::ftell(err), 0) << "nothing on standard error";
  // "valvetrain MAJOR.MINOR.PATCH\n": three numbers and two dots, nothing else.
  const std::string printed = VersionText();
  std::string shape = printed;
  for (char& c : shape) c = std::isdigit(static_cast<unsigned char>(c)) ? '9' : c;
  // With every digit now 9, runs of them collapse: "12.0.3" became "99.9.9" and ends as "9.9.9".
  shape.erase(
      std::unique(shape.begin(), shape.end(), [](char a, char b) { return a == '9' && b == '9'; }),
      shape.end());
  EXPECT_EQ(shape, "valvetrain 9.9.9\n") << printed;

  // Linux lets this device be opened but fails writes to it with ENOSPC, whose text ends the
  // message below.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(AnswerCommandLine(2, help, full, err), 1) << "a failed write is no success";
  std::fclose(full);
  std::string message(200, '\0');
  std::rewind(err);
  message.resize(std::fread(message.data(), 1, message.size(), err));
  EXPECT_EQ(message, "valvetrain: cannot write to standard output: No space left on device\n");
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace valvetrain
