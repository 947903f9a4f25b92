// The program's keyboard and pointer controls, row by row as the README's Controls table lists
// them (the build reads them from there; each cell is a message of the catalogs), in plain text
// in the program's words.
#pragma once

#include <string>
#include <vector>

#include "words/words.h"

namespace valvetrain {

struct Control {
  std::string input;   // "+ or ,"
  std::string effect;  // "run forward"
};

std::vector<Control> Controls(const Words& words = ProgramWords());

}  // namespace valvetrain
