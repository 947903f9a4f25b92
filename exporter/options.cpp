#include "exporter/options.h"

#include <algorithm>

#include "exporter/export.h"
#include "exporter/output_file.h"
#include "words/message_format.h"
#include "words/words.h"

namespace valvetrain {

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
  const Words& words = ProgramWords();
  // A translated message with its %s filled.
  const auto say = [](const std::string& pattern, const std::string& filling) {
    return FormatMessage(pattern, {filling});
  };
  ExportOptions options;
  bool setting_given = false, delay_given = false, options_ended = false;
  const auto see_help = [&](const std::string& reason) {
    // TRANSLATORS: a refusal of valvetrain-frames's command line, after "valvetrain-frames: ";
    // %s is the reason. --help stays as it is.
    return say(words.Translate("%s (see --help)"), reason);
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (options_ended || !LooksLikeOption(word)) {
      if (word == "-") {
        return see_help(
            // TRANSLATORS: valvetrain-frames was given "-" as its folder. "-", FILE, FOLDER
            // and the options stay as they are.
            words.Translate("- (standard output) is for the FILE of --sheet, "
                            "--icon, --gif or --lift-diagram, not a FOLDER"));
      }
      // TRANSLATORS: valvetrain-frames was given two folders.
      if (options.folder) return see_help(words.Translate("one folder only"));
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
    // TRANSLATORS: a refusal of valvetrain-frames's command line; %s is an option
    // ("--gif"), which stays as it is.
    const auto twice = [&] { return see_help(say(words.Translate("%s is given twice"), name)); };
    const auto needs_file = [&] {
      // TRANSLATORS: a refusal of valvetrain-frames's command line; %s is an option
      // ("--sheet"), which stays as it is.
      return see_help(say(words.Translate("%s needs a file name"), name));
    };
    if (name == "--help" || name == "-h" || name == "--version") {
      // TRANSLATORS: a refusal of valvetrain-frames's command line; %s is an option
      // ("--help"), which stays as it is.
      if (attached) return see_help(say(words.Translate("%s takes no value"), name));
      (name == "--version" ? options.version : options.help) = true;
      return options;
    } else if (name == "--sheet") {
      if (options.sheet) return twice();
      options.sheet = value();
      if (!options.sheet) return needs_file();
    } else if (name == "--gif") {
      if (options.gif) return twice();
      options.gif = value();
      if (!options.gif) return needs_file();
    } else if (name == "--lift-diagram") {
      if (options.lift_diagram) return twice();
      options.lift_diagram = value();
      if (!options.lift_diagram) return needs_file();
    } else if (name == "--icon") {
      if (options.icon) return twice();
      const std::optional<std::string> size = value();
      // TRANSLATORS: a refusal of valvetrain-frames's command line. --icon stays as it is.
      if (!size) return see_help(words.Translate("--icon needs a size and a file name"));
      const std::optional<int> number = WholeNumber(*size, 1, 1024);
      if (!number) {
        // TRANSLATORS: a refusal of valvetrain-frames's command line; %s is the size given,
        // quoted ('16abc'). --icon stays as it is.
        return say(words.Translate("--icon size must be a whole number from 1 to 1024, not %s"),
                   Quoted(*size));
      }
      options.icon_size = *number;
      options.icon = next();
      if (!options.icon) {
        // TRANSLATORS: a refusal of valvetrain-frames's command line. --icon stays as it is.
        return see_help(words.Translate("--icon needs a file name after the size"));
      }
    } else if (name == "--setting") {
      if (setting_given) return twice();
      setting_given = true;
      const std::optional<std::string> setting = value();
      // TRANSLATORS: a refusal of valvetrain-frames's command line. --setting and "all" are
      // typed as they are.
      if (!setting) return see_help(words.Translate("--setting needs 0, 1, 2 or all"));
      const std::optional<int> number = WholeNumber(*setting, 0, 2);
      if (*setting != "all" && (!number || setting->size() != 1)) {
        // TRANSLATORS: a refusal of valvetrain-frames's command line; %s is the value given,
        // quoted ('4'). --setting and "all" are typed as they are.
        return say(words.Translate("--setting must be 0, 1, 2 or all, not %s"), Quoted(*setting));
      }
      options.setting = *setting == "all" ? kAllSettings : *number;
    } else if (name == "--delay") {
      if (delay_given) return twice();
      delay_given = true;
      const std::optional<std::string> delay = value();
      if (!delay) {
        // TRANSLATORS: a refusal of valvetrain-frames's command line. --delay stays as it is.
        return see_help(words.Translate("--delay needs a number of hundredths of a second"));
      }
      const std::optional<int> number = WholeNumber(*delay, 2, 6000);
      if (!number) {
        // TRANSLATORS: a refusal of valvetrain-frames's command line; %s is the value given,
        // quoted ('1'). --delay stays as it is.
        return say(words.Translate("--delay must be a whole number from 2 to 6000, not %s"),
                   Quoted(*delay));
      }
      options.delay = *number;
    } else {
      // TRANSLATORS: a refusal of valvetrain-frames's command line; %s is what was given,
      // quoted ('--frobnicate').
      return see_help(say(words.Translate("unknown option %s"), Quoted(word)));
    }
  }
  if ((setting_given || delay_given) && !options.gif) {
    // TRANSLATORS: a refusal of valvetrain-frames's command line; %s is --setting or --delay.
    // --gif stays as it is.
    const std::string pattern = words.Translate("%s is for --gif");
    return see_help(say(pattern, setting_given ? "--setting" : "--delay"));
  }
  if (!options.folder && !options.sheet && !options.icon && !options.gif && !options.lift_diagram) {
    // TRANSLATORS: valvetrain-frames was asked for no file at all.
    return see_help(words.Translate("nothing to write"));
  }
  int to_standard_output = 0;
  for (const auto* file : {&options.sheet, &options.icon, &options.gif, &options.lift_diagram}) {
    to_standard_output += *file == "-";
  }
  if (to_standard_output > 1) {
    // TRANSLATORS: a refusal of valvetrain-frames's command line. "-" stays as it is.
    return see_help(words.Translate("only one file can be - (standard output)"));
  }
  return options;
}

}  // namespace valvetrain
