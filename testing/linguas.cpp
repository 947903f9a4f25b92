#include "testing/linguas.h"

#include <fstream>
#include <sstream>

namespace valvetrain::harness {

std::vector<std::string> ReadLinguas(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> languages;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with('#')) continue;
    std::istringstream words(line);
    for (std::string language; words >> language;) languages.push_back(language);
  }
  return languages;
}

}  // namespace valvetrain::harness
