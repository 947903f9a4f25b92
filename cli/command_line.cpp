#include "cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "cli/controls.h"
#include "cli/text_columns.h"
#include "cli/version.h"
#include "words/message_format.h"

namespace valvetrain {
namespace {

constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kIndent = 2;

// `text` wrapped to the line width, each line ended.
std::string Paragraph(std::string_view text) {
  std::string lines;
  for (const std::string& line : WrapText(text, kLineWidth)) lines += line + '\n';
  return lines;
}

// One control: its input padded to `input_width`, then its effect wrapped under itself.
void AppendControl(std::string& out, const Control& control, std::size_t input_width) {
  std::string line(kIndent, ' ');
  line += control.input;
  line.append(input_width - Columns(control.input) + 2, ' ');
  const std::size_t effect_column = kIndent + input_width + 2;
  const std::vector<std::string> lines =
      WrapText(control.effect, kLineWidth, effect_column, effect_column);
  out += line + lines.front() + '\n';
  for (std::size_t i = 1; i < lines.size(); ++i) out += lines[i] + '\n';
}

}  // namespace

Request ReadCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") return Request::kHelp;
    if (argument == "--version") return Request::kVersion;
  }
  return Request::kRun;
}

bool OpensLiftDiagram(int argc, const char* const* argv) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (std::string_view(argv[i]) == "--lift-diagram") return true;
  }
  return false;
}

std::string HelpText(const Words& words) {
  std::string text = Paragraph(
      // TRANSLATORS: the first line of --help; %s is how the program is called,
      // "valvetrain [--lift-diagram] [--help | --version]", which stays as it is.
      FormatMessage(words.Translate("usage: %s"),
                    {"valvetrain [--lift-diagram] [--help | --version]"}));
  text += '\n';
  text += Paragraph(
      // TRANSLATORS: in --help: what the program shows.
      words.Translate("Shows an engine valve train at work in a window: a cam turns and presses "
                      "a roller, the roller presses a bucket tappet, and the tappet opens a "
                      "poppet valve."));
  text += Paragraph(
      // TRANSLATORS: in --help. --lift-diagram and F2 stay as they are.
      words.Translate("--lift-diagram opens the lift diagram at start: a second window that "
                      "draws how far the valve opens at each angle of the cam. F2 opens and "
                      "closes it."));
  // TRANSLATORS: in --help: arguments other than --help and --version.
  text += Paragraph(words.Translate("Any other argument is ignored."));
  text += '\n';
  // TRANSLATORS: in --help, above the table of controls.
  text += Paragraph(words.Translate("Controls, while the window is active:"));
  const std::vector<Control> controls = Controls(words);
  std::size_t input_width = 0;
  for (const Control& control : controls) {
    input_width = std::max(input_width, Columns(control.input));
  }
  for (const Control& control : controls) AppendControl(text, control, input_width);
  text += '\n';
  text += Paragraph(
      // TRANSLATORS: the end of --help: the program's exit statuses, 0 and 1.
      words.Translate("Exit status: 0 on Escape, a double-click or the window system's close "
                      "request; 1 when no window can be opened."));
  return text;
}

std::string VersionText() { return std::string("valvetrain ") + kVersion + '\n'; }

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err) {
  std::string text;
  switch (ReadCommandLine(argc, argv)) {
    case Request::kRun:
      return std::nullopt;
    case Request::kHelp:
      text = HelpText();
      break;
    case Request::kVersion:
      text = VersionText();
      break;
  }
  errno = 0;
  if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0 || std::ferror(out)) {
    const int reason = errno;
    const Words& words = ProgramWords();
    // TRANSLATORS: the reason a write failed when the system gives none.
    const std::string why = reason != 0 ? std::strerror(reason) : words.Translate("write error");
    // TRANSLATORS: an error after "valvetrain: "; %s is the system's reason ("No space left on
    // device"), in the system's words.
    const std::string pattern = words.Translate("cannot write to standard output: %s");
    std::fprintf(err, "valvetrain: %s\n", FormatMessage(pattern, {why}).c_str());
    return 1;
  }
  return 0;
}

}  // namespace valvetrain
