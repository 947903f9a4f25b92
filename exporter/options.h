// The command line of valvetrain-frames.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace valvetrain {

// What to write. Absent outputs are not written; "-" as a file is standard output.
struct ExportOptions {
  bool help = false;     // --help or -h: print the usage and nothing else
  bool version = false;  // --version: print the version and nothing else
  std::optional<std::string> folder;
  std::optional<std::string> sheet;
  std::optional<std::string> icon;
  int icon_size = 0;  // 1..1024 when `icon` is set
  std::optional<std::string> gif;
  int setting = 0;  // 0..2, or kAllSettings (exporter/export.h)
  int delay = 10;   // hundredths of a second, 2..6000
  std::optional<std::string> lift_diagram;
};

// Reads the arguments that follow the program name, as GNU programs do for long options: a
// value is the next word ("--gif a.gif") or follows "=" in the same word ("--gif=a.gif"); for
// --icon the size may be attached ("--icon=32 i.png") and the file is always the next word.
// "--" ends the options: every later word is the folder. Each value is taken whole: a number is
// decimal digits only, in range. No value may be empty. A value in the next word must not be
// missing or look like an option (a word starting with "-" other than "-" itself); one after
// "=" may start with "-". No abbreviations, and --help, -h and --version take no value. Refused:
// unknown options, an option given twice, --setting or --delay without --gif, a second folder,
// "-" as the folder, more than one output to standard output, and nothing to write. Returns the
// options or a one-line reason, in the program's language (ProgramWords()).
std::variant<ExportOptions, std::string> ParseOptions(const std::vector<std::string>& arguments);

}  // namespace valvetrain
