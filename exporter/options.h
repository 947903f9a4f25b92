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
};

// The usage text that --help prints.
extern const char kUsage[];

// Reads the arguments that follow the program name. Each value is taken whole: a number is
// decimal digits only, in range; a value must not be missing or look like an option (a word
// starting with "-" other than "-" itself). Refused: unknown options, an option given twice,
// --setting or --delay without --gif, a second folder, "-" as the folder, more than one output
// to standard output, and nothing to write. Returns the options or a one-line reason.
std::variant<ExportOptions, std::string> ParseOptions(const std::vector<std::string>& arguments);

}  // namespace valvetrain
