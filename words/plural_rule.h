// A language's rule for choosing among a message's plural forms, as a catalog's Plural-Forms
// header writes it in C: "nplurals=2; plural=(n != 1);". The web page's words choose forms with
// it; on the desktop the C library's gettext reads the same header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace valvetrain {

class PluralRule {
 public:
  // English's rule: two forms, the first for 1.
  PluralRule() = default;

  // The rule a Plural-Forms header states; nullopt when it is not one. The expression may use
  // n, whole numbers, parentheses, ! * / % + - < > <= >= == != && || and ?: with C's meanings
  // and precedence, on unsigned numbers.
  static std::optional<PluralRule> Parse(std::string_view header);

  int forms() const { return forms_; }

  // The form `n` takes, from 0 to forms() - 1; 0 when the expression gives a number beyond
  // them (as gettext takes it) or divides by zero.
  int FormOf(unsigned long n) const;

 private:
  PluralRule(int forms, std::string_view expression) : forms_(forms), expression_(expression) {}

  int forms_ = 2;
  std::string expression_ = "n != 1";
};

}  // namespace valvetrain
