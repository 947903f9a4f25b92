#include "exporter/usage.h"

#include <algorithm>
#include <string_view>

#include "cli/text_columns.h"
#include "words/message_format.h"

namespace valvetrain {
namespace {

constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kIndent = 2;

// The synopsis after the program's name, as the command is typed, in pieces that stay on one
// line.
constexpr const char* kSynopsis[] = {
    "[FOLDER]",
    "[--sheet FILE.png]",
    "[--icon SIZE FILE.png]",
    "[--gif FILE.gif",
    "[--setting 0|1|2|all]",
    "[--delay CS]]",
    "[--lift-diagram FILE.svg]",
};

struct Option {
  const char* names;  // as typed, in every language
  const char* what;   // a message
};

constexpr Option kOptions[] = {
    // TRANSLATORS: in valvetrain-frames --help, beside FOLDER. FOLDER, frame01.bmp,
    // frame54.bmp, frameNN and NN stay as they are; a slot is a frame's number, 0 to 53.
    {"FOLDER", N_("the 54 pictures as FOLDER/frame01.bmp .. frame54.bmp, creating FOLDER if "
                  "needed; frameNN shows slot NN - 1: lift setting (NN - 1) / 18, cam position "
                  "(NN - 1) mod 18")},
    // TRANSLATORS: in valvetrain-frames --help, beside --sheet FILE.png.
    {"--sheet FILE.png", N_("all 54 on one labelled contact sheet, as a PNG file")},
    // TRANSLATORS: in valvetrain-frames --help, beside --icon SIZE FILE.png; SIZE stays as
    // it is.
    {"--icon SIZE FILE.png", N_("the program's icon, SIZE pixels square (1 to 1024), as a "
                                "PNG file")},
    // TRANSLATORS: in valvetrain-frames --help, beside --gif FILE.gif; a slot is a frame's
    // number, 0 to 53.
    {"--gif FILE.gif", N_("an animated GIF that loops forever, in slot order")},
    // TRANSLATORS: in valvetrain-frames --help, beside --setting 0|1|2|all; "all" is typed as
    // it is.
    {"--setting 0|1|2|all", N_("the GIF's lift setting, 18 frames (default 0); all: settings "
                               "0, 1 and 2 in turn, 54 frames")},
    // TRANSLATORS: in valvetrain-frames --help, beside --delay CS.
    {"--delay CS", N_("how long each GIF frame stays, in hundredths of a second (2 to 6000, "
                      "default 10)")},
    // TRANSLATORS: in valvetrain-frames --help, beside --lift-diagram FILE.svg. LANGUAGE,
    // LC_ALL, LC_MESSAGES and LANG are the names of variables and stay as they are.
    {"--lift-diagram FILE.svg", N_("the valve's lift over the cam's angle, one curve for each "
                                   "lift setting, as an SVG drawing, its words in the language "
                                   "of the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)")},
    // TRANSLATORS: in valvetrain-frames --help, beside -h, --help.
    {"-h, --help", N_("print this text")},
    // TRANSLATORS: in valvetrain-frames --help, beside --version.
    {"--version", N_("print the version")},
};

// `text` wrapped to the line width, each line ended.
std::string Paragraph(std::string_view text) {
  std::string lines;
  for (const std::string& line : WrapText(text, kLineWidth)) lines += line + '\n';
  return lines;
}

}  // namespace

std::string UsageText(const Words& words) {
  // The synopsis where the translation puts it, its pieces on as few lines as fit, each line
  // after the first under the first piece.
  // TRANSLATORS: the first line of valvetrain-frames --help; %s is how it is called,
  // "valvetrain-frames [FOLDER] [--sheet FILE.png] ...", which stays as it is.
  const std::string usage = FormatMessage(words.Translate("usage: %s"), {"\x1f"});
  const std::size_t at = std::min(usage.find('\x1f'), usage.size());
  const std::string before = usage.substr(0, at),
                    after = usage.substr(std::min(at + 1, usage.size()));
  std::string line = before + "valvetrain-frames";
  const std::string under(Columns(line) + 1, ' ');
  std::string text;
  for (const char* piece : kSynopsis) {
    if (line != under && Columns(line) + 1 + Columns(piece) > kLineWidth) {
      text += line + '\n';
      line = under;
    } else if (line != under) {
      line += ' ';
    }
    line += piece;
  }
  text += line + after + '\n';
  // TRANSLATORS: in valvetrain-frames --help, below the synopsis: what the program does.
  text += Paragraph(words.Translate("Writes the program's frame pictures to files."));

  std::size_t names_width = 0;
  for (const Option& option : kOptions) {
    names_width = std::max(names_width, Columns(option.names));
  }
  const std::size_t what_column = kIndent + names_width + 2;
  for (const Option& option : kOptions) {
    std::string line(kIndent, ' ');
    line += option.names;
    line.append(what_column - kIndent - Columns(option.names), ' ');
    const std::vector<std::string> lines =
        WrapText(words.Translate(option.what), kLineWidth, what_column, what_column);
    text += line + lines.front() + '\n';
    for (std::size_t i = 1; i < lines.size(); ++i) text += lines[i] + '\n';
  }
  text += Paragraph(words.Translate(
      // TRANSLATORS: in valvetrain-frames --help. The options, their values (FILE.gif, SIZE,
      // FILE.png, FOLDER), "=", "-", "--" and -x.gif stay as they are.
      "Each value may follow its option as the next word or after = (--gif=FILE.gif, "
      "--delay=8, --icon=SIZE FILE.png). As the next word a value must not begin with -, "
      "except - itself; after = it is taken whole, so --gif=-x.gif names the file -x.gif. -- "
      "ends the options: a word after it is the FOLDER, even if it begins with -."));
  text += Paragraph(words.Translate(
      // TRANSLATORS: the end of valvetrain-frames --help. FILE, "-" and the options stay as
      // they are; a FIFO is a named pipe.
      "A FILE of - (for --sheet, --icon, --gif and --lift-diagram) means standard output. Any "
      "other file is written under a new temporary name beside it and renamed over FILE when "
      "complete, following a symbolic link at FILE; a FIFO or a character device at FILE is "
      "written straight into. Interrupted, it leaves no temporary file. On an error: one line "
      "on standard error and exit status 2."));
  return text;
}

}  // namespace valvetrain
