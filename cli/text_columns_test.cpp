#include "cli/text_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valvetrain {
namespace {

TEST(TextColumnsTest, ColumnsAsATerminalShowsThem) {
  const struct {
    const char* text;
    std::size_t columns;
  } cases[] = {
      {"", 0},
      {"run forward", 11},
      {"größter Hub", 11},
      {"凸轮转动", 8},
      {"カムの位置", 10},
      {"（用 `+` 或", 11},
      {"كامة", 4},
      {"صمامًا", 5},  // the tanween is a mark over the letter before it
      {"levée\u00a0:", 7},
      {"캠이 회전", 9},
      // 한글 spelt letter by letter: a syllable's first consonant takes the two columns
      {"\u1112\u1161\u11ab\u1100\u1173\u11af", 4},
      // a vowel sign beside its letter takes a column; the virama and a sign above, none
      {"स्पेसबार", 6},
      {"वाल्व लिफ्ट", 9},
      {"कैम", 2},
      {"か\u3099", 2},  // が from か and its voicing mark
      {"⟦quit⟧", 6},
      {"\xff\xfe", 2},  // not UTF-8: a column a byte
  };
  for (const auto& c : cases) EXPECT_EQ(Columns(c.text), c.columns) << '"' << c.text << '"';
}

TEST(TextColumnsTest, WrapsAtSpacesAndBetweenEastAsianCharacters) {
  const struct {
    const char* name;
    const char* text;
    std::size_t width, first_column, indent;
    std::vector<std::string> lines;
  } cases[] = {
      {"words", "one two three four", 9, 0, 0, {"one two", "three", "four"}},
      {"after a prefix, indented", "one two three", 10, 5, 2, {"one", "  two", "  three"}},
      {"a word wider than the room", "a verylongword b", 5, 0, 0, {"a", "verylongword", "b"}},
      {"no space needed", "凸轮转动并压动滚子。", 8, 0, 0, {"凸轮转动", "并压动滚", "子。"}},
      {"never before a closing mark nor after an opening one",
       "很长的字（注）",
       10,
       0,
       0,
       {"很长的字", "（注）"}},
      {"Latin among Chinese", "按 Escape 键退出", 10, 0, 0, {"按 Escape", "键退出"}},
      {"Japanese with spaces around numbers",
       "カムの位置を 1 つ戻して停止",
       12,
       0,
       0,
       {"カムの位置を", "1 つ戻して停", "止"}},
      {"a no-break space holds", "levée\u00a0: 0, 1", 8, 0, 0, {"levée\u00a0:", "0, 1"}},
      {"right to left, by its spaces", "كامة تدور وتضغط", 9, 0, 0, {"كامة تدور", "وتضغط"}},
      {"Korean only at spaces, a word whole",
       "리프트 설정 변경",
       10,
       0,
       0,
       {"리프트", "설정 변경"}},
      {"a Korean particle stays with the Latin word before it",
       "--lift-diagram을 지정하면",
       15,
       0,
       0,
       {"--lift-diagram을", "지정하면"}},
      {"Hindi measured without its marks", "वाल्व लिफ्ट सेटिंग", 9, 0, 0, {"वाल्व लिफ्ट", "सेटिंग"}},
      {"a mark stays with its letter on an overfull line",
       "カか\u3099",
       1,
       0,
       0,
       {"カ", "か\u3099"}},
      {"nothing", "", 80, 0, 0, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapText(c.text, c.width, c.first_column, c.indent), c.lines) << c.name;
  }
}

}  // namespace
}  // namespace valvetrain
