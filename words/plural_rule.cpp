#include "words/plural_rule.h"

#include <cctype>
#include <string>

namespace valvetrain {

struct PluralRuleNode {
  enum Kind { kNumber, kN, kNot, kBinary, kChoice } kind;
  std::string_view op;  // for kBinary
  unsigned long value = 0;
  int a = -1, b = -1, c = -1;  // operands, as indexes into the nodes
};

namespace {

constexpr int kDeepest = 64;              // nested operands; a deeper expression is no rule
constexpr std::size_t kMostNodes = 1000;  // nor is a longer one

// A recursive-descent parser of the expression, from the loosest operator to the tightest.
class Parser {
 public:
  using Tree = std::vector<PluralRuleNode>;
  Parser(std::string_view text, Tree& tree) : text_(text), tree_(tree) {}

  // The root's index, or -1.
  int Expression() {
    if (++depth_ > kDeepest) return -1;
    const int condition = Binary(0);
    int root = condition;
    if (condition >= 0 && Take("?")) {
      const int yes = Expression();
      const int no = yes >= 0 && Take(":") ? Expression() : -1;
      root = no >= 0 ? Add({PluralRuleNode::kChoice, {}, 0, condition, yes, no}) : -1;
    }
    --depth_;
    return root;
  }

  bool AtEnd() {
    SkipSpace();
    return at_ == text_.size();
  }

 private:
  // Operators by level, loosest first; at each level the longer spellings come first.
  static constexpr std::string_view kLevels[][4] = {
      {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"},
  };
  static constexpr int kLevelCount = static_cast<int>(std::size(kLevels));

  int Binary(int level) {
    if (level == kLevelCount) return Unary();
    int left = Binary(level + 1);
    while (left >= 0) {
      std::string_view op;
      for (std::string_view candidate : kLevels[level]) {
        if (!candidate.empty() && Take(candidate)) {
          op = candidate;
          break;
        }
      }
      if (op.empty()) break;
      const int right = Binary(level + 1);
      left = right >= 0 ? Add({PluralRuleNode::kBinary, op, 0, left, right, -1}) : -1;
    }
    return left;
  }

  int Unary() {
    if (++depth_ > kDeepest) return -1;
    int node = -1;
    SkipSpace();
    if (Take("!")) {
      const int operand = Unary();
      node = operand >= 0 ? Add({PluralRuleNode::kNot, {}, 0, operand, -1, -1}) : -1;
    } else if (Take("(")) {
      node = Expression();
      if (node >= 0 && !Take(")")) node = -1;
    } else if (Take("n")) {
      node = Add({PluralRuleNode::kN, {}, 0, -1, -1, -1});
    } else if (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
      unsigned long value = 0;
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
        value = value * 10 + static_cast<unsigned long>(text_[at_++] - '0');
      }
      node = Add({PluralRuleNode::kNumber, {}, value, -1, -1, -1});
    }
    --depth_;
    return node;
  }

  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }

  bool Take(std::string_view token) {
    SkipSpace();
    if (!text_.substr(at_).starts_with(token)) return false;
    // "<" is not the start of "<=", nor "!" of "!=".
    if (token.size() == 1 && (token == "<" || token == ">" || token == "!") &&
        text_.substr(at_ + 1).starts_with("=")) {
      return false;
    }
    at_ += token.size();
    return true;
  }

  int Add(PluralRuleNode node) {
    tree_.push_back(node);
    return static_cast<int>(tree_.size()) - 1;
  }

  std::string_view text_;
  Tree& tree_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

// The text after `name` and "=" up to the next ";" in the header, or nullopt.
std::optional<std::string_view> Field(std::string_view header, std::string_view name) {
  for (std::size_t at = header.find(name); at != std::string_view::npos;
       at = header.find(name, at + 1)) {
    const bool starts_word = at == 0 || header[at - 1] == ' ' || header[at - 1] == ';';
    std::size_t value = at + name.size();
    while (value < header.size() && header[value] == ' ') ++value;
    if (!starts_word || value >= header.size() || header[value] != '=') continue;
    const std::size_t end = header.find(';', value);
    return header.substr(value + 1, end == std::string_view::npos ? end : end - value - 1);
  }
  return std::nullopt;
}

unsigned long Evaluate(const std::vector<PluralRuleNode>& tree, int index, unsigned long n) {
  const PluralRuleNode& node = tree[index];
  switch (node.kind) {
    case PluralRuleNode::kNumber:
      return node.value;
    case PluralRuleNode::kN:
      return n;
    case PluralRuleNode::kNot:
      return !Evaluate(tree, node.a, n);
    case PluralRuleNode::kChoice:
      return Evaluate(tree, node.a, n) ? Evaluate(tree, node.b, n) : Evaluate(tree, node.c, n);
    case PluralRuleNode::kBinary:
      break;
  }
  const std::string_view op = node.op;
  const unsigned long a = Evaluate(tree, node.a, n);
  if (op == "||") return a || Evaluate(tree, node.b, n);
  if (op == "&&") return a && Evaluate(tree, node.b, n);
  const unsigned long b = Evaluate(tree, node.b, n);
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  if (op == ">=") return a >= b;
  if (op == "+") return a + b;
  if (op == "-") return a - b;
  if (op == "*") return a * b;
  if (b == 0) return 0;
  return op == "/" ? a / b : a % b;
}

}  // namespace

PluralRule::PluralRule() : PluralRule(*Parse("nplurals=2; plural=(n != 1);")) {}
PluralRule::PluralRule(int forms, std::vector<PluralRuleNode> nodes)
    : forms_(forms), nodes_(std::move(nodes)) {}
PluralRule::~PluralRule() = default;
PluralRule::PluralRule(const PluralRule& other) = default;
PluralRule& PluralRule::operator=(const PluralRule& other) = default;

std::optional<PluralRule> PluralRule::Parse(std::string_view header) {
  const std::optional<std::string_view> count = Field(header, "nplurals");
  const std::optional<std::string_view> expression = Field(header, "plural");
  if (!count || !expression) return std::nullopt;
  int forms = 0;
  for (char c : *count) {
    if (c == ' ') continue;
    if (!std::isdigit(static_cast<unsigned char>(c)) || forms > 100) return std::nullopt;
    forms = forms * 10 + (c - '0');
  }
  if (forms < 1 || forms > 100) return std::nullopt;
  std::vector<PluralRuleNode> nodes;
  Parser parser(*expression, nodes);
  const int root = parser.Expression();
  if (root < 0 || !parser.AtEnd() || nodes.size() > kMostNodes) return std::nullopt;
  // The root last, where FormOf() looks for it.
  if (root != static_cast<int>(nodes.size()) - 1) return std::nullopt;
  return PluralRule(forms, std::move(nodes));
}

int PluralRule::FormOf(unsigned long n) const {
  const unsigned long form = Evaluate(nodes_, static_cast<int>(nodes_.size()) - 1, n);
  return form < static_cast<unsigned long>(forms_) ? static_cast<int>(form) : 0;
}

}  // namespace valvetrain
