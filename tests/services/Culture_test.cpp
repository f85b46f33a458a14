/*
 * Checks how a culture name is chosen and validated, how the current culture is switched, and how
 * times are written and read. resolve() only picks and trims a name from the flag or the
 * environment; the Culture constructor then accepts it or falls back to en_US with a log line. The
 * environment and the current culture belong to the whole process, so the fixture restores the
 * locale variables, and one test walks through the switches of the current culture in a fixed
 * order. The invariant time texts depend on neither culture nor zone.
 */
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "services/Culture.h"

namespace {

using namespace std::chrono;

// Saves the locale variables and restores them after the test, so cases can set them freely.
class LocaleEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      // The text is copied because the pointer from getenv may become invalid once the test
      // changes the variable. nullopt records that it was not set, which is not the same as being
      // empty.
      const char* value = std::getenv(kVariables[i]);
      saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) set(kVariables[i], saved_[i]);
  }
  static void set(const char* name, const std::optional<std::string>& value) {
    // An empty string is still set as a variable with no text, and only nullopt removes it. The
    // cases with empty variables need this difference.
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }

 private:
  std::optional<std::string> saved_[3];
};

// An `unset` flag means none was given, and an `unset` variable is removed from the environment
// for that case.
struct ResolveCase {
  const char* description;
  std::optional<std::string> flag, lc_all, lc_numeric, lang;
  std::string expected;
};

const std::nullopt_t unset = std::nullopt;

// GoogleTest finds this by argument type and prints the description when a case fails, in place of
// the struct's raw bytes.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.description; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from LocaleEnvironment.
class CultureResolution : public LocaleEnvironment, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(CultureResolution, PicksTheFlagThenTheEnvironmentThenEnUs) {
  // All three variables are written for every case, the unset ones too, so the machine's own
  // locale cannot change the result.
  const ResolveCase& c = GetParam();
  set("LC_ALL", c.lc_all);
  set("LC_NUMERIC", c.lc_numeric);
  set("LANG", c.lang);
  EXPECT_EQ(services::Culture::resolve(c.flag), c.expected) << c.description;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CultureResolution,
    ::testing::Values(
        ResolveCase{"the flag wins over every variable", "de_DE", "fr_FR", "hi_IN", "en_GB", "de_DE"},
        ResolveCase{"the flag loses its codeset", "de_DE.UTF-8", unset, unset, unset, "de_DE"},
        ResolveCase{"an empty flag counts as unset", "", "fr_FR", unset, unset, "fr_FR"},
        ResolveCase{"a C flag counts as unset", "C.UTF-8", unset, unset, "hi_IN", "hi_IN"},
        ResolveCase{"LC_ALL comes first", unset, "fr_FR.UTF-8", "de_DE", "hi_IN", "fr_FR"},
        ResolveCase{"then LC_NUMERIC", unset, unset, "de_DE.UTF-8@euro", "hi_IN", "de_DE"},
        ResolveCase{"then LANG", unset, unset, unset, "hi_IN.UTF-8", "hi_IN"},
        ResolveCase{"C and POSIX count as unset", unset, "C", "POSIX", "fr_FR.utf8", "fr_FR"},
        ResolveCase{"C with a codeset counts as unset", unset, "C.UTF-8", unset, "de_DE", "de_DE"},
        ResolveCase{"empty variables count as unset", unset, "", "", "de_DE", "de_DE"},
        ResolveCase{"a modifier alone is removed", unset, unset, unset, "de_DE@euro", "de_DE"},
        ResolveCase{"nothing set gives en_US", unset, unset, unset, unset, "en_US"},
        ResolveCase{"only C everywhere gives en_US", unset, "C", "C", "POSIX", "en_US"},
        ResolveCase{"an unknown name is passed on for Culture to reject", "xx_YY", unset, unset, unset,
                    "xx_YY"}));

// `given` goes to the constructor, and `used` is the name that the culture must then report.
struct NameCase {
  const char* given;
  const char* used;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.given << '"'; }

class CultureNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CultureNames, KnownNamesAreUsedAndOthersFallBackToEnUsWithOneLogLine) {
  const NameCase& c = GetParam();
  // The capture must exist before the culture, because the fallback is logged during construction.
  engine::LogCapture log;
  services::Culture culture(c.given);
  EXPECT_EQ(culture.name(), c.used) << c.given;
  // A fallback shows as en_US from a different given name: "de_XX" gives en_US and needs one log
  // line, while "en_US" itself and "de-DE", which becomes de_DE, need none.
  const bool fell_back = std::string(c.used) == "en_US" && std::string(c.given) != "en_US";
  EXPECT_EQ(log.count("unknown culture"), fell_back ? 1 : 0) << log.all();
  if (fell_back) {
    // The name is logged in quotes, so even the empty name can be seen in the message, as "".
    EXPECT_TRUE(log.contains(std::string("\"") + c.given + "\"")) << log.all();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CultureNames,
    ::testing::Values(NameCase{"en_US", "en_US"}, NameCase{"de_DE", "de_DE"}, NameCase{"de-DE", "de_DE"},
                      NameCase{"de_DE.UTF-8", "de_DE"}, NameCase{"fr", "fr"}, NameCase{"es_419", "es_419"},
                      NameCase{"zh_Hans_CN", "zh_Hans_CN"}, NameCase{"xx_YY", "en_US"},
                      NameCase{"de_XX", "en_US"}, NameCase{"english", "en_US"}, NameCase{"", "en_US"},
                      NameCase{"de DE", "en_US"}, NameCase{"../de_DE", "en_US"}, NameCase{"12_34", "en_US"},
                      NameCase{"C", "en_US"}));

TEST(CurrentCulture, IsEnUsUntilSetAndEarlierReferencesStayValid) {
  // This holds only while nothing earlier in the process has called set_current(), so a test that
  // changes the culture and runs before this one would break it.
  EXPECT_EQ(services::Culture::current().name(), "en_US");
  services::Culture::set_current("de_DE");
  // This reference is kept through the switches below. A replaced culture must therefore stay
  // alive at the same address.
  const services::Culture& german = services::Culture::current();
  EXPECT_EQ(german.name(), "de_DE");
  EXPECT_EQ(services::Culture::current().n0(1000LL), "1.000");

  services::Culture::set_current("fr_FR");
  EXPECT_EQ(services::Culture::current().name(), "fr_FR");
  EXPECT_EQ(german.n0(2000LL), "2.000") << "a reference taken before set_current must still work";

  services::Culture::set_current("de_DE");
  // Comparing addresses shows that switching back finds the German culture made earlier; an equal
  // name alone would not prove it.
  EXPECT_EQ(&services::Culture::current(), &german) << "the same culture is reused, not rebuilt";

  engine::LogCapture log;
  // A bad name does not keep the previous culture: the current one becomes en_US, not de_DE.
  services::Culture::set_current("nonsense!");
  EXPECT_EQ(services::Culture::current().name(), "en_US");
  EXPECT_EQ(log.count("unknown culture"), 1);
}

const system_clock::time_point kDecember23 = sys_days{2026y / 12 / 23} + 10h;

TEST(CultureDates, WritesMediumDateAndTimeInTheCulture) {
  // ICU 72 data puts a narrow no-break space before AM/PM.
  EXPECT_EQ(services::Culture("en_US").format_date_time(kDecember23, "UTC"), "Dec 23, 2026, 10:00:00\u202F" "AM");
  EXPECT_EQ(services::Culture("de_DE").format_date_time(kDecember23, "UTC"), "23.12.2026, 10:00:00");
  // Berlin is one hour ahead of UTC in December, so 10:00 becomes 11:00.
  EXPECT_EQ(services::Culture("de_DE").format_date_time(kDecember23, "Europe/Berlin"), "23.12.2026, 11:00:00");
  // The text depends on the machine's zone here, so only its presence can be checked.
  EXPECT_FALSE(services::Culture("fr_FR").format_date_time(kDecember23).empty()) << "the machine's zone";
}

TEST(CultureDates, AnUnknownTimeZoneIsLoggedAndWrittenAsUtc) {
  engine::LogCapture log;
  services::Culture german("de_DE");
  // Only the zone falls back. The hour is that of UTC, and the German date form stays.
  EXPECT_EQ(german.format_date_time(kDecember23, "Mars/Olympus"), "23.12.2026, 10:00:00");
  EXPECT_TRUE(log.contains("Mars/Olympus")) << log.all();
}

TEST(InvariantTime, WritesIsoUtcToTheSecond) {
  EXPECT_EQ(services::Culture::to_invariant(kDecember23), "2026-12-23T10:00:00Z");
  // 59.999 seconds is written as 59; rounding would carry into the next minute.
  EXPECT_EQ(services::Culture::to_invariant(kDecember23 + 59s + 999ms), "2026-12-23T10:00:59Z");
  EXPECT_EQ(services::Culture::to_invariant(system_clock::time_point{}), "1970-01-01T00:00:00Z");
  // Half a second before 1970 belongs to the second 23:59:59. Cutting toward zero would give
  // 1970-01-01T00:00:00Z, a later moment than the real one.
  EXPECT_EQ(services::Culture::to_invariant(system_clock::time_point{} - 500ms), "1969-12-31T23:59:59Z")
      << "the sub-second part goes toward the past, not toward zero";
}

TEST(InvariantTime, ReadsBackWhatItWrote) {
  // The values are whole seconds because the text drops fractions, which could not be read back.
  // They include the epoch itself and a leap day's last second.
  for (system_clock::time_point when :
       std::initializer_list<system_clock::time_point>{kDecember23, system_clock::time_point{},
                                                       sys_days{2024y / 2 / 29} + 23h + 59min + 59s,
                                                       sys_days{1999y / 1 / 1} + 0s}) {
    const std::string text = services::Culture::to_invariant(when);
    EXPECT_EQ(services::Culture::from_invariant(text), when) << text;
  }
}

TEST(InvariantTime, RejectsAnythingButTheExactForm) {
  // The first texts have the wrong shape, such as a missing Z, an offset, a fraction or small
  // letters. The next have the right shape but impossible values: 2025 has no 29 February, and
  // hour 24 and second 60 are refused. Year 9999 is a real date, but a system_clock that counts
  // nanoseconds in 64 bits, as in libstdc++, ends in 2262.
  for (const char* text :
       {"", "2026-12-23", "2026-12-23T10:00:00", "2026-12-23 10:00:00Z", "2026-12-23T10:00:00+01:00",
        "2026-12-23T10:00:00.5Z", "2026-12-23t10:00:00z", "2026-02-30T10:00:00Z", "2025-02-29T10:00:00Z",
        "2026-13-01T10:00:00Z", "2026-12-23T24:00:00Z", "2026-12-23T10:60:00Z", "2026-12-23T10:00:60Z",
        "2026-1a-23T10:00:00Z", "9999-01-01T00:00:00Z"}) {
    EXPECT_EQ(services::Culture::from_invariant(text), std::nullopt) << text;
  }
}

}  // namespace
