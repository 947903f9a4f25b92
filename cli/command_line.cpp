#include "cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "cli/controls.h"
#include "cli/version.h"

namespace valvetrain {
namespace {

constexpr std::size_t kLineWidth = 80;
constexpr std::string_view kIndent = "  ";

std::size_t Columns(std::string_view text) {
  return std::count_if(text.begin(), text.end(),
                       [](unsigned char c) { return (c & 0xC0) != 0x80; });
}

// One control: its input padded to `input_width`, then its effect wrapped under itself.
void AppendControl(std::string& out, const Control& control, std::size_t input_width) {
  std::string line(kIndent);
  line += control.input;
  line.append(input_width - Columns(control.input) + 2, ' ');
  const std::size_t effect_column = kIndent.size() + input_width + 2;
  bool line_has_words = false;
  std::string_view rest = control.effect;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (word.empty()) continue;
    if (line_has_words && Columns(line) + 1 + Columns(word) > kLineWidth) {
      out += line + '\n';
      line.assign(effect_column, ' ');
      line_has_words = false;
    }
    if (line_has_words) line += ' ';
    line += word;
    line_has_words = true;
  }
  out += line + '\n';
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

std::string HelpText() {
  std::string text =
      "usage: valvetrain [--help | --version]\n"
      "\n"
      "Shows an engine valve train at work in a window: a cam turns and presses a\n"
      "roller, the roller presses a bucket tappet, and the tappet opens a poppet valve.\n"
      "Any other argument is ignored.\n"
      "\n"
      "Controls, while the window is active:\n";
  std::size_t input_width = 0;
  for (const Control& control : Controls()) {
    input_width = std::max(input_width, Columns(control.input));
  }
  for (const Control& control : Controls()) AppendControl(text, control, input_width);
  text +=
      "\n"
      "Exit status: 0 on Escape, a double-click or the window system's close request;\n"
      "1 when no window can be opened.\n";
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
    std::fprintf(err, "valvetrain: cannot write to standard output: %s\n",
                 reason != 0 ? std::strerror(reason) : "write error");
    return 1;
  }
  return 0;
}

}  // namespace valvetrain
