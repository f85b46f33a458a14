/*
 * Reads a catalogue's plural expression, written in a subset of C, and works out which form a
 * number takes. parse() cuts the count and the expression out of the header value; Reader then
 * turns the expression into nodes, its functions calling down from the loosest operators to the
 * tightest and returning a node's index, or -1 after a failure. Operands are stored before the
 * node that uses them, so the root comes last. form() walks that tree from root_ through
 * evaluate() and changes nothing in the rule.
 */
#include "engine/text/PluralRule.h"

#include <cctype>
#include <charconv>

namespace engine {
namespace {

using Node = PluralRule::Node;

// Counted in characters of the expression. A chain such as n+n+n adds no depth to Reader but one
// level of recursion in evaluate() per operator, so this length is what bounds it.
constexpr size_t kMaxLength = 400;

// A recursive-descent reader, one function per level of C's precedence. The nesting is bounded
// so that a damaged catalogue cannot exhaust the stack.
class Reader {
 public:
  Reader(std::string_view text, std::vector<Node>& nodes) : text_(text), nodes_(nodes) {}

  // Both arms are read by expression() itself, so choices group to the right: "n==1 ? 0 : n==2 ? 1
  // : 2" makes the second choice the third operand of the first. A failure may leave depth_
  // raised, since it ends the reading.
  int expression() {
    if (++depth_ > kMaxDepth) return fail("nested too deeply");
    const int condition = logical_or();
    if (condition < 0 || !take("?")) return --depth_, condition;
    const int yes = expression();
    if (yes < 0) return -1;
    if (!take(":")) return fail("':' expected");
    const int no = expression();
    if (no < 0) return -1;
    --depth_;
    Node node{Node::Kind::choice};
    node.first = condition, node.second = yes, node.third = no;
    return add(node);
  }

  bool at_end() {
    skip_space();
    return pos_ == text_.size();
  }
  const std::string& error() const { return error_; }
  size_t position() const { return pos_; }

 private:
  static constexpr int kMaxDepth = 64;

  // Each level: its operators, longest first so that "<=" is not read as "<".
  int logical_or() { return binary({"||"}, &Reader::logical_and); }
  int logical_and() { return binary({"&&"}, &Reader::equality); }
  int equality() { return binary({"==", "!="}, &Reader::relation); }
  int relation() { return binary({"<=", ">=", "<", ">"}, &Reader::sum); }
  int sum() { return binary({"+", "-"}, &Reader::product); }
  int product() { return binary({"*", "/", "%"}, &Reader::unary); }

  // `operand` reads the next tighter level. Each result becomes the left operand of the next
  // round, so n-1-1 is (n-1)-1.
  int binary(std::initializer_list<const char*> ops, int (Reader::*operand)()) {
    int left = (this->*operand)();
    while (left >= 0) {
      const char* found = nullptr;
      for (const char* op : ops)
        if (peek(op)) {
          found = op;
          break;
        }
      if (!found) return left;
      take(found);
      const int right = (this->*operand)();
      if (right < 0) return -1;
      Node node{Node::Kind::binary};
      // copy() adds no terminator and evaluate() reads op as a C string, so the byte after the
      // operator must already be zero.
      std::string_view(found).copy(node.op, 2);
      node.first = left, node.second = right;
      left = add(node);
    }
    return left;
  }

  int unary() {
    if (peek("!") && !peek("!=")) {
      take("!");
      if (++depth_ > kMaxDepth) return fail("nested too deeply");
      const int operand = unary();
      --depth_;
      if (operand < 0) return -1;
      Node node{Node::Kind::negate};
      node.first = operand;
      return add(node);
    }
    return primary();
  }

  int primary() {
    skip_space();
    if (take("(")) {
      const int inner = expression();
      if (inner < 0) return -1;
      if (!take(")")) return fail("')' expected");
      return inner;
    }
    if (pos_ < text_.size() && text_[pos_] == 'n' &&
        (pos_ + 1 == text_.size() || !std::isalnum(static_cast<unsigned char>(text_[pos_ + 1])))) {
      ++pos_;
      return add(Node{Node::Kind::n});
    }
    if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      unsigned long value = 0;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
        // Tested before the multiplication: the largest value let through, 100000000, grows to at
        // most 1000000009, which still fits a 32-bit unsigned long.
        if (value > 100000000) return fail("number too large");
        value = value * 10 + static_cast<unsigned long>(text_[pos_++] - '0');
      }
      Node node{Node::Kind::number};
      node.value = value;
      return add(node);
    }
    return fail(pos_ == text_.size() ? "the expression ends early" : "'n', a number or '(' expected");
  }

  void skip_space() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool peek(std::string_view op) {
    skip_space();
    return text_.substr(pos_, op.size()) == op;
  }
  bool take(std::string_view op) {
    if (!peek(op)) return false;
    pos_ += op.size();
    return true;
  }
  // An index stays right when push_back moves the nodes; a pointer would not.
  int add(const Node& node) {
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size()) - 1;
  }
  int fail(const char* why) {
    if (error_.empty()) error_ = why;
    return -1;
  }

  std::string_view text_;
  std::vector<Node>& nodes_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::string error_;
};

// The value after "name=" in a "Plural-Forms" value, up to its ';' (or the end).
std::optional<std::string_view> field(std::string_view forms, std::string_view name) {
  // In "nplurals=2; plural=n != 1;" the search for "plural" first hits inside "nplurals", where an
  // 'n' stands before it, and goes on to the one after the space, giving "n != 1".
  for (size_t at = 0; (at = forms.find(name, at)) != std::string_view::npos; at += name.size()) {
    const bool starts = at == 0 || forms[at - 1] == ';' || std::isspace(static_cast<unsigned char>(forms[at - 1]));
    size_t eq = at + name.size();
    while (eq < forms.size() && forms[eq] == ' ') ++eq;
    if (!starts || eq >= forms.size() || forms[eq] != '=') continue;
    const size_t end = forms.find(';', eq + 1);
    return forms.substr(eq + 1, end == std::string_view::npos ? std::string_view::npos : end - eq - 1);
  }
  return std::nullopt;
}

}  // namespace

// The rule of a catalogue whose header names none: node 2 compares node 0 (n) with node 1 (the
// number 1), so 1 gives form 0 and 5 gives form 1.
PluralRule::PluralRule() {
  // n != 1
  nodes_ = {Node{Node::Kind::n}, Node{Node::Kind::number}, Node{Node::Kind::binary}};
  nodes_[1].value = 1;
  nodes_[2].op[0] = '!', nodes_[2].op[1] = '=';
  nodes_[2].first = 0, nodes_[2].second = 1;
  root_ = 2;
}

std::optional<PluralRule> PluralRule::parse(std::string_view plural_forms, std::string& error) {
  const auto count = field(plural_forms, "nplurals");
  const auto expression = field(plural_forms, "plural");
  if (!count) return (error = "no nplurals="), std::nullopt;
  if (!expression) return (error = "no plural="), std::nullopt;
  const size_t first = count->find_first_not_of(' '), last = count->find_last_not_of(' ');
  const std::string_view digits = first == std::string_view::npos ? "" : count->substr(first, last - first + 1);
  int forms = 0;
  // from_chars stops at the first character it cannot use, so `end` must be the end of the digits:
  // "2x" is refused.
  const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), forms);
  if (digits.empty() || fault != std::errc() || end != digits.data() + digits.size() || forms < 1 || forms > 16)
    return (error = "nplurals=" + std::string(*count) + " is not a count of forms from 1 to 16"), std::nullopt;
  // A rule is a line or two; a longer one is damage, and would nest the evaluation deeply.
  if (expression->size() > kMaxLength) return (error = "plural= is longer than any rule"), std::nullopt;
  PluralRule rule;
  rule.forms_ = forms;
  rule.nodes_.clear();
  Reader reader(*expression, rule.nodes_);
  rule.root_ = reader.expression();
  // A correct beginning may leave text behind: "n 1" reads as n, and at_end() stops on the '1'
  // that the message names.
  if (rule.root_ >= 0 && !reader.at_end()) {
    error = "plural=" + std::string(*expression) + ": unexpected '" + std::string(expression->substr(reader.position(), 1)) + "'";
    return std::nullopt;
  }
  if (rule.root_ < 0) {
    error = "plural=" + std::string(*expression) + ": " + reader.error() + " at column " +
            std::to_string(reader.position() + 1);
    return std::nullopt;
  }
  return rule;
}

unsigned long PluralRule::form(unsigned long n) const { return evaluate(root_, n); }

// The arithmetic is unsigned and wraps as in C, so n - 2 for n = 1 is huge, not negative. With
// "n==1 ? 0 : n%10>=2 && n%10<=4 ? 1 : 2" and n = 22, the first test fails, 22 % 10 is 2, both
// bounds hold and the form is 1.
unsigned long PluralRule::evaluate(int index, unsigned long n) const {
  const Node& node = nodes_[static_cast<size_t>(index)];
  switch (node.kind) {
    case Node::Kind::number: return node.value;
    case Node::Kind::n: return n;
    case Node::Kind::negate: return evaluate(node.first, n) == 0 ? 1 : 0;
    case Node::Kind::choice: return evaluate(node.first, n) ? evaluate(node.second, n) : evaluate(node.third, n);
    case Node::Kind::binary: break;
  }
  const std::string_view op(node.op);
  const unsigned long a = evaluate(node.first, n);
  // The logical operators look at their right side only when they must, as C does.
  if (op == "&&") return a && evaluate(node.second, n) ? 1 : 0;
  if (op == "||") return a || evaluate(node.second, n) ? 1 : 0;
  const unsigned long b = evaluate(node.second, n);
  if (op == "*") return a * b;
  // A rule may divide by zero, as "n/0" does; that gives 0 here instead of stopping the program.
  if (op == "/") return b == 0 ? 0 : a / b;
  if (op == "%") return b == 0 ? 0 : a % b;
  if (op == "+") return a + b;
  if (op == "-") return a - b;
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  if (op == ">=") return a >= b;
  if (op == "==") return a == b;
  // Whatever operator is left counts as "!=", so one added to Reader needs its own line above.
  return a != b;  // "!="
}

}  // namespace engine
