// Text as a terminal shows it: how many columns it takes, and where it may break into lines, in
// any of the program's languages (Chinese and Japanese are written without spaces and take two
// columns a character; Korean takes two too, with spaces between its words; Hindi's vowel signs
// and viramas join the letters they belong to).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace valvetrain {

// The columns UTF-8 text takes, as wcwidth() counts them: two for a wide East Asian character
// (a Hangul syllable too), none for a combining mark (Devanagari's vowel signs above and below
// the letter, its virama) or a zero-width character, one for anything else (a vowel sign beside
// the letter, a byte that is not UTF-8).
std::size_t Columns(std::string_view text);

// `text` broken into lines of at most `width` columns. It breaks at spaces (which it drops),
// and between two characters when either is a Chinese or Japanese one (Korean only at spaces),
// but never inside what reads as one character (before a combining mark), before a closing
// mark ("。", "、", ")") nor after an opening one ("（", "「"). The first line starts at column
// `first_column` (what comes before it is the caller's), the others at `indent`, which each
// carries as spaces. A word wider than the room stays whole, on a line of its own.
std::vector<std::string> WrapText(std::string_view text, std::size_t width,
                                  std::size_t first_column = 0, std::size_t indent = 0);

}  // namespace valvetrain
