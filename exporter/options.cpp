#include "exporter/options.h"

#include <algorithm>

#include "exporter/export.h"
#include "exporter/output_file.h"

namespace valvetrain {

const char kUsage[] =
    "usage: valvetrain-frames [FOLDER] [--sheet FILE.png] [--icon SIZE FILE.png]\n"
    "                         [--gif FILE.gif [--setting 0|1|2|all] [--delay CS]]\n"
    "                         [--lift-diagram FILE.svg]\n"
    "Writes the program's frame pictures to files.\n"
    "  FOLDER                   the 54 pictures as FOLDER/frame01.bmp .. frame54.bmp,\n"
    "                           creating FOLDER if needed; frameNN shows slot NN - 1:\n"
    "                           lift setting (NN - 1) / 18, cam phase (NN - 1) % 18\n"
    "  --sheet FILE.png         all 54 on one labelled contact sheet, as a PNG file\n"
    "  --icon SIZE FILE.png     the program's icon, SIZE pixels square (1 to 1024),\n"
    "                           as a PNG file\n"
    "  --gif FILE.gif           an animated GIF that loops forever, in slot order\n"
    "  --setting 0|1|2|all      the GIF's lift setting, 18 frames (default 0); all:\n"
    "                           settings 0, 1 and 2 in turn, 54 frames\n"
    "  --delay CS               how long each GIF frame stays, in hundredths of a\n"
    "                           second (2 to 6000, default 10)\n"
    "  --lift-diagram FILE.svg  the valve's lift over the cam's angle, one curve for\n"
    "                           each lift setting, as an SVG drawing, its words in\n"
    "                           the language of the environment (LANGUAGE, LC_ALL,\n"
    "                           LC_MESSAGES, LANG)\n"
    "  -h, --help               print this text\n"
    "  --version                print the version\n"
    "Each value may follow its option as the next word or after = (--gif=FILE.gif,\n"
    "--delay=8, --icon=SIZE FILE.png). As the next word a value must not begin\n"
    "with -, except - itself; after = it is taken whole, so --gif=-x.gif names the\n"
    "file -x.gif. -- ends the options: a word after it is the FOLDER, even if it\n"
    "begins with -.\n"
    "A FILE of - (for --sheet, --icon, --gif and --lift-diagram) means standard\n"
    "output. Any other file is written under a new temporary name beside it and\n"
    "renamed over FILE when complete, following a symbolic link at FILE; a FIFO or\n"
    "a character device at FILE is written straight into. Interrupted, it leaves no\n"
    "temporary file. On an error: one line on standard error and exit status 2.\n";

namespace {

bool LooksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// `text` as a decimal number from `low` to `high`, nothing before or after it.
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(10 * value + (c - '0'), static_cast<long>(high) + 1);
  }
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::variant<ExportOptions, std::string> ParseOptions(const std::vector<std::string>& arguments) {
  ExportOptions options;
  bool setting_given = false, delay_given = false, options_ended = false;
  const auto see_help = [](const std::string& reason) { return reason + " (see --help)"; };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (options_ended || !LooksLikeOption(word)) {
      if (word == "-") {
        return see_help(
            "- (standard output) is for the FILE of --sheet, --icon, --gif or --lift-diagram, "
            "not a FOLDER");
      }
      if (options.folder) return see_help("one folder only");
      options.folder = word;
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    // A long option is "--name" or "--name=value"; the value of the second is taken whole.
    const size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
    const std::string name = word.substr(0, equals);
    std::optional<std::string> attached;
    if (equals != std::string::npos) attached = word.substr(equals + 1);
    // The next word as a value, unless it is missing, empty or an option.
    const auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty() ||
          LooksLikeOption(arguments[i + 1])) {
        return std::nullopt;
      }
      return arguments[++i];
    };
    // The option's value: the attached one (none when empty), or else the next word.
    const auto value = [&]() -> std::optional<std::string> {
      if (!attached) return next();
      if (attached->empty()) return std::nullopt;
      return attached;
    };
    const auto twice = [&] { return see_help(name + " is given twice"); };
    if (name == "--help" || name == "-h" || name == "--version") {
      if (attached) return see_help(name + " takes no value");
      (name == "--version" ? options.version : options.help) = true;
      return options;
    } else if (name == "--sheet") {
      if (options.sheet) return twice();
      options.sheet = value();
      if (!options.sheet) return see_help("--sheet needs a file name");
    } else if (name == "--gif") {
      if (options.gif) return twice();
      options.gif = value();
      if (!options.gif) return see_help("--gif needs a file name");
    } else if (name == "--lift-diagram") {
      if (options.lift_diagram) return twice();
      options.lift_diagram = value();
      if (!options.lift_diagram) return see_help("--lift-diagram needs a file name");
    } else if (name == "--icon") {
      if (options.icon) return twice();
      const std::optional<std::string> size = value();
      if (!size) return see_help("--icon needs a size and a file name");
      const std::optional<int> number = WholeNumber(*size, 1, 1024);
      if (!number) return "--icon size must be a whole number from 1 to 1024, not " + Quoted(*size);
      options.icon_size = *number;
      options.icon = next();
      if (!options.icon) return see_help("--icon needs a file name after the size");
    } else if (name == "--setting") {
      if (setting_given) return twice();
      setting_given = true;
      const std::optional<std::string> setting = value();
      if (!setting) return see_help("--setting needs 0, 1, 2 or all");
      const std::optional<int> number = WholeNumber(*setting, 0, 2);
      if (*setting != "all" && (!number || setting->size() != 1)) {
        return "--setting must be 0, 1, 2 or all, not " + Quoted(*setting);
      }
      options.setting = *setting == "all" ? kAllSettings : *number;
    } else if (name == "--delay") {
      if (delay_given) return twice();
      delay_given = true;
      const std::optional<std::string> delay = value();
      if (!delay) return see_help("--delay needs a number of hundredths of a second");
      const std::optional<int> number = WholeNumber(*delay, 2, 6000);
      if (!number) return "--delay must be a whole number from 2 to 6000, not " + Quoted(*delay);
      options.delay = *number;
    } else {
      return see_help("unknown option " + Quoted(word));
    }
  }
  if ((setting_given || delay_given) && !options.gif) {
    return see_help(std::string(setting_given ? "--setting" : "--delay") + " is for --gif");
  }
  if (!options.folder && !options.sheet && !options.icon && !options.gif && !options.lift_diagram) {
    return see_help("nothing to write");
  }
  int to_standard_output = 0;
  for (const auto* file : {&options.sheet, &options.icon, &options.gif, &options.lift_diagram}) {
    to_standard_output += *file == "-";
  }
  if (to_standard_output > 1) return see_help("only one file can be - (standard output)");
  return options;
}

}  // namespace valvetrain
