// valvetrain's command line. The program ignores whatever it is given (a desktop launcher or the
// toolkit's habits may pass anything) but for three arguments: --help and --version print a
// text and end the program before any window or display is touched; --lift-diagram opens the
// lift diagram beside the animation at start.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "words/words.h"

namespace valvetrain {

enum class Request { kRun, kHelp, kVersion };

// The first argument that is exactly "--help" or "--version" decides; without one, kRun.
Request ReadCommandLine(int argc, const char* const* argv);

// Whether an argument is exactly "--lift-diagram".
bool OpensLiftDiagram(int argc, const char* const* argv);

// Usage, the controls and the exit statuses, in the language of `words`; no line is wider than
// 80 columns (a Chinese or Japanese character takes two).
std::string HelpText(const Words& words = ProgramWords());

// "valvetrain VERSION\n".
std::string VersionText();

// For --help or --version: writes the text to `out` and gives the exit status, 0, or 1 after a
// line on `err` (in the program's words) when the text could not be written. For anything else:
// nullopt, run the program.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out = stdout,
                                     std::FILE* err = stderr);

}  // namespace valvetrain
