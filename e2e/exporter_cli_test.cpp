// The frame exporter's command line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "cli/text_columns.h"
#include "testing/child_process.h"
#include "testing/linguas.h"

namespace valvetrain::e2e {
using namespace valvetrain::harness;
namespace fs = std::filesystem;
namespace {

// How long an export may take: generous for a machine loaded with other tests and for the
// sanitizers' build, where one GIF has taken more than 20 s beside seven other tests.
constexpr milliseconds kExportPatience{120'000};

CommandResult Export(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {VALVETRAIN_FRAMES};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunCommand(argv, EnvironmentWith({}), kExportPatience);
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How a run of the exporter ended, and what it wrote to standard output and standard error.
struct Outcome {
  std::optional<int> status;  // nullopt when it was ended by a signal
  int signal = 0;
  std::string output, error;
};

// The environment of a run in one language: none of the variables that choose a language but
// LANG=C.UTF-8 and, unless `language` is empty, LANGUAGE.
std::vector<std::string> InLanguage(const std::string& language) {
  std::vector<std::string> set = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=C.UTF-8"};
  if (!language.empty()) set.push_back("LANGUAGE=" + language);
  return EnvironmentWith(set);
}

Outcome ExportCapturing(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = EnvironmentWith({})) {
  std::vector<std::string> argv = {VALVETRAIN_FRAMES};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  ChildProcess child(argv, environment, out[1], err[1]);
  close(out[1]);
  close(err[1]);
  Outcome outcome;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&outcome.output, &outcome.error};
  for (int open = 2; open > 0 && poll(fds, 2, 60'000) > 0;) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  outcome.status = child.WaitForExit(kExportPatience);
  outcome.signal = child.signal();
  return outcome;
}

// Files below `folder` with names ending in ".part", as temporary files have, except `planted`.
std::vector<std::string> TemporaryFiles(const fs::path& folder,
                                        const std::vector<fs::path>& planted = {}) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".part" &&
        std::find(planted.begin(), planted.end(), entry.path()) == planted.end()) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

bool IsLinkTo(const fs::path& link, const fs::path& to) {
  return fs::is_symlink(link) && fs::read_symlink(link) == to;
}

mode_t Kind(const fs::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & S_IFMT;
}

class ExporterTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("valvetrain-exporter-targets-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    ASSERT_EQ(Export({"--icon", "16", (root_ / "reference.png").string()}).status, 0);
    icon_ = Contents(root_ / "reference.png");
    fs::remove(root_ / "reference.png");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  std::string icon_;  // what --icon 16 writes
};

TEST(ExporterCommandTest, HelpListsEveryOption) {
  const Outcome outcome = ExportCapturing({"--help"}, InLanguage(""));
  EXPECT_EQ(outcome.status, std::optional<int>(0));
  EXPECT_TRUE(outcome.error.empty());
  for (const char* option :
       {"FOLDER", "--sheet FILE", "--icon SIZE FILE", "--gif FILE", "--setting 0|1|2|all",
        "--delay CS", "--lift-diagram FILE.svg", "--help",
        "A FILE of - (for --sheet, --icon, --gif and --lift-diagram) means standard",
        "after = (--gif=FILE.gif", "-- ends the options"}) {
    EXPECT_NE(outcome.output.find(option), std::string::npos) << option;
  }
  std::istringstream lines(outcome.output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << "wider than a terminal: " << line;
  }
}

TEST(ExporterCommandTest, WritesTheFramesAndTheSheet) {
  const fs::path root =
      fs::temp_directory_path() / ("valvetrain-exporter-cli-" + std::to_string(getpid()));
  fs::remove_all(root);
  const CommandResult result =
      Export({(root / "frames").string(), "--sheet", (root / "sheet.png").string()});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(fs::file_size(root / "frames" / "frame01.bmp"), 11262u);
  EXPECT_EQ(fs::file_size(root / "frames" / "frame54.bmp"), 11262u);
  EXPECT_GT(fs::file_size(root / "sheet.png"), 1000u);
  fs::remove_all(root);
}

// "--gif=FILE --delay=8" writes what "--gif FILE --delay 8" writes, and after "--" a word that
// begins with "-" is the folder.
TEST(ExporterCommandTest, TakesValuesAfterEqualsAndEndsOptionsAtTwoDashes) {
  const fs::path root =
      fs::temp_directory_path() / ("valvetrain-exporter-gnu-forms-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string apart = (root / "apart.gif").string(), joined = (root / "joined.gif").string();
  ASSERT_EQ(Export({"--gif", apart, "--delay", "8", "--setting", "1"}).status, 0);
  const CommandResult result = Export({"--gif=" + joined, "--delay=8", "--setting=1"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(Contents(joined), Contents(apart));
  EXPECT_FALSE(Contents(joined).empty());

  // Run in `root`, so that the folder's name is the word "-frames" itself.
  const CommandResult dashed = RunCommand(
      {"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" -- -frames", VALVETRAIN_FRAMES, root.string()},
      EnvironmentWith({}), kExportPatience);
  EXPECT_EQ(dashed.status, 0) << dashed.standard_error;
  EXPECT_EQ(fs::file_size(root / "-frames" / "frame54.bmp"), 11262u);
  fs::remove_all(root);
}

// The lift diagram speaks the environment's language, as the program does: in the marked test
// language, each of its texts is a catalog's but the numbers on its axes.
TEST(ExporterCommandTest, WritesTheLiftDiagramInTheEnvironmentsLanguage) {
  const fs::path root =
      fs::temp_directory_path() / ("valvetrain-exporter-diagram-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const struct {
    const char* language;
    const char* title;
  } cases[] = {
      {"en", "<title>Lift diagram</title>"},
      {"de", "<title>Hubdiagramm</title>"},
      {"qaa", "<title>\u27e6Lift diagram\u27e7</title>"},
  };
  for (const auto& c : cases) {
    const fs::path file = root / (std::string(c.language) + ".svg");
    const CommandResult result =
        RunCommand({VALVETRAIN_FRAMES, "--lift-diagram", file.string()},
                   EnvironmentWith({"LANG=C.UTF-8", "LC_ALL", "LC_MESSAGES",
                                    std::string("LANGUAGE=") + c.language}),
                   kExportPatience);
    EXPECT_EQ(result.status, 0) << c.language << ": " << result.standard_error;
    EXPECT_NE(Contents(file).find(c.title), std::string::npos) << c.language;
  }
  const std::string marked = Contents(root / "qaa.svg");
  const std::regex text(">([^<]*)</text>");
  int texts = 0;
  for (auto found = std::sregex_iterator(marked.begin(), marked.end(), text);
       found != std::sregex_iterator(); ++found, ++texts) {
    const std::string words = (*found)[1];
    EXPECT_TRUE(words.find_first_not_of("0123456789") == std::string::npos ||
                words.starts_with("\u27e6"))
        << "not from a catalog: " << words;
  }
  EXPECT_GT(texts, 0);
  fs::remove_all(root);
}

// Ways to use the exporter wrongly, a file being the path `file`; `own_words` where the whole
// reason is the exporter's (not the system's).
struct BadUse {
  const char* name;
  std::vector<std::string> arguments;
  bool own_words = true;
};
std::vector<BadUse> BadUses(const fs::path& file) {
  return {
      {"nothing to write", {}},
      {"icon size out of range", {"--icon", "0", "icon.png"}},
      {"icon size with letters after it", {"--icon", "16abc", "icon.png"}},
      {"an option as the icon's file", {"--icon", "32", "--sheet"}},
      {"unknown lift setting", {"--gif", "a.gif", "--setting", "4"}},
      {"delay out of range", {"--gif", "a.gif", "--delay", "1"}},
      {"icon without a file", {"--icon", "32"}},
      {"unknown option", {"--frobnicate"}},
      {"unknown option with a value", {"--frobnicate=1"}},
      {"a value for --help", {"--help=1"}},
      {"an empty value after =", {"--gif="}},
      {"only --", {"--"}},
      {"two folders", {"a", "b"}},
      {"--sheet without a file", {"somewhere", "--sheet"}},
      {"a setting without --gif", {"--setting", "1", "out"}},
      {"two outputs to standard output", {"--sheet", "-", "--gif", "-"}},
      {"- as the folder", {"--", "-"}},
      {"a delay given twice", {"--gif", "a.gif", "--delay", "5", "--delay", "6"}},
      {"folder is a file", {file.string()}},
      {"folder inside a file", {(file / "frames").string()}, false},
  };
}

TEST(ExporterCommandTest, BadUseGetsOneLineAndStatusTwo) {
  const fs::path file =
      fs::temp_directory_path() / ("valvetrain-exporter-cli-file-" + std::to_string(getpid()));
  std::ofstream(file) << "x";
  for (const BadUse& c : BadUses(file)) {
    const CommandResult result = Export(c.arguments);
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_EQ(Lines(result.standard_error), 1) << c.name << ": " << result.standard_error;
    EXPECT_EQ(result.standard_error.rfind("valvetrain-frames: ", 0), 0u) << c.name;
  }
  fs::remove(file);
}

// The languages the build compiles, as po/LINGUAS lists them.
std::vector<std::string> Languages() {
  return harness::ReadLinguas(VALVETRAIN_SOURCE_DIR "/po/LINGUAS");
}

// Each language's --help: another text than the English one, every line within 80 columns (a
// Chinese, Japanese or Korean character takes two), the synopsis and every option's name as
// they are typed.
TEST(ExporterLanguageTest, HelpInEachLanguageFitsEightyColumnsAndKeepsWhatIsTyped) {
  const std::string english = ExportCapturing({"--help"}, InLanguage("")).output;
  ASSERT_FALSE(Languages().empty());
  for (const std::string& language : Languages()) {
    const Outcome outcome = ExportCapturing({"--help"}, InLanguage(language));
    EXPECT_EQ(outcome.status, std::optional<int>(0)) << language;
    EXPECT_NE(outcome.output, english) << language << " speaks English";
    for (const char* typed :
         {"valvetrain-frames [FOLDER] [--sheet FILE.png]", "[--icon SIZE FILE.png]",
          "[--setting 0|1|2|all]", "[--delay CS]]", "[--lift-diagram FILE.svg]", "\n  FOLDER   ",
          "\n  --sheet FILE.png   ", "\n  --icon SIZE FILE.png   ", "\n  --gif FILE.gif   ",
          "\n  --setting 0|1|2|all   ", "\n  --delay CS   ", "\n  --lift-diagram FILE.svg  ",
          "\n  -h, --help   ", "\n  --version   "}) {
      EXPECT_NE(outcome.output.find(typed), std::string::npos) << language << ": " << typed;
    }
    std::istringstream lines(outcome.output);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(Columns(line), 80u) << language << ": " << line;
    }
  }
}

// A refusal in German as a German user reads it, and the same in English.
TEST(ExporterLanguageTest, RefusalsFollowTheLanguage) {
  const struct {
    const char* language;
    std::vector<std::string> arguments;
    const char* said;
  } cases[] = {
      {"", {}, "valvetrain-frames: nothing to write (see --help)\n"},
      {"de", {}, "valvetrain-frames: nichts zu schreiben (siehe --help)\n"},
      {"de",
       {"--icon", "0", "i.png"},
       "valvetrain-frames: die Größe bei --icon muss eine ganze Zahl von 1 bis 1024 sein, "
       "nicht '0'\n"},
      {"fr", {"--frobnicate"}, "valvetrain-frames: option inconnue '--frobnicate' (voir --help)\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = ExportCapturing(c.arguments, InLanguage(c.language));
    EXPECT_EQ(outcome.status, std::optional<int>(2)) << c.language << ": " << c.said;
    EXPECT_EQ(outcome.error, c.said) << c.language;
  }
}

// In the marked test language every message reads "⟦message⟧": what is left once the marked
// text is taken out is what no catalog can translate. In --help that is the options' names
// with their values, and no word of English; in a refusal, the program's name, the value or
// file it names, quoted, and the signs between them.
TEST(ExporterLanguageTest, InTheMarkedLanguageNoEnglishIsLeft) {
  const std::regex marked("⟦[^⟧]*⟧");
  const std::regex english_word("(^|\\s)[a-z]+[.,;:]?(?=\\s|$)");
  const Outcome help = ExportCapturing({"--help"}, InLanguage("qaa"));
  ASSERT_NE(help.output.find("⟦"), std::string::npos) << "not the marked language";
  // Marks inside marks (a reason inside "⟦%s (see --help)⟧") go from the inside out.
  std::string unmarked = help.output;
  for (std::string before; before != unmarked;) {
    before = unmarked;
    unmarked = std::regex_replace(unmarked, marked, "");
  }
  EXPECT_FALSE(std::regex_search(unmarked, english_word)) << "left unmarked:\n" << unmarked;

  const fs::path file =
      fs::temp_directory_path() / ("valvetrain-exporter-marked-" + std::to_string(getpid()));
  std::ofstream(file) << "x";
  for (const BadUse& c : BadUses(file)) {
    if (!c.own_words) continue;
    const Outcome outcome = ExportCapturing(c.arguments, InLanguage("qaa"));
    // The reason inside "⟦%s (see --help)⟧" is a message of its own, marked in turn.
    std::string left =
        std::regex_replace(outcome.error, std::regex("⟦(.*) \\(see --help\\)⟧"), "$1");
    left = std::regex_replace(left, marked, "");
    left = std::regex_replace(left, std::regex("'(\\\\.|[^'])*'"), "");
    ASSERT_TRUE(left.starts_with("valvetrain-frames: ")) << c.name << ": " << outcome.error;
    EXPECT_FALSE(std::regex_search(left.substr(19), std::regex("[A-Za-z]")))
        << c.name << ": " << outcome.error;
  }
  fs::remove(file);
}

TEST_F(ExporterTargetTest, HostileTargetsAreWrittenThroughRefusedOrReportedTruly) {
  const fs::path& r = root_;
  const std::string icon = icon_;
  const auto make_socket = [](const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
  };
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> arguments;
    int status;
    const char* reason;  // a part of the error line; "" when the run succeeds
    std::function<void(const Outcome&)> check;
  } cases[] = {
      {"a link at the target",
       [&] {
         std::ofstream(r / "target.txt") << "old";
         fs::create_symlink("target.txt", r / "link.png");
       },
       {"--icon", "16", (r / "link.png").string()},
       0,
       "",
       [&](const Outcome&) {
         EXPECT_TRUE(IsLinkTo(r / "link.png", "target.txt"));
         EXPECT_EQ(Contents(r / "target.txt"), icon);
       }},
      {"a link to a file not there yet",
       [&] { fs::create_symlink("made.png", r / "link.png"); },
       {"--icon", "16", (r / "link.png").string()},
       0,
       "",
       [&](const Outcome&) {
         EXPECT_TRUE(IsLinkTo(r / "link.png", "made.png"));
         EXPECT_EQ(Contents(r / "made.png"), icon);
       }},
      {"links and files at the old temporary names",
       [&] {
         std::ofstream(r / "victim.txt") << "victim";
         fs::create_directories(r / "frames");
         fs::create_symlink(r / "victim.txt", r / "frames" / "frame01.bmp.part");
         std::ofstream(r / "frames" / "frame02.bmp.part") << "mine";
       },
       {(r / "frames").string()},
       0,
       "",
       [&](const Outcome&) {
         EXPECT_EQ(Contents(r / "victim.txt"), "victim");
         EXPECT_TRUE(IsLinkTo(r / "frames" / "frame01.bmp.part", r / "victim.txt"));
         EXPECT_EQ(Contents(r / "frames" / "frame02.bmp.part"), "mine");
         EXPECT_EQ(Kind(r / "frames" / "frame01.bmp"), S_IFREG);
         EXPECT_EQ(fs::file_size(r / "frames" / "frame01.bmp"), 11262u);
       }},
      {"a FIFO read by a child process",
       [&] { mkfifo((r / "fifo.png").c_str(), 0600); },
       {"--icon", "16", (r / "fifo.png").string()},
       0,
       "",
       [&](const Outcome&) { EXPECT_EQ(Kind(r / "fifo.png"), S_IFIFO); }},
      {"/dev/null",
       [] {},
       {"--icon", "16", "/dev/null"},
       0,
       "",
       [&](const Outcome&) { EXPECT_EQ(Kind("/dev/null"), S_IFCHR); }},
      {"- for standard output",
       [] {},
       {"--icon", "16", "-"},
       0,
       "",
       [&](const Outcome& o) { EXPECT_EQ(o.output, icon); }},
      {"/dev/stdout into a pipe",
       [] {},
       {"--icon", "16", "/dev/stdout"},
       0,
       "",
       [&](const Outcome& o) { EXPECT_EQ(o.output, icon); }},
      {"a folder at the target",
       [&] { fs::create_directories(r / "out.png"); },
       {"--icon", "16", (r / "out.png").string()},
       2,
       "Is a directory",
       [&](const Outcome&) { EXPECT_TRUE(fs::is_empty(r / "out.png")); }},
      {"a socket at the target",
       [&] { make_socket(r / "socket.png"); },
       {"--icon", "16", (r / "socket.png").string()},
       2,
       "socket",
       [&](const Outcome&) { EXPECT_EQ(Kind(r / "socket.png"), S_IFSOCK); }},
      {"/dev/full",
       [] {},
       {"--icon", "16", "/dev/full"},
       2,
       "No space left on device",
       [&](const Outcome&) { EXPECT_EQ(Kind("/dev/full"), S_IFCHR); }},
      {"a missing folder",
       [] {},
       {"--sheet", (r / "no" / "such" / "s.png").string()},
       2,
       "No such file or directory",
       [&](const Outcome&) { EXPECT_FALSE(fs::exists(r / "no")); }},
      {"a missing folder with a newline in its name",
       [] {},
       {"--sheet", (r / "a\nb" / "s.png").string()},
       2,
       "a\\nb/s.png': No such file",
       [](const Outcome&) {}},
      {"the GIF in a missing folder",
       [] {},
       {"--gif", (r / "no" / "a.gif").string()},
       2,
       "No such file or directory",
       [&](const Outcome&) { EXPECT_FALSE(fs::exists(r / "no")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(r);
    fs::create_directories(r);
    c.prepare();
    ChildProcess reader;
    if (fs::is_fifo(r / "fifo.png")) {
      reader = ChildProcess(
          {"sh", "-c", "cat \"$0\" > \"$1\"", (r / "fifo.png").string(), (r / "copy.png").string()},
          EnvironmentWith({}));
    }
    const Outcome outcome = ExportCapturing(c.arguments);
    EXPECT_EQ(outcome.status, std::optional<int>(c.status)) << outcome.error;
    if (c.status == 0) {
      EXPECT_EQ(outcome.error, "");
    } else {
      EXPECT_EQ(Lines(outcome.error), 1) << outcome.error;
      EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
    }
    if (reader.pid() > 0) {
      EXPECT_EQ(reader.WaitForExit(kExportPatience), 0);
      EXPECT_EQ(Contents(r / "copy.png"), icon);
    }
    c.check(outcome);
    EXPECT_EQ(
        TemporaryFiles(r, {r / "frames" / "frame01.bmp.part", r / "frames" / "frame02.bmp.part"}),
        std::vector<std::string>{});
  }
}

TEST_F(ExporterTargetTest, AFullFileSystemIsReportedAndKeepsTheCompleteFiles) {
  const fs::path full = root_ / "full";
  fs::create_directories(full);
  if (mount("valvetrain-test", full.c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  const Outcome outcome = ExportCapturing({(full / "frames").string()});
  EXPECT_EQ(outcome.status, std::optional<int>(2));
  EXPECT_EQ(Lines(outcome.error), 1) << outcome.error;
  EXPECT_NE(outcome.error.find("No space left on device"), std::string::npos) << outcome.error;
  EXPECT_EQ(TemporaryFiles(full), std::vector<std::string>{});
  int complete = 0;
  for (const auto& entry : fs::directory_iterator(full / "frames")) {
    EXPECT_EQ(fs::file_size(entry.path()), 11262u) << entry.path();
    ++complete;
  }
  EXPECT_GE(complete, 1);
  EXPECT_LT(complete, 54);
  umount(full.c_str());
}

// What a run left, from none of the files to all of them.
std::string Phase(const fs::path& folder) {
  int frames = 0;
  if (fs::exists(folder / "frames")) {
    for (const auto& entry : fs::directory_iterator(folder / "frames")) {
      frames += entry.path().extension() == ".bmp";
    }
  }
  if (fs::exists(folder / "anim.gif")) return "all written";
  if (fs::exists(folder / "sheet.png")) return "frames and sheet";
  if (frames == 54) return "all frames";
  if (frames > 0) return "some frames";
  return "nothing";
}

// What an exporter run adds below a folder, in the order it appears: every file but a temporary
// one (".part") created or renamed into the folder or into its `frames` subfolder (watched from the
// moment it is made; what was already in it then counts as appeared in name order).
class FolderEvents {
 public:
  explicit FolderEvents(const fs::path& folder)
      : folder_(folder), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("inotify_init1: " + std::string(std::strerror(errno)));
    Watch(folder_, "");
  }
  ~FolderEvents() { close(fd_); }
  FolderEvents(const FolderEvents&) = delete;
  FolderEvents& operator=(const FolderEvents&) = delete;

  // Waits until `count` names have appeared, `child` has ended, or `timeout` has passed.
  const std::vector<std::string>& WaitFor(size_t count, ChildProcess& child, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (names_.size() < count && child.running() &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, 5);  // a short wake-up to notice the child's end
      Read();
    }
    Read();
    return names_;
  }

 private:
  void Watch(const fs::path& folder, const std::string& prefix) {
    const int watch = inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    if (watch < 0) return;  // removed again already
    prefixes_[watch] = prefix;
    std::vector<std::string> present;
    for (const auto& entry : fs::directory_iterator(folder)) {
      present.push_back(prefix + entry.path().filename().string());
    }
    std::sort(present.begin(), present.end());
    for (const std::string& name : present) Add(name);
  }

  // A temporary file counts not: a watch on `frames` made late (the watcher starved on a busy
  // machine) finds the frames renamed already and their temporary files gone, so a count with
  // them would depend on the watcher's speed.
  void Add(const std::string& name) {
    if (name.ends_with(".part")) return;
    if (seen_.insert(name).second) names_.push_back(name);
  }

  void Read() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + event->len;
        if (event->len == 0 || !prefixes_.count(event->wd)) continue;
        const std::string name = prefixes_[event->wd] + event->name;
        Add(name);
        if ((event->mask & IN_ISDIR) && name == "frames") Watch(folder_ / name, name + "/");
      }
    }
  }

  fs::path folder_;
  int fd_;
  std::map<int, std::string> prefixes_;  // by watch descriptor
  std::set<std::string> seen_;
  std::vector<std::string> names_;
};

TEST_F(ExporterTargetTest, InterruptedAtAnyMomentItLeavesNoTemporaryFile) {
  const auto arguments = [](const fs::path& folder) {
    return std::vector<std::string>{VALVETRAIN_FRAMES, (folder / "frames").string(),
                                    "--sheet",         (folder / "sheet.png").string(),
                                    "--gif",           (folder / "anim.gif").string()};
  };
  // An uninterrupted run, watched: what it writes, in order.
  const fs::path whole = root_ / "whole";
  fs::create_directories(whole);
  std::vector<std::string> moments;
  {
    FolderEvents events(whole);
    ChildProcess child(arguments(whole), EnvironmentWith({}));
    moments = events.WaitFor(SIZE_MAX, child, kExportPatience);
    ASSERT_EQ(child.WaitForExit(kExportPatience), 0);
  }
  const std::string sheet = Contents(whole / "sheet.png"), gif = Contents(whole / "anim.gif");
  // How many names a run has written when each stretch of the work begins: nothing yet, some
  // frames (the first frame complete), all frames, frames and sheet, all written.
  const auto after = [&](const std::string& name) {
    return static_cast<size_t>(std::find(moments.begin(), moments.end(), name) - moments.begin()) +
           1;
  };
  const size_t stretches[] = {0,
                              after("frames/frame01.bmp"),
                              after("frames/frame54.bmp"),
                              after("sheet.png"),
                              after("anim.gif"),
                              moments.size() + 1};
  for (size_t i = 1; i < std::size(stretches); ++i) {
    ASSERT_LT(stretches[i - 1], stretches[i])
        << "an uninterrupted run wrote, in this order: " << testing::PrintToString(moments);
  }

  // Each run is interrupted as soon as it has written a chosen number of names (none: at
  // once): half the runs any number, the others each stretch in turn, so that the short
  // stretches at the end are reached too. The moments follow the work, not the clock: the same
  // on a fast machine, a slow one and under the sanitizers.
  std::mt19937 random(15);
  std::map<std::string, int> phases;
  for (int run = 0; run < 80; ++run) {
    const fs::path folder = root_ / std::to_string(run);
    fs::create_directories(folder);
    const int signal_number = run % 4 < 2 ? SIGINT : SIGTERM;
    const size_t stretch = static_cast<size_t>(run / 2) % (std::size(stretches) - 1);
    const size_t written = run % 2 == 0
                               ? std::uniform_int_distribution<size_t>(0, moments.size())(random)
                               : std::uniform_int_distribution<size_t>(
                                     stretches[stretch], stretches[stretch + 1] - 1)(random);
    FolderEvents events(folder);
    ChildProcess child(arguments(folder), EnvironmentWith({}));
    events.WaitFor(written, child, kExportPatience);
    if (child.running()) kill(child.pid(), signal_number);
    const std::optional<int> status = child.WaitForExit(kExportPatience);
    EXPECT_TRUE(status == 0 || child.signal() == signal_number)
        << "run " << run << ": status " << status.value_or(-1) << ", signal " << child.signal();
    EXPECT_EQ(TemporaryFiles(folder), std::vector<std::string>{}) << "run " << run;
    if (fs::exists(folder / "frames")) {
      for (const auto& entry : fs::directory_iterator(folder / "frames")) {
        EXPECT_EQ(fs::file_size(entry.path()), 11262u) << "run " << run << ": " << entry.path();
      }
    }
    if (fs::exists(folder / "sheet.png")) {
      EXPECT_EQ(Contents(folder / "sheet.png"), sheet) << "run " << run;
    }
    if (fs::exists(folder / "anim.gif")) {
      EXPECT_EQ(Contents(folder / "anim.gif"), gif) << "run " << run;
    }
    ++phases[Phase(folder)];
  }
  std::string seen;
  for (const auto& [phase, runs] : phases) seen += phase + ": " + std::to_string(runs) + "; ";
  std::printf("interrupted runs by what they had written: %s\n", seen.c_str());
  // Each stretch of the work was interrupted at least once.
  for (const char* phase : {"some frames", "frames and sheet", "all written"}) {
    EXPECT_GT(phases[phase], 0) << phase << " never hit; " << seen;
  }
}

}  // namespace
}  // namespace valvetrain::e2e
