// Fills a translated message's placeholders, as C's printf writes them, so that a translation
// may put them in another order: "%1$d", "%2$s" (numbered) or "%d", "%s" (in turn), and "%%"
// for a percent sign.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace valvetrain {

// `pattern` with each placeholder replaced by its argument, already written as text (numbers
// by the caller). A placeholder without an argument, or one that is not "%d", "%s", "%N$d" or
// "%N$s", stays as written.
std::string FormatMessage(std::string_view pattern,
                          std::initializer_list<std::string_view> arguments);

// `number` in decimal digits, as a placeholder takes it (without the C library's printf, which
// the web page does not otherwise carry).
std::string Decimal(unsigned long number);

}  // namespace valvetrain
