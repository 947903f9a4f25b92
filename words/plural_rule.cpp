/*
 * Reads a plural header into a count of forms and an expression, and works out the expression for
 * a given number. Parse() cuts both fields out of the header and evaluates the expression once as
 * a trial; FormOf() evaluates the stored text afresh on each call. An Evaluation moves one
 * position through the text and carries one failure flag, which its nested calls share.
 */
#include "words/plural_rule.h"

namespace valvetrain {
namespace {

constexpr int kDeepest = 64;  // operands nested deeper make no rule

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Evaluates the expression for one n as it reads it, by recursive descent from the loosest
// operator to the tightest; both sides of every operator are read (and evaluated), so that one
// reading checks the whole expression.
class Evaluation {
 public:
  Evaluation(std::string_view text, unsigned long n) : text_(text), n_(n) {}

  // The value, or nullopt when the text is no expression.
  std::optional<unsigned long> Value() {
    const unsigned long value = Choice();
    Skip();
    // Text left over is an error too: "n 1" stops after "n" with the "1" unread.
    if (!ok_ || at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  unsigned long Choice() {
    // Choice() and Unary() both count, so each pair of parentheses costs two levels: 31 pairs
    // around "n" reach 64 and pass, 32 do not.
    if (++depth_ > kDeepest) ok_ = false;
    const unsigned long condition = Binary(0);
    unsigned long value = condition;
    if (ok_ && Take("?")) {
      const unsigned long yes = Choice();
      if (!Take(":")) ok_ = false;
      // Reading the last operand as a whole Choice() groups chains to the right, as in "n==0 ? 0 :
      // n==1 ? 1 : 2".
      const unsigned long no = ok_ ? Choice() : 0;
      value = condition ? yes : no;
    }
    --depth_;
    return value;
  }

  // The binary operators by level, loosest first: || && (== !=) (< > <= >=) (+ -) (* / %).
  unsigned long Binary(int level) {
    if (level == 6) return Unary();
    // Operands come from the next tighter level and the loop folds them from the left, so 8-2-1 is
    // 6-1, which is 5.
    unsigned long left = Binary(level + 1);
    while (ok_) {
      const char op = Operator(level);
      if (op == 0) break;
      const unsigned long right = Binary(level + 1);
      switch (op) {
        case '|':
          left = left || right;
          break;
        case '&':
          left = left && right;
          break;
        case '=':
          left = left == right;
          break;
        case '!':
          left = left != right;
          break;
        case '<':
          left = left < right;
          break;
        case '>':
          left = left > right;
          break;
        case 'l':
          left = left <= right;
          break;
        case 'g':
          left = left >= right;
          break;
        case '+':
          left = left + right;
          break;
        case '-':
          // Unsigned subtraction wraps: n-1 for n = 0 is the largest unsigned long, which counts
          // as true.
          left = left - right;
          break;
        case '*':
          left = left * right;
          break;
        case '/':
          // A zero divisor has to be caught because the side C would skip is computed here as
          // well: "n && 6/n" still divides when n is 0.
          left = right != 0 ? left / right : 0;
          break;
        default:
          left = right != 0 ? left % right : 0;
          break;
      }
    }
    return left;
  }

  // The operator of `level` that comes next, taken ('l' for <=, 'g' for >=), or 0.
  char Operator(int level) {
    switch (level) {
      case 0:
        return Take("||") ? '|' : 0;
      case 1:
        return Take("&&") ? '&' : 0;
      case 2:
        return Take("==") ? '=' : Take("!=") ? '!' : 0;
      case 3:
        return Take("<=") ? 'l' : Take(">=") ? 'g' : Take("<") ? '<' : Take(">") ? '>' : 0;
      case 4:
        return Take("+") ? '+' : Take("-") ? '-' : 0;
      default:
        return Take("*") ? '*' : Take("/") ? '/' : Take("%") ? '%' : 0;
    }
  }

  unsigned long Unary() {
    if (++depth_ > kDeepest) ok_ = false;
    unsigned long value = 0;
    Skip();
    // After a failure nothing more is read, which also ends the recursion once the text is nested
    // too deeply.
    if (!ok_) {
    } else if (Take("!")) {
      value = !Unary();
    } else if (Take("(")) {
      value = Choice();
      if (!Take(")")) ok_ = false;
    } else if (Take("n")) {
      value = n_;
    } else if (at_ < text_.size() && IsDigit(text_[at_])) {
      while (at_ < text_.size() && IsDigit(text_[at_])) value = value * 10 + (text_[at_++] - '0');
    } else {
      ok_ = false;
    }
    --depth_;
    return value;
  }

  void Skip() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }

  // Takes `token` if it comes next; "<", ">" and "!" never the start of "<=", ">=" and "!=".
  bool Take(std::string_view token) {
    Skip();
    // At the end of the text `at_` equals the size, for which substr() gives an empty view instead
    // of throwing.
    if (!text_.substr(at_).starts_with(token)) return false;
    if (token.size() == 1 && (token[0] == '<' || token[0] == '>' || token[0] == '!') &&
        at_ + 1 < text_.size() && text_[at_ + 1] == '=') {
      return false;
    }
    at_ += token.size();
    return true;
  }

  // Only a view: the text must outlive the Evaluation.
  std::string_view text_;
  unsigned long n_;
  std::size_t at_ = 0;
  int depth_ = 0;
  // Once false it stays false, and Value() then gives nullopt.
  bool ok_ = true;
};

// The text between "NAME=" and the next ";" of the header, or nullopt.
std::optional<std::string_view> Field(std::string_view header, std::string_view name) {
  for (std::size_t at = header.find(name); at != std::string_view::npos;
       at = header.find(name, at + 1)) {
    // A name must start a field: searching for "plural" also hits the inside of "nplurals", where
    // the "n" before it rules the match out.
    if (at > 0 && header[at - 1] != ' ' && header[at - 1] != ';') continue;
    std::size_t value = at + name.size();
    while (value < header.size() && header[value] == ' ') ++value;
    if (value >= header.size() || header[value] != '=') continue;
    const std::size_t end = header.find(';', value);
    // `value` is the index of the "=". In "nplurals=2;" it is 8 and `end` is 10, so one character,
    // "2", is returned.
    return header.substr(value + 1, end == std::string_view::npos ? end : end - value - 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PluralRule> PluralRule::Parse(std::string_view header) {
  const std::optional<std::string_view> count = Field(header, "nplurals");
  const std::optional<std::string_view> expression = Field(header, "plural");
  if (!count || !expression || expression->size() > 1000) return std::nullopt;
  int forms = 0;
  for (char c : *count) {
    if (c == ' ') continue;
    // Checking `forms` before the next digit is added keeps it at 1009 or less, so it cannot
    // overflow.
    if (!IsDigit(c) || forms > 100) return std::nullopt;
    forms = forms * 10 + (c - '0');
  }
  // One trial with n = 0 is enough, since whether the text can be read does not depend on n. An
  // empty count leaves `forms` at 0 and is refused here.
  if (forms < 1 || forms > 100 || !Evaluation(*expression, 0).Value()) return std::nullopt;
  return PluralRule(forms, *expression);
}

int PluralRule::FormOf(unsigned long n) const {
  const unsigned long form = Evaluation(expression_, n).Value().value_or(0);
  // Compared as unsigned long before narrowing, so a wrapped or huge result gives form 0 and not a
  // negative int.
  return form < static_cast<unsigned long>(forms_) ? static_cast<int>(form) : 0;
}

}  // namespace valvetrain
