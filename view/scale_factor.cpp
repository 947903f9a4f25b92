/*
 * Turns the scale settings in the process environment into whole numbers from 1 to kLargestScale.
 * UseWholeScaleFactors reads each variable, passes its text through a parser, and writes the
 * result back or removes the variable; the list parser splits off entries and hands each value to
 * the single-value parser. The parsers touch only their arguments, so they can be tested apart
 * from the environment.
 */
#include "view/scale_factor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace valvetrain {
namespace {

// `text` with control characters shown as '?', so that a message stays on one line.
std::string Printable(std::string text) {
  // Taking the byte as unsigned keeps UTF-8 text whole: as a signed char, a byte of 0x80 or more
  // would be negative and count as below 0x20.
  std::replace_if(
      text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, '?');
  return text;
}

}  // namespace

std::optional<std::string> WholeScaleFactor(std::string_view value) {
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string text(value);
  char* end = nullptr;
  const double factor = std::strtod(text.c_str(), &end);
  // An empty text would pass the end test, since nothing is parsed and `end` stays at the start;
  // "2x" fails it, and "1e999" overflows to infinity.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(factor)) {
    return std::nullopt;
  }
  // Clamping comes before the cast, because converting a double beyond int's range is undefined.
  // Halves round away from zero: 2.5 gives 3.
  return std::to_string(
      static_cast<int>(std::clamp(std::round(factor), 1.0, double{kLargestScale})));
}

std::string WholeScreenScaleFactors(std::string_view list, std::string* dropped) {
  std::string result;
  while (!list.empty()) {
    const size_t separator = list.find_first_of(";,");
    const std::string_view entry = list.substr(0, separator);
    list = separator == std::string_view::npos ? std::string_view() : list.substr(separator + 1);
    if (entry.empty()) continue;
    // A name keeps its '=', so it can be joined to the new value as it is; an entry without '=' is
    // all value.
    const size_t equals = entry.rfind('=');
    const std::string_view name =
        equals == std::string_view::npos ? std::string_view() : entry.substr(0, equals + 1);
    const std::optional<std::string> whole = WholeScaleFactor(entry.substr(name.size()));
    if (!whole) {
      if (dropped != nullptr) {
        if (!dropped->empty()) dropped->push_back(';');
        dropped->append(entry);
      }
      continue;
    }
    if (!result.empty()) result.push_back(';');
    result.append(name).append(*whole);
  }
  return result;
}

void UseWholeScaleFactors() {
  if (const char* value = std::getenv("QT_SCALE_FACTOR"); value != nullptr) {
    if (const std::optional<std::string> whole = WholeScaleFactor(value)) {
      setenv("QT_SCALE_FACTOR", whole->c_str(), 1);
    } else {
      std::fprintf(stderr, "valvetrain: ignoring QT_SCALE_FACTOR=\"%s\": not a number\n",
                   Printable(value).c_str());
      unsetenv("QT_SCALE_FACTOR");
    }
  }
  if (const char* list = std::getenv("QT_SCREEN_SCALE_FACTORS"); list != nullptr) {
    std::string dropped;
    const std::string whole = WholeScreenScaleFactors(list, &dropped);
    if (!dropped.empty()) {
      std::fprintf(stderr,
                   "valvetrain: ignoring QT_SCREEN_SCALE_FACTORS entries \"%s\": not a number\n",
                   Printable(dropped).c_str());
    }
    // Empty when every entry was dropped or the list held only separators.
    if (whole.empty()) {
      unsetenv("QT_SCREEN_SCALE_FACTORS");
    } else {
      setenv("QT_SCREEN_SCALE_FACTORS", whole.c_str(), 1);
    }
  }
}

}  // namespace valvetrain
