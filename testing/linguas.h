// The languages the build compiles, as a po/LINGUAS file lists them.
#pragma once

#include <string>
#include <vector>

namespace valvetrain::harness {

// Every language named in the LINGUAS file at `path`, in order; lines starting with '#' are
// comments. Empty when the file cannot be read.
std::vector<std::string> ReadLinguas(const std::string& path);

}  // namespace valvetrain::harness
