// A catalogue's rule for which plural form a number takes, read from its header's
// "Plural-Forms" line: "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);". The rule is
// a C expression in `n` over whole numbers: ! * / % + - < > <= >= == != && || ?: and
// parentheses, evaluated on unsigned numbers as gettext does (a division by zero gives 0).
//
//   std::string error;
//   auto rule = engine::PluralRule::parse("nplurals=2; plural=(n > 1);", error);
//   rule->form(0);  // 0: French says "0 pièce"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PluralRule {
 public:
  // English's and gettext's rule when a catalogue names none: one form for 1, one for the rest.
  PluralRule();

  // The rule of a "Plural-Forms" value; nullopt with `error` set ("plural=: ')' expected at
  // 'n'") when it does not read, or when nplurals is not between 1 and 16.
  static std::optional<PluralRule> parse(std::string_view plural_forms, std::string& error);

  // How many forms a message has in this language.
  int forms() const { return forms_; }
  // The form `n` takes, 0 .. forms() - 1 for a sound rule (a rule may answer more; the
  // caller treats a form the message lacks as no translation).
  unsigned long form(unsigned long n) const;

  // One operation of the expression's tree; operands are indices into the rule's nodes.
  struct Node {
    enum class Kind : uint8_t { number, n, negate, binary, choice } kind;
    char op[3] = {};             // binary: "*", "<=", "&&", ...
    unsigned long value = 0;     // number
    int first = -1, second = -1, third = -1;  // the operands' nodes
  };

 private:
  unsigned long evaluate(int node, unsigned long n) const;

  int forms_ = 2;
  std::vector<Node> nodes_;
  int root_ = -1;
};

}  // namespace engine
