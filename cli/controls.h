// The program's keyboard and pointer controls, row by row as the README's Controls table
// lists them (the build reads them from there), in plain text.
#pragma once

#include <span>
#include <string_view>

namespace valvetrain {

struct Control {
  std::string_view input;   // "+ or ,"
  std::string_view effect;  // "run forward"
};

std::span<const Control> Controls();

}  // namespace valvetrain
