// The Debian package, unpacked into a scratch root: its files, its dependencies, its manual
// pages in English and in each language that translates them, the installed programs' --help
// and --version, and the installed program running in a display session until Alt+F4 ends it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "cli/command_line.h"
#include "cli/controls.h"
#include "testing/program_test.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace fs = std::filesystem;
namespace {

fs::path ThePackage() { return VALVETRAIN_PACKAGE; }

// What the command writes on standard output; its exit status and standard error in `result`.
std::string Output(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment = EnvironmentWith({}),
                   CommandResult* result = nullptr) {
  const fs::path out =
      fs::temp_directory_path() / ("valvetrain-package-test-output-" + std::to_string(getpid()));
  std::vector<std::string> shell = {"sh", "-c", "\"$0\" \"$@\" > " + out.string()};
  shell.insert(shell.end(), argv.begin(), argv.end());
  const CommandResult ran = RunCommand(shell, environment, milliseconds(30'000));
  if (result) *result = ran;
  std::ifstream in(out);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs of white space as one space, so that text reads the same however it was broken.
std::string Flattened(const std::string& text) {
  std::string flat;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    if (!space) {
      flat += c;
    } else if (!flat.empty() && flat.back() != ' ') {
      flat += ' ';
    }
  }
  return flat;
}

class PackageTest : public testing::Test {
 protected:
  void SetUp() override {
    package_ = ThePackage();
    ASSERT_TRUE(fs::exists(package_)) << package_;
    root_ = fs::temp_directory_path() / ("valvetrain-package-root-" + std::to_string(getpid()));
    fs::remove_all(root_);
    ASSERT_EQ(RunCommand({"dpkg-deb", "-x", package_.string(), root_.string()}, EnvironmentWith({}),
                         milliseconds(30'000))
                  .status,
              0);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path package_, root_;
};

TEST_F(PackageTest, HoldsTheProgramTheDesktopEntryIconsAndMetadata) {
  for (const char* file :
       {"usr/bin/valvetrain", "usr/bin/valvetrain-frames",
        "usr/share/applications/org.valvetrain.Valvetrain.desktop",
        "usr/share/metainfo/org.valvetrain.Valvetrain.metainfo.xml",
        "usr/share/icons/hicolor/16x16/apps/org.valvetrain.Valvetrain.png",
        "usr/share/icons/hicolor/256x256/apps/org.valvetrain.Valvetrain.png",
        "usr/share/man/man1/valvetrain.1.gz", "usr/share/man/man1/valvetrain-frames.1.gz",
        "usr/share/doc/valvetrain/copyright", "usr/share/doc/valvetrain/changelog.gz"}) {
    EXPECT_TRUE(fs::exists(root_ / file)) << file;
  }
  // Every language's catalog, and not the build's test language.
  for (const char* language :
       {"ar", "de", "es", "fr", "hi", "it", "ja", "ko", "pt_BR", "ru", "tr", "zh_CN"}) {
    const fs::path catalog = fs::path("usr/share/locale") / language / "LC_MESSAGES/valvetrain.mo";
    EXPECT_TRUE(fs::exists(root_ / catalog)) << catalog;
  }
  EXPECT_FALSE(fs::exists(root_ / "usr/share/locale/qaa"));
  const std::string depends = Output({"dpkg-deb", "--field", package_.string(), "Depends"});
  for (const char* needed : {"libqt6widgets6", "libqt6gui6", "libxcb1", "qt6-qpa-plugins"}) {
    EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in: " << depends;
  }
}

TEST_F(PackageTest, ProgramsAnswerHelpAndVersionWithoutADisplay) {
  const std::string version = Output({"dpkg-deb", "--field", package_.string(), "Version"});
  ASSERT_FALSE(version.empty());
  const std::string program = (root_ / "usr/bin/valvetrain").string();
  const std::string frames = (root_ / "usr/bin/valvetrain-frames").string();
  const auto no_display = EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
  const struct {
    std::vector<std::string> argv;
    std::string expected;
  } cases[] = {
      {{program, "--help"}, HelpText()},
      {{program, "-platform", "offscreen", "--help"}, HelpText()},
      {{program, "--version"}, "valvetrain " + version},
      {{frames, "--version"}, "valvetrain-frames " + version},
  };
  for (const auto& c : cases) {
    std::string row;
    for (const std::string& argument : c.argv) row += " " + argument;
    CommandResult result;
    EXPECT_EQ(Output(c.argv, no_display, &result), c.expected) << row;
    EXPECT_EQ(result.status, 0) << row;
    EXPECT_EQ(result.standard_error, "") << row;
  }
}

// The installed program finds its catalogs beside it, wherever the package was unpacked, and
// speaks German as `LANG=de_DE.UTF-8 valvetrain --help` asks, with no German locale generated.
TEST_F(PackageTest, TheInstalledProgramSpeaksTheLanguageOfItsEnvironment) {
  const std::string program = (root_ / "usr/bin/valvetrain").string();
  const std::string german =
      Output({program, "--help"},
             EnvironmentWith({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=de_DE.UTF-8"}));
  EXPECT_TRUE(german.starts_with("Aufruf: valvetrain [--lift-diagram] [--help | --version]\n"))
      << german;
  const std::string english = Output(
      {program, "--help"}, EnvironmentWith({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=C.UTF-8"}));
  EXPECT_EQ(english, HelpText());
}

TEST_F(PackageTest, InstalledManualPageListsTheControls) {
  // Wide enough that no line breaks, so no word is hyphenated.
  CommandResult result;
  const std::string text = Flattened(
      Output({"man", "--warnings", "-l", (root_ / "usr/share/man/man1/valvetrain.1.gz").string()},
             EnvironmentWith({"MANWIDTH=1000", "MANPAGER=cat"}), &result));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standard_error, "");
  for (const Control& control : Controls()) {
    const std::string entry = control.input + " " + control.effect;
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
  }
}

// Each language with a catalog of the manual pages (po/man/LANG.po) has both pages where Debian
// keeps a language's pages, and nothing else stands beside them; `man -L LANG valvetrain` finds
// the page of the language among the installed ones and shows it without a warning.
TEST_F(PackageTest, HoldsTheManualPagesOfEachLanguage) {
  std::set<std::string> expected = {"man1"};
  std::istringstream listed(VALVETRAIN_MAN_LANGUAGES);
  for (std::string language; listed >> language;) {
    expected.insert(language);
    for (const char* page : {"valvetrain.1.gz", "valvetrain-frames.1.gz"}) {
      const fs::path file = fs::path("usr/share/man") / language / "man1" / page;
      EXPECT_TRUE(fs::is_regular_file(root_ / file)) << file;
    }
  }
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(root_ / "usr/share/man")) {
    found.insert(entry.path().filename().string());
  }
  EXPECT_EQ(found, expected);

  const auto shown = [&](const std::string& language) {
    CommandResult result;
    const std::string text = Output(
        {"man", "-L", language, "--warnings", "valvetrain"},
        EnvironmentWith({"MANPATH=" + (root_ / "usr/share/man").string(), "MANWIDTH=80",
                         "MANPAGER=cat", "LC_ALL=C.UTF-8", "LANGUAGE", "LANG", "LC_MESSAGES"}),
        &result);
    EXPECT_EQ(result.status, 0) << language;
    EXPECT_EQ(result.standard_error, "") << language;
    return text;
  };
  const std::string english = shown("en");
  EXPECT_NE(english.find("\nNAME\n"), std::string::npos) << english;
  for (const std::string& language : expected) {
    if (language == "man1") continue;
    EXPECT_NE(shown(language), english) << language << ": the English page";
  }
  if (expected.contains("de")) {
    const std::string german = shown("de");
    EXPECT_NE(german.find("\nBEZEICHNUNG\n       valvetrain - ein animierter"), std::string::npos)
        << german;
  }
}

class InstalledProgramTest : public ProgramTest {
 protected:
  void SetUpProgram() override {}  // starts the installed program itself
};

TEST_F(InstalledProgramTest, ShowsItsWindowAndEndsOnAltF4) {
  const fs::path root =
      fs::temp_directory_path() / ("valvetrain-installed-root-" + std::to_string(getpid()));
  fs::remove_all(root);
  ASSERT_EQ(RunCommand({"dpkg-deb", "-x", ThePackage().string(), root.string()},
                       EnvironmentWith({}), milliseconds(30'000))
                .status,
            0);
  StartProgram({(root / "usr/bin/valvetrain").string()});
  if (HasFatalFailure()) return;
  WaitUntilAnimating();
  Key("alt+F4");
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "still running after Alt+F4";
  EXPECT_EQ(*status, 0);
  fs::remove_all(root);
}

}  // namespace
}  // namespace valvetrain::e2e
