// The program's language as its user's environment sets it, seen from outside: --help and the
// one-line errors of the program built with its catalogs, run as a user runs it.
#include "cli/language.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/text_columns.h"
#include "testing/child_process.h"
#include "testing/linguas.h"

namespace valvetrain {
namespace {

using harness::CommandOutput;
using harness::EnvironmentWith;
using std::chrono::milliseconds;

constexpr char kProgram[] = VALVETRAIN_PROGRAM;
const milliseconds kPatience{30'000};

// The environment of a test with none of the variables that choose a language, then `set`.
std::vector<std::string> LanguageEnvironment(const std::vector<std::string>& set) {
  std::vector<std::string> overrides = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  overrides.insert(overrides.end(), set.begin(), set.end());
  return EnvironmentWith(overrides);
}

std::string Help(const std::vector<std::string>& set) {
  return CommandOutput({kProgram, "--help"}, LanguageEnvironment(set), kPatience)
      .value_or("(no output: the program failed)");
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The languages the build compiles, as po/LINGUAS lists them.
std::vector<std::string> Languages() {
  return harness::ReadLinguas(VALVETRAIN_SOURCE_DIR "/po/LINGUAS");
}

TEST(LanguageTest, TheEnvironmentChoosesTheLanguageAsForGnuPrograms) {
  const std::string english = "usage: valvetrain [--lift-diagram] [--help | --version]";
  const std::string german = "Aufruf: valvetrain [--lift-diagram] [--help | --version]";
  const struct {
    const char* name;
    std::vector<std::string> set;
    std::string first_line;
  } cases[] = {
      {"LANG names a locale that was never generated", {"LANG=de_DE.UTF-8"}, german},
      {"LANGUAGE in an installed locale", {"LANG=C.UTF-8", "LANGUAGE=de"}, german},
      {"LC_ALL before LANG",
       {"LANG=de_DE.UTF-8", "LC_ALL=fr_FR.UTF-8"},
       "utilisation\u00a0: valvetrain [--lift-diagram] [--help | --version]"},
      {"LC_MESSAGES before LANG",
       {"LANG=C.UTF-8", "LC_MESSAGES=es_ES.UTF-8"},
       "uso: valvetrain [--lift-diagram] [--help | --version]"},
      {"LANGUAGE's first language that has a catalog",
       {"LANG=C.UTF-8", "LANGUAGE=nl:ja:de"},
       "使い方：valvetrain [--lift-diagram] [--help | --version]"},
      {"a language with its region",
       {"LANG=pt_BR.UTF-8"},
       "uso: valvetrain [--lift-diagram] [--help | --version]"},
      {"LANGUAGE's language without its region",
       {"LANG=C.UTF-8", "LANGUAGE=ko_KR"},
       "사용법: valvetrain [--lift-diagram] [--help | --version]"},
      {"LANGUAGE before a LANG that was never generated",
       {"LANG=zh_CN.UTF-8", "LANGUAGE=ar"},
       "الاستخدام: valvetrain [--lift-diagram] [--help | --version]"},
      {"Simplified Chinese",
       {"LANG=zh_CN.UTF-8"},
       "用法：valvetrain [--lift-diagram] [--help | --version]"},
      {"the C locale ignores LANGUAGE", {"LANG=C", "LANGUAGE=de"}, english},
      {"LC_ALL=C wins over LANG", {"LANG=de_DE.UTF-8", "LC_ALL=C"}, english},
      {"a language without a catalog", {"LANG=nl_NL.UTF-8"}, english},
      {"nothing set", {}, english},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstLine(Help(c.set)), c.first_line) << c.name;
  }
}

// Each language's --help: within 80 columns (a Chinese, Japanese or Korean character takes two,
// a Devanagari vowel sign above or below its letter none), and another text than the English
// one.
TEST(LanguageTest, HelpInEachLanguageFitsEightyColumns) {
  const std::string english = Help({"LANG=C.UTF-8"});
  ASSERT_FALSE(Languages().empty());
  for (const std::string& language : Languages()) {
    const std::string help = Help({"LANG=C.UTF-8", "LANGUAGE=" + language});
    EXPECT_NE(help, english) << language << " speaks English";
    EXPECT_NE(help.find("valvetrain [--lift-diagram] [--help | --version]"), std::string::npos)
        << language;
    for (const std::string& line : Lines(help)) {
      EXPECT_LE(Columns(line), 80u) << language << ": " << line;
    }
  }
}

// In the marked test language every message reads "⟦message⟧": what is left once the marked
// text is taken out of --help is what no catalog can translate (keys to type alone, spaces).
TEST(LanguageTest, InTheMarkedLanguageNoEnglishIsLeftInHelp) {
  const std::string help = Help({"LANG=C.UTF-8", "LANGUAGE=qaa"});
  ASSERT_NE(help.find("⟦"), std::string::npos) << "not the marked language: " << help;
  const std::string unmarked = std::regex_replace(help, std::regex("⟦[^⟧]*⟧"), "");
  EXPECT_FALSE(std::regex_search(unmarked, std::regex("[A-Za-z]"))) << "left unmarked:\n"
                                                                    << unmarked << "\nin:\n"
                                                                    << help;
}

TEST(LanguageTest, TheOneLineErrorsFollowTheLanguage) {
  const auto run = [](const std::vector<std::string>& set) {
    std::vector<std::string> overrides = set;
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      overrides.push_back(display);
    }
    return harness::RunCommand({kProgram}, LanguageEnvironment(overrides), kPatience);
  };
  const harness::CommandResult english = run({"LANG=C.UTF-8"});
  EXPECT_EQ(english.status, 1);
  EXPECT_EQ(english.standard_error,
            "valvetrain: no display to open a window on (DISPLAY is not set)\n");
  const harness::CommandResult german = run({"LANG=de_DE.UTF-8"});
  EXPECT_EQ(german.status, 1);
  EXPECT_EQ(german.standard_error,
            "valvetrain: keine Anzeige, auf der sich ein Fenster öffnen ließe (DISPLAY ist nicht "
            "gesetzt)\n");
}

}  // namespace
}  // namespace valvetrain
