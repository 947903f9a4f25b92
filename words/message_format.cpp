/*
 * Builds the finished message in one pass from left to right, copying plain text and swapping
 * placeholders for arguments; an inserted argument is not scanned again, so a "%" inside it stays.
 */
#include "words/message_format.h"

#include <charconv>
#include <iterator>
#include <vector>

namespace valvetrain {

std::string Decimal(unsigned long number) {
  char digits[24];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  return std::string(digits, end);
}

std::string FormatMessage(std::string_view pattern,
                          std::initializer_list<std::string_view> arguments) {
  const std::vector<std::string_view> argument(arguments);
  std::string text;
  std::size_t next = 0;  // the argument an unnumbered placeholder takes
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::size_t percent = pattern.find('%', at);
    text += pattern.substr(at, percent - at);
    if (percent == std::string_view::npos) break;
    at = percent + 1;
    if (at < pattern.size() && pattern[at] == '%') {
      text += '%';
      ++at;
      continue;
    }
    std::size_t end = at;
    std::size_t number = 0;
    // The bound stops reading after at most four significant digits, so `number` cannot overflow.
    while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9' && number < 1000) {
      number = number * 10 + static_cast<std::size_t>(pattern[end] - '0');
      ++end;
    }
    std::size_t index = next;
    if (end > at && end < pattern.size() && pattern[end] == '$' && number > 0) {
      index = number - 1;
      ++end;
    } else {
      // Gives back any digits read, so "%5d" is judged by its "5" and is no placeholder.
      end = at;
    }
    const bool conversion = end < pattern.size() && (pattern[end] == 'd' || pattern[end] == 's');
    if (!conversion || index >= argument.size()) {
      // Only the "%" is written here; the next pass copies what follows it as plain text.
      text += '%';
      continue;
    }
    text += argument[index];
    // Numbered placeholders leave `next` alone: "%2$s %s" takes argument 2, then 1.
    if (end == at) ++next;
    at = end + 1;
  }
  return text;
}

}  // namespace valvetrain
