/*
 * Checks how whole numbers are written with a culture's group separators (n0), written without
 * them (f0), and read back. Each parameterised test builds a Culture from its case and compares
 * exact text, so the expected strings depend on ICU's locale data. The reading tests first parse
 * what format_n0 wrote, then try text in other styles. There, group separators of any culture are
 * skipped, but the culture's own decimal separator makes the text invalid.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/Culture.h"

namespace {

// U+202F NARROW NO-BREAK SPACE, the French group separator in current ICU data.
const std::string kNarrowNbsp = "\u202F";

// The text is a std::string because the French cases join it from pieces at run time.
struct N0Case {
  const char* culture;
  long long value;
  std::string text;
};

void PrintTo(const N0Case& c, std::ostream* os) { *os << c.culture << " " << c.value; }

class N0Formatting : public ::testing::TestWithParam<N0Case> {};

TEST_P(N0Formatting, GroupsThousandsTheWayTheCultureDoes) {
  const N0Case& c = GetParam();
  services::Culture culture(c.culture);
  // Both names, and the double overload below, must give the same text. The values in the table
  // are small enough for a double to hold them exactly, so the cast loses nothing.
  EXPECT_EQ(culture.format_n0(c.value), c.text);
  EXPECT_EQ(culture.n0(c.value), c.text);
  EXPECT_EQ(culture.format_n0(static_cast<double>(c.value)), c.text) << "the double overload must agree";
}

// In hi_IN the last three digits form one group and the rest go in pairs, so 1234567 becomes
// 12,34,567 while 1000 looks the same as in en_US.
std::vector<N0Case> n0_cases() {
  const std::string nb = kNarrowNbsp;
  return {
      {"en_US", 0, "0"},          {"en_US", 999, "999"},          {"en_US", 1000, "1,000"},
      {"en_US", 2000, "2,000"},   {"en_US", 1234567, "1,234,567"}, {"en_US", -1500, "-1,500"},
      {"de_DE", 0, "0"},          {"de_DE", 999, "999"},          {"de_DE", 1000, "1.000"},
      {"de_DE", 2000, "2.000"},   {"de_DE", 1234567, "1.234.567"}, {"de_DE", -1500, "-1.500"},
      {"fr_FR", 0, "0"},          {"fr_FR", 999, "999"},          {"fr_FR", 1000, "1" + nb + "000"},
      {"fr_FR", 2000, "2" + nb + "000"}, {"fr_FR", 1234567, "1" + nb + "234" + nb + "567"},
      {"fr_FR", -1500, "-1" + nb + "500"},
      {"hi_IN", 0, "0"},          {"hi_IN", 999, "999"},          {"hi_IN", 1000, "1,000"},
      {"hi_IN", 2000, "2,000"},   {"hi_IN", 1234567, "12,34,567"}, {"hi_IN", -1500, "-1,500"},
      // Locales whose data leaves four-digit numbers ungrouped still group them in "n0".
      {"es_ES", 1000, "1.000"},   {"pl_PL", 2000, "2\u00A0000"},
  };
}

INSTANTIATE_TEST_SUITE_P(Cultures, N0Formatting, ::testing::ValuesIn(n0_cases()));

// The plain tests can share the name of the parameterised class because GoogleTest registers that
// one with its prefix, as Cultures/N0Formatting.
TEST(N0Formatting, RoundsDoublesHalfAwayFromZero) {
  services::Culture en("en_US");
  // Rounding half to even, the usual default, would give 2 here and 0 for 0.5 below, so these
  // values tell the two rules apart.
  EXPECT_EQ(en.format_n0(2.5), "3");
  EXPECT_EQ(en.format_n0(-2.5), "-3");
  EXPECT_EQ(en.format_n0(0.5), "1");
  EXPECT_EQ(en.format_n0(1234.49), "1,234");
  // Rounding comes before grouping: 1999.5 becomes 2000 and then 2,000.
  EXPECT_EQ(en.format_n0(1999.5), "2,000");
  EXPECT_EQ(en.format_n0(-0.4), "0") << "no minus sign on a value that rounds to zero";
}

TEST(N0Formatting, WritesTheExtremesOfLongLong) {
  services::Culture en("en_US");
  // A double cannot hold LLONG_MAX exactly and would end in 808, so the integer overload must not
  // go through one. LLONG_MIN has no positive counterpart in a long long, so it cannot simply be
  // negated and given a minus sign.
  EXPECT_EQ(en.format_n0(LLONG_MAX), "9,223,372,036,854,775,807");
  EXPECT_EQ(en.format_n0(LLONG_MIN), "-9,223,372,036,854,775,808");
}

struct F0Case {
  double value;
  const char* text;
};

void PrintTo(const F0Case& c, std::ostream* os) { *os << c.value; }

class F0Formatting : public ::testing::TestWithParam<F0Case> {};

TEST_P(F0Formatting, RoundsToAWholeNumberWithoutGrouping) {
  const F0Case& c = GetParam();
  // Without grouping or decimals nothing is left that differs between these four cultures, so one
  // expected text serves them all.
  for (const char* name : {"en_US", "de_DE", "fr_FR", "hi_IN"}) {
    services::Culture culture(name);
    EXPECT_EQ(culture.format_f0(c.value), c.text) << name;
    EXPECT_EQ(culture.f0(c.value), c.text) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Values, F0Formatting,
                         ::testing::Values(F0Case{49.6, "50"}, F0Case{0.4, "0"}, F0Case{100, "100"},
                                           F0Case{0.5, "1"}, F0Case{49.5, "50"}, F0Case{-0.4, "0"},
                                           F0Case{-1.5, "-2"}, F0Case{1234567.0, "1234567"}));

// The parameter is a culture name, and both tests below run for each culture in the list.
class WholeNumberParsing : public ::testing::TestWithParam<const char*> {};

TEST_P(WholeNumberParsing, ReadsBackWhatN0Wrote) {
  services::Culture culture(GetParam());
  // LLONG_MIN is the hard one to read: its digits are one more than LLONG_MAX, so they do not fit
  // a positive long long before the sign is applied.
  for (long long value : {0LL, 7LL, 999LL, 1000LL, 2000LL, 10000LL, 99999LL, 1000000LL, 1234567LL, -1500LL,
                          -1000000LL, LLONG_MAX, LLONG_MIN}) {
    const std::string text = culture.format_n0(value);
    EXPECT_EQ(culture.parse_whole_number(text), value) << GetParam() << " \"" << text << "\"";
  }
}

TEST_P(WholeNumberParsing, RejectsTextThatIsNotAWholeNumber) {
  services::Culture culture(GetParam());
  // Every text must fail in every culture listed below, whichever separator is the decimal one
  // there. Separators may not be doubled, lead or trail, and a sign needs digits right after it.
  // The last two are too large: 9,223,372,036,854,775,808 is LLONG_MAX + 1. The \xff literal is
  // split so that the escape does not swallow the digits.
  for (const char* text : {"", "   ", "abc", "12abc", "abc12", "1,,000", "1..000", ",100", "100,", ".5", "--5",
                           "- 5", "5-", "1e5", "0x10", "+", "-", "\xff" "12", "9,223,372,036,854,775,808",
                           "99999999999999999999"}) {
    EXPECT_EQ(culture.parse_whole_number(text), std::nullopt) << GetParam() << " \"" << text << "\"";
  }
}

// The last four add Arabic-Indic digits, U+2212 minus, bidi marks and U+2019 groups.
INSTANTIATE_TEST_SUITE_P(Cultures, WholeNumberParsing,
                         ::testing::Values("en_US", "de_DE", "fr_FR", "hi_IN", "ar_EG", "fa_IR", "sv_SE", "de_CH"));

// nullopt means that the text must be refused.
struct ParseCase {
  const char* culture;
  const char* text;
  std::optional<long long> value;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.culture << " \"" << c.text << "\""; }

class WholeNumberSeparators : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WholeNumberSeparators, IgnoresAnyCulturesGroupSeparatorButNotTheDecimalOne) {
  const ParseCase& c = GetParam();
  services::Culture culture(c.culture);
  // The same text can be right or wrong by culture: "1.234" is 1234 in fr_FR, where the decimal
  // sign is a comma, but "1.000" is refused in en_US, where it is the dot. Group sizes are not
  // checked, so en_US reads "12,34,567" as 1234567.
  EXPECT_EQ(culture.parse_whole_number(c.text), c.value) << c.culture << " \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumberSeparators,
    ::testing::Values(
        ParseCase{"en_US", "1,234,567", 1234567}, ParseCase{"en_US", "1\u00A0234\u00A0567", 1234567},
        ParseCase{"en_US", "1\u202F234", 1234}, ParseCase{"en_US", "1'234'567", 1234567},
        ParseCase{"en_US", "1\u2019234", 1234}, ParseCase{"en_US", "1\u2009234", 1234},
        ParseCase{"en_US", "1 234", 1234}, ParseCase{"en_US", "12,34,567", 1234567},
        ParseCase{"en_US", "  42  ", 42}, ParseCase{"en_US", "+42", 42}, ParseCase{"en_US", "\u2212" "42", -42},
        ParseCase{"en_US", "007", 7}, ParseCase{"en_US", "1.5", std::nullopt},
        ParseCase{"en_US", "1.000", std::nullopt}, ParseCase{"de_DE", "1.234.567", 1234567},
        ParseCase{"de_DE", "1'234", 1234}, ParseCase{"de_DE", "1,5", std::nullopt},
        ParseCase{"de_DE", "1,000", std::nullopt}, ParseCase{"fr_FR", "1.234", 1234},
        ParseCase{"fr_FR", "1,5", std::nullopt}, ParseCase{"hi_IN", "1,234,567", 1234567},
        // Digits of other scripts count too (Devanagari १२३४ = 1234).
        ParseCase{"hi_IN", "\u0967,\u0968\u0969\u096A", 1234},
        ParseCase{"en_US", "-9,223,372,036,854,775,808", LLONG_MIN}));

}  // namespace
