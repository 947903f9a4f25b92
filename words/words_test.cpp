/*
 * Checks the built-in English words, the filling of placeholders and the plural rules through
 * their public functions. The format and plural tests mostly walk tables of cases and name the
 * failing case in the message. Plural rules are parsed from whole headers, so field lookup, the
 * expression reader and the choice of form are tested together.
 */
#include "words/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "words/message_format.h"
#include "words/plural_rule.h"

namespace valvetrain {
namespace {

TEST(WordsTest, EnglishIsTheMessagesAsWritten) {
  const Words& english = EnglishWords();
  EXPECT_EQ(english.Translate("Controls"), "Controls");
  EXPECT_EQ(english.TranslatePlural("%d picture", "%d pictures", 1), "%d picture");
  // 11 and 101 end in 1 but are still plural: English takes the singular for exactly 1.
  for (unsigned long n : {0ul, 2ul, 11ul, 101ul}) {
    EXPECT_EQ(english.TranslatePlural("%d picture", "%d pictures", n), "%d pictures") << n;
  }
  // Compares addresses, so it holds only as long as nothing in this test program has called
  // UseWords() before.
  EXPECT_EQ(&ProgramWords(), &english) << "until the program chooses its words";
}

TEST(MessageFormatTest, FillsPlaceholdersInTheOrderTheTranslationPutsThem) {
  const struct {
    const char* pattern;
    // The views point at string literals, which last as long as the program.
    std::vector<std::string_view> arguments;
    const char* expected;
  } cases[] = {
      {"Lift setting %1$d of %2$d, %3$s.",
       {"2", "3", "middle lift"},
       "Lift setting 2 of 3, middle lift."},
      {"%3$s: %2$d/%1$d", {"2", "3", "lift"}, "lift: 3/2"},
      {"%d of %d", {"2", "3"}, "2 of 3"},
      {"%2$s and %2$s", {"a", "b"}, "b and b"},
      {"100%% %s", {"done"}, "100% done"},
      {"no placeholder", {"unused"}, "no placeholder"},
      // Not a placeholder this knows, or one without its argument: left as written.
      {"%3$d of %1$d", {"1", "2"}, "%3$d of 1"},
      {"%0$d and %x and %", {"1"}, "%0$d and %x and %"},
      {"%d %d", {"1"}, "1 %d"},
      {"%1$", {"1"}, "%1$"},
      {"⟦%1$d⟧", {"7"}, "⟦7⟧"},
  };
  for (const auto& c : cases) {
    std::string written;
    // An initializer_list cannot be made from a vector, so each size is spelled out. A case needs
    // one to three arguments, because the default branch reads the third.
    switch (c.arguments.size()) {
      case 1:
        written = FormatMessage(c.pattern, {c.arguments[0]});
        break;
      case 2:
        written = FormatMessage(c.pattern, {c.arguments[0], c.arguments[1]});
        break;
      default:
        written = FormatMessage(c.pattern, {c.arguments[0], c.arguments[1], c.arguments[2]});
    }
    EXPECT_EQ(written, c.expected) << "pattern \"" << c.pattern << '"';
  }
}

TEST(PluralRuleTest, EachLanguagesFormsForEachCount) {
  // The counts sit where a rule changes its answer. For Russian, 21 gives form 0, but 111 has
  // 111%100 equal to 11 and falls through to form 2. For Arabic, 102%100 is 2, below both ranges,
  // which leaves form 5. In "every operator", n = 7 gives 0 + 9 - 1 + 0, which is 8, while n = 0
  // wraps below zero and so takes form 0.
  const struct {
    const char* language;
    const char* header;
    int forms;
    std::vector<std::pair<unsigned long, int>> counts;  // n, its form
  } cases[] = {
      {"English", "nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {2, 1}, {30, 1}}},
      {"German", "nplurals=2; plural=n != 1;", 2, {{0, 1}, {1, 0}, {8, 1}}},
      {"French", "nplurals=2; plural=(n > 1);", 2, {{0, 0}, {1, 0}, {2, 1}, {15, 1}}},
      {"Japanese", "nplurals=1; plural=0;", 1, {{0, 0}, {1, 0}, {30, 0}}},
      {"Arabic",
       "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
       "n%100>=11 ? 4 : 5;",
       6,
       {{0, 0},
        {1, 1},
        {2, 2},
        {3, 3},
        {8, 3},
        {10, 3},
        {11, 4},
        {15, 4},
        {30, 4},
        {99, 4},
        {100, 5},
        {102, 5},
        {103, 3},
        {111, 4},
        {1000, 5}}},
      {"Russian",
       "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
       "n%100>=20) ? 1 : 2);",
       3,
       {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {11, 2}, {21, 0}, {22, 1}, {111, 2}}},
      {"every operator",
       "nplurals=9;plural=!(n-1) + n/2*3 - (n<5||n>=7) + (n<=2&&n>1);",
       9,
       {{0, 0}, {1, 0}, {2, 3}, {5, 6}, {7, 8}}},
  };
  for (const auto& c : cases) {
    const std::optional<PluralRule> rule = PluralRule::Parse(c.header);
    // Stops the whole test on a header that was refused, since `rule` is dereferenced below.
    ASSERT_TRUE(rule.has_value()) << c.language;
    EXPECT_EQ(rule->forms(), c.forms) << c.language;
    for (const auto& [n, form] : c.counts) {
      EXPECT_EQ(rule->FormOf(n), form) << c.language << ", n = " << n;
    }
  }
}

TEST(PluralRuleTest, AFormBeyondTheCountOrADivisionByZeroIsTheFirst) {
  const std::optional<PluralRule> beyond = PluralRule::Parse("nplurals=2; plural=n;");
  ASSERT_TRUE(beyond.has_value());
  EXPECT_EQ(beyond->FormOf(1), 1);
  // The expression gives 5, but only forms 0 and 1 exist.
  EXPECT_EQ(beyond->FormOf(5), 0);
  // Dividing by zero is no syntax error, so the header parses; both halves then count as 0 and the
  // sum picks form 0.
  const std::optional<PluralRule> by_zero =
      PluralRule::Parse("nplurals=3; plural=(n%0) + 2/(n-n);");
  ASSERT_TRUE(by_zero.has_value());
  EXPECT_EQ(by_zero->FormOf(7), 0);
  EXPECT_EQ(PluralRule().forms(), 2) << "English by default";
  EXPECT_EQ(PluralRule().FormOf(1), 0);
  EXPECT_EQ(PluralRule().FormOf(0), 1);
}

TEST(PluralRuleTest, WhatIsNoRuleIsRefused) {
  // Well-formed apart from its depth: the 32nd parenthesis opens level 65, one more than the
  // reader allows.
  std::string deep = "nplurals=2; plural=";
  for (int i = 0; i < 100; ++i) deep += '(';
  deep += 'n';
  for (int i = 0; i < 100; ++i) deep += ')';
  // Flat and well-formed, but 4001 characters long, so the length limit alone refuses it.
  std::string long_chain = "nplurals=2; plural=n";
  for (int i = 0; i < 2000; ++i) long_chain += "+n";
  // Each header breaks one thing: a field is absent, the count is zero or not a number, or the
  // expression is unclosed, incomplete, empty, too deep, too long, followed by extra text or built
  // on an unknown name.
  const std::string cases[] = {
      "",
      "nplurals=2;",
      "plural=(n != 1);",
      "nplurals=0; plural=0;",
      "nplurals=x; plural=0;",
      "nplurals=2; plural=(n != 1;",
      "nplurals=2; plural=n ? 1;",
      "nplurals=2; plural=m;",
      "nplurals=2; plural=n 1;",
      "nplurals=2; plural=;",
      deep,
      long_chain,
  };
  for (const std::string& header : cases) {
    // Prints just the first 60 characters, so that the two generated headers do not flood the
    // output.
    EXPECT_FALSE(PluralRule::Parse(header).has_value()) << '"' << header.substr(0, 60) << '"';
  }
}

}  // namespace
}  // namespace valvetrain
