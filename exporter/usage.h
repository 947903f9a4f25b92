// The text that valvetrain-frames --help prints, in the program's language.
#pragma once

#include <string>

#include "words/words.h"

namespace valvetrain {

// The usage: the synopsis, a line on what the program does, each option with what it writes,
// and how values, standard output and the files are taken; every line within 80 columns. The
// synopsis and the options' names are the same in every language.
std::string UsageText(const Words& words = ProgramWords());

}  // namespace valvetrain
