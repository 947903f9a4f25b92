#include "cli/text_columns.h"

#include <algorithm>
#include <iterator>

namespace valvetrain {
namespace {

struct Range {
  char32_t first, last;
};

constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks (Latin, Cyrillic, Hebrew, Arabic, Devanagari's vowel signs above and below,
// its virama and nukta, kana's voicing marks), Hangul's vowels and final consonants that join
// the syllable's first consonant, and the joiners and other invisible characters: none take a
// column of their own, as the C library's wcwidth() counts them.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},
    {0x08CA, 0x08E1}, {0x08E3, 0x0902}, {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948},
    {0x094D, 0x094D}, {0x0951, 0x0957}, {0x0962, 0x0963}, {0x1160, 0x11FF}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF},
    {0x302A, 0x302D}, {0x3099, 0x309A}, {0xD7B0, 0xD7FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF},
};

// Devanagari's vowel signs beside the letter: a column each, but no more a character of their
// own than the marks above.
constexpr Range kSpacingMarks[] = {
    {0x0903, 0x0903}, {0x093B, 0x093B}, {0x093E, 0x0940}, {0x0949, 0x094C}, {0x094E, 0x094F},
};

// Hangul: wide, but Korean puts spaces between its words, and a particle after a word in Latin
// letters ("F2를") belongs to it.
constexpr Range kHangul[] = {
    {0x1100, 0x11FF}, {0x3131, 0x318E}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xD7B0, 0xD7FF},
};

bool In(char32_t c, const auto& ranges) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

std::size_t ColumnsOf(char32_t c) {
  if (In(c, kZeroWidth)) return 0;
  return In(c, kWide) ? 2 : 1;
}

constexpr std::u32string_view kClosing =
    U"、。，．：；！？）」』】〉》〕］｝〜ー々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…・"
    U")]},.:;!?";
constexpr std::u32string_view kOpening = U"（「『【〈《〔［｛([{";

// The code point that starts at `at`, and its length in bytes; a byte that starts none is a
// character of its own.
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) {
    length = 1;
    return lead;
  }
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      length = 1;
      return lead;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  return c;
}

// Whether a line may break between two characters without a space: beside a Chinese or Japanese
// character, never inside one character as the reader sees it (before a mark or after a
// joiner), nor in a Korean word.
bool MayBreakBetween(char32_t before, char32_t after) {
  if (ColumnsOf(after) == 0 || In(after, kSpacingMarks) || before == U'\u200D') return false;
  const auto written_without_spaces = [](char32_t c) {
    return ColumnsOf(c) == 2 && !In(c, kHangul);
  };
  return (written_without_spaces(before) || written_without_spaces(after)) &&
         kClosing.find(after) == std::u32string_view::npos &&
         kOpening.find(before) == std::u32string_view::npos;
}

struct Word {
  std::string text;
  std::size_t columns = 0;
  bool after_space = false;
};

std::vector<Word> Words(std::string_view text) {
  std::vector<Word> words;
  Word word;
  bool space = false;
  char32_t previous = 0;
  for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
    const char32_t c = Decode(text, at, length);
    if (c == U' ' || c == U'\n') {
      if (!word.text.empty()) words.push_back(std::move(word));
      word = {};
      space = true;
      continue;
    }
    if (!word.text.empty() && MayBreakBetween(previous, c)) {
      words.push_back(std::move(word));
      word = {};
    }
    if (word.text.empty()) word.after_space = space;
    space = false;
    word.text += text.substr(at, length);
    word.columns += ColumnsOf(c);
    previous = c;
  }
  if (!word.text.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
    columns += ColumnsOf(Decode(text, at, length));
  }
  return columns;
}

std::vector<std::string> WrapText(std::string_view text, std::size_t width,
                                  std::size_t first_column, std::size_t indent) {
  std::vector<std::string> lines(1);
  std::size_t column = first_column;
  bool line_has_words = false;
  for (const Word& word : Words(text)) {
    const std::size_t gap = line_has_words && word.after_space ? 1 : 0;
    if (line_has_words && column + gap + word.columns > width) {
      lines.emplace_back(indent, ' ');
      column = indent;
      line_has_words = false;
    }
    if (line_has_words && word.after_space) {
      lines.back() += ' ';
      ++column;
    }
    lines.back() += word.text;
    column += word.columns;
    line_has_words = true;
  }
  return lines;
}

}  // namespace valvetrain
