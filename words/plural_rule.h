// A language's rule for choosing among a message's plural forms, as a catalog's Plural-Forms
// header writes it in C: "nplurals=2; plural=(n != 1);". The web page's words choose forms with
// it; on the desktop the C library's gettext reads the same header.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace valvetrain {

struct PluralRuleNode;  // a node of the expression's tree

class PluralRule {
 public:
  // English's rule: two forms, the first for 1.
  PluralRule();
  ~PluralRule();
  PluralRule(const PluralRule& other);
  PluralRule& operator=(const PluralRule& other);

  // The rule a Plural-Forms header states; nullopt when it is not one. The expression may use
  // n, whole numbers, parentheses, ! * / % + - < > <= >= == != && || and ?: with C's meanings
  // and precedence, on unsigned numbers.
  static std::optional<PluralRule> Parse(std::string_view header);

  int forms() const { return forms_; }

  // The form `n` takes, from 0 to forms() - 1; 0 when the expression gives a number beyond
  // them (as gettext takes it) or divides by zero.
  int FormOf(unsigned long n) const;

 private:
  PluralRule(int forms, std::vector<PluralRuleNode> nodes);

  int forms_ = 2;
  std::vector<PluralRuleNode> nodes_;  // the expression's tree, its root last
};

}  // namespace valvetrain
