// The game's own catalogue reader: the plural rules of the languages it speaks and the faults a
// rule can have, lookups in files of either byte order, and damaged files, which must be refused
// with a reason and never read past their end.
#include "engine/text/MessageFile.h"

#include <gtest/gtest.h>

#include "MessageFileBytes.h"
#include "engine/text/PluralRule.h"

namespace {

using engine::MessageCatalogue;
using engine::PluralRule;
using test_support::message_file_bytes;
using test_support::message_header;

// For rules that must parse. A failure is recorded with the parser's reason, and the default rule
// is returned so that the caller's loop goes on to its remaining cases.
PluralRule rule_of(const std::string& forms) {
  std::string error;
  auto rule = PluralRule::parse(forms, error);
  EXPECT_TRUE(rule) << forms << ": " << error;
  return rule ? *rule : PluralRule();
}

// The languages' rules as their catalogues write them, with the form each number takes.
TEST(PluralRule, TheLanguagesRulesChooseTheirForms) {
  const std::string slavic_tail = " ? 1 : 2);";
  struct Case {
    std::string forms;
    int count;
    std::vector<std::pair<unsigned long, unsigned long>> n_form;
  };
  // In the third rule 22 takes form 1, since 22%10 is 2 and 22%100 is at least 20, while 12 takes
  // form 2, as 12 is neither below 10 nor at least 20. In the fourth 21 takes form 0 but 111 does
  // not, because 111%100 is 11.
  const Case cases[] = {
      {"nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {2, 1}, {21, 1}}},
      {"nplurals=2; plural=(n > 1);", 2, {{0, 0}, {1, 0}, {2, 1}, {100, 1}}},
      {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3,
       {{0, 2}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {14, 2}, {21, 2}, {22, 1}, {112, 2}, {1000, 2}}},
      {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20)" + slavic_tail,
       3, {{0, 2}, {1, 0}, {2, 1}, {5, 2}, {11, 2}, {12, 2}, {21, 0}, {22, 1}, {111, 2}, {101, 0}}},
      // Spaces anywhere, no trailing ";", and a constant rule (one form).
      {" nplurals = 1 ;plural = 0", 1, {{0, 0}, {1, 0}, {7, 0}}},
  };
  for (const Case& c : cases) {
    const PluralRule rule = rule_of(c.forms);
    EXPECT_EQ(rule.forms(), c.count) << c.forms;
    for (const auto& [n, form] : c.n_form) EXPECT_EQ(rule.form(n), form) << c.forms << " n=" << n;
  }
  // A rule made without parsing gives form 0 for 1 and form 1 for 0, the same answers a catalogue
  // without Plural-Forms gives.
  EXPECT_EQ(PluralRule().form(1), 0u);
  EXPECT_EQ(PluralRule().form(0), 1u);
}

// C's precedence and associativity, each case telling a wrong order apart from the right one.
TEST(PluralRule, OperatorsFollowCsPrecedence) {
  struct Case {
    const char* expression;
    unsigned long n, value;
  };
  // 10 - 2 - 1 is 7 grouped from the left but 9 from the right; 1 || 0 && 0 is 1 because && binds
  // tighter, where the other grouping gives 0. Division and remainder by zero give 0 instead of
  // trapping, and 1 - 2 wraps as unsigned arithmetic does.
  const Case cases[] = {
      {"1 + 2 * n", 3, 7},          {"(1 + 2) * n", 3, 9},       {"n - 2 - 1", 10, 7},
      {"n / 2 / 2", 16, 4},         {"n % 7 % 4", 20, 2},        {"n - 1 < 3", 4, 0},
      {"n < 3 == 1", 2, 1},         {"n <= 3", 3, 1},            {"n >= 4", 3, 0},
      {"n > 3 != 0", 4, 1},         {"!n", 0, 1},                {"!n == 0", 5, 1},
      {"!!n", 5, 1},                {"n || 0 && 0", 1, 1},       {"0 && 1 || 1", 0, 1},
      {"n ? 5 : 6", 0, 6},          {"n == 1 ? 0 : n == 2 ? 1 : 2", 2, 1}, {"n ? n ? 1 : 2 : 3", 1, 1},
      {"n / 0", 3, 0},              {"n % 0", 3, 0},             {"n - 2", 1, static_cast<unsigned long>(-1)},
  };
  // form() hands back the expression's raw value, here even 9 or the wrapped -1 under nplurals=9,
  // so a caller must check it against the forms it has.
  for (const Case& c : cases)
    EXPECT_EQ(rule_of(std::string("nplurals=9; plural=") + c.expression + ";").form(c.n), c.value) << c.expression;
}

TEST(PluralRule, AFaultyRuleIsRefusedWithItsReason) {
  struct Case {
    std::string forms;
    const char* error;
  };
  // Each error is a part of the expected reason. A count of 0 or 99 is refused, while 9 passes in
  // the test above; 100 brackets and 100 '!' meet the same nesting limit.
  const Case cases[] = {
      {"plural=(n != 1);", "no nplurals"},
      {"nplurals=2;", "no plural="},
      {"nplurals=0; plural=0;", "count of forms"},
      {"nplurals=two; plural=0;", "count of forms"},
      {"nplurals=99; plural=0;", "count of forms"},
      {"nplurals=2; plural=;", "ends early"},
      {"nplurals=2; plural=(n != 1;", "')' expected"},
      {"nplurals=2; plural=n != 1);", "unexpected ')'"},
      {"nplurals=2; plural=n ? 1;", "':' expected"},
      {"nplurals=2; plural=n +;", "ends early"},
      {"nplurals=2; plural=m != 1;", "'n', a number or '(' expected"},
      {"nplurals=2; plural=n | 1;", "unexpected '|'"},
      {"nplurals=2; plural=n = 1;", "unexpected '='"},
      {"nplurals=2; plural=nn;", "expected"},
      {"nplurals=2; plural=99999999999999999999;", "number too large"},
      {"nplurals=2; plural=" + std::string(100, '(') + "n" + std::string(100, ')') + ";", "nested too deeply"},
      {"nplurals=2; plural=" + std::string(100, '!') + "n;", "nested too deeply"},
      {"nplurals=2; plural=n" + [] {
         // A flat sum does not nest, so 250 additions reach the length limit instead of the
         // nesting one.
         std::string sum;
         for (int i = 0; i < 250; ++i) sum += "+n";
         return sum;
       }() + ";", "longer than any rule"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(PluralRule::parse(c.forms, error)) << c.forms;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.forms << ": " << error;
  }
}

// Lengths are given because a std::string made from a bare literal ends at its first "\0": 8 + 1 +
// 9 = 18 for the COIN original. "\x04" swallows hex digits that follow it, so a text starting with
// A to F would need the literal split there. STAR has two of the rule's three forms, for the
// lookup that must fail.
const std::vector<test_support::MessageEntry> kEntries = {
    {"", message_header("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);")},
    {"PLAY", "GRAJ"},
    {"advert\x04SKIP", "POMIŃ"},
    {"lost\x04SKIP", "DALEJ"},
    {std::string("{0} COIN\0{0} COINS", 18), std::string("{0} MONETA\0{0} MONETY\0{0} MONET", 31)},
    {std::string("{0} STAR\0{0} STARS", 18), std::string("{0} GWIAZDKA\0{0} GWIAZDKI", 25)},
    {"UNTRANSLATED", ""},
};

TEST(MessageCatalogue, FindsTextsContextsAndPluralFormsInEitherByteOrder) {
  for (const bool big_endian : {false, true}) {
    std::string error;
    // The bytes are a temporary, gone after this statement, so the lookups below rely on the
    // catalogue not pointing into them.
    const auto catalogue = MessageCatalogue::parse(message_file_bytes(kEntries, big_endian), error);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_EQ(catalogue->size(), kEntries.size());
    EXPECT_EQ(catalogue->find("PLAY"), "GRAJ");
    EXPECT_EQ(catalogue->find("advert\x04SKIP"), "POMIŃ");
    EXPECT_EQ(catalogue->find("lost\x04SKIP"), "DALEJ");
    // A text without its context, an empty translation and an unknown text are not translated.
    for (const char* missing : {"SKIP", "UNTRANSLATED", "PLAYS", "PLA", "zzz"})
      EXPECT_FALSE(catalogue->find(missing)) << missing;
    EXPECT_EQ(catalogue->plural_rule().forms(), 3);
    // The singular alone is the key, though the file stores "singular\0plural". The rule sends 22
    // to form 1 and 5 to form 2.
    EXPECT_EQ(catalogue->find_plural("{0} COIN", 1), "{0} MONETA");
    EXPECT_EQ(catalogue->find_plural("{0} COIN", 22), "{0} MONETY");
    EXPECT_EQ(catalogue->find_plural("{0} COIN", 5), "{0} MONET");
    // A message lacking the form the rule names has no translation for that number.
    EXPECT_EQ(catalogue->find_plural("{0} STAR", 3), "{0} GWIAZDKI");
    EXPECT_FALSE(catalogue->find_plural("{0} STAR", 5));
    EXPECT_FALSE(catalogue->find_plural("{0} BADGE", 1));
    const auto texts = catalogue->translations();
    // PLAY, the two SKIPs, three COIN forms and two STAR forms make 8; the empty translation of
    // UNTRANSLATED is the ninth.
    EXPECT_EQ(texts.size(), 9u) << "the header left out, every plural form one by one";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "{0} MONET"), texts.end());
  }
}

TEST(MessageCatalogue, WithoutPluralFormsTheRuleIsOneAndOther) {
  std::string error;
  const auto catalogue = MessageCatalogue::parse(
      message_file_bytes({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {std::string("a\0b", 3), std::string("x\0y", 3)}}),
      error);
  ASSERT_TRUE(catalogue) << error;
  EXPECT_EQ(catalogue->find_plural("a", 1), "x");
  EXPECT_EQ(catalogue->find_plural("a", 0), "y");
}

// Writes a 32-bit word at `at` in the little-endian file `bytes`.
std::string with_word(std::string bytes, size_t at, uint32_t v) {
  // Lowest byte first, through [] without a bounds check, so at + 3 must lie inside the file.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  return bytes;
}

TEST(MessageCatalogue, ADamagedFileIsRefusedWithItsReason) {
  const std::string good = message_file_bytes(kEntries);
  // Seven header words of 4 bytes end at 28. A row is a length and an offset, 8 bytes, so with 7
  // entries the translations' rows start at 28 + 56 = 84.
  const size_t rows = 28, first_translation_row = 28 + 8 * kEntries.size();
  std::string swapped_order = good;  // the first two originals' rows exchanged: out of order
  // Row 0 belongs to the header entry, so rows 1 and 2 change places, those of PLAY and
  // UNTRANSLATED. The strings stay where they are, so the rows remain valid and just the sort
  // order breaks.
  std::swap_ranges(swapped_order.begin() + rows + 8, swapped_order.begin() + rows + 16, swapped_order.begin() + rows + 16);
  std::string not_utf8 = good;
  // 0xff occurs nowhere in UTF-8, and the length is unchanged, so the layout stays valid.
  not_utf8[good.find("GRAJ")] = '\xff';
  std::string no_end = good;  // a string whose "\0" is gone
  no_end[good.find("GRAJ") + 4] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  // Bytes 4, 8 and 12 start the revision, the count and the originals' offset. The huge values
  // wrap in 32-bit sums: a table at 0xfffffff0 plus its 56 bytes comes to 40, which looks like a
  // place inside the file, so a bounds check must not rest on such a sum.
  const Case cases[] = {
      {"empty", "", "not a catalogue"},
      {"text", "msgid \"PLAY\"\nmsgstr \"GRAJ\"\n", "not a catalogue"},
      {"header cut", good.substr(0, 10), "cut short"},
      {"revision 2", with_word(good, 4, 2u << 16), "unknown revision"},
      {"count past the file", with_word(good, 8, 0xffffffffu), "more entries than the file holds"},
      {"table past the file", with_word(good, 12, 0xfffffff0u), "lies outside the file"},
      {"offset past the file", with_word(good, rows + 4, 0xfffffff0u), "lies outside the file"},
      {"length past the file", with_word(good, first_translation_row + 8, 0xfffffff0u), "lies outside the file"},
      {"no \\0 after a string", no_end, "lies outside the file"},
      {"not UTF-8", not_utf8, "not UTF-8"},
      {"out of order", swapped_order, "out of order"},
      {"bad plural rule", message_file_bytes({{"", message_header("nplurals=2; plural=n +;")}}), "Plural-Forms: "},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(MessageCatalogue::parse(c.bytes, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

// A file cut anywhere short of its strings' ends is refused, and read nowhere past the cut.
TEST(MessageCatalogue, AFileCutShortAnywhereIsRefused) {
  const std::string good = message_file_bytes(kEntries);
  // Stops one short of the full size. The last byte is the "\0" of the last string, so even the
  // smallest cut must fail.
  for (size_t length = 0; length < good.size(); ++length) {
    std::string error;
    EXPECT_FALSE(MessageCatalogue::parse(good.substr(0, length), error)) << length;
    EXPECT_FALSE(error.empty()) << length;
  }
  std::string error;
  EXPECT_TRUE(MessageCatalogue::parse(good, error)) << error;
}

// Any one byte changed, in either byte order: the file is read or refused, and what is read
// answers lookups from inside the file (the sanitizer build watches the reads).
TEST(MessageCatalogue, AFileWithAnyByteChangedIsReadOrRefused) {
  for (const bool big_endian : {false, true}) {
    const std::string good = message_file_bytes(kEntries, big_endian);
    for (size_t at = 0; at < good.size(); ++at)
      for (const unsigned char value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
        std::string bytes = good;
        // Where the byte already has this value the file is unchanged and simply reads.
        bytes[at] = static_cast<char>(value);
        std::string error;
        const auto catalogue = MessageCatalogue::parse(bytes, error);
        // Both outcomes pass, as a changed letter in a text can leave a valid file, but a refusal
        // has to give a reason.
        if (!catalogue) {
          EXPECT_FALSE(error.empty()) << at;
          continue;
        }
        // A changed byte in the plural rule can make it name another form, so several numbers are
        // tried. The results are dropped, since a readable file may hold altered text.
        for (const unsigned long n : {0ul, 1ul, 2ul, 5ul, 22ul}) (void)catalogue->find_plural("{0} COIN", n);
        (void)catalogue->find("PLAY");
        (void)catalogue->translations();
      }
  }
}

}  // namespace
