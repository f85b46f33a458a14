// The reward timers' date texts: the round-trip form reads back to the tick in any zone,
// older culture texts still read, and anything else is refused rather than misread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <unicode/timezone.h>

#include "services/DateText.h"

namespace {

using services::TimePoint;
using namespace std::chrono;

// Runs the test body with the machine's zone set to `tz`, restoring it after. ICU keeps the zone
// it first read, so it is told to read the machine's again (else the test's result depends on
// which test of the program ran first).
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    reread();
  }
  ~ZoneScope() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    reread();
  }

 private:
  static void reread() {
    tzset();
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
  }
  bool had_ = false;
  std::string old_;
};

const TimePoint kWhen = sys_days{year{2026} / 12 / 23} + hours(17) + minutes(5) + seconds(9) +
                        duration_cast<system_clock::duration>(nanoseconds(123456700));

TEST(DateText, TheRoundTripFormCarriesSevenDigitsAndTheZoneAndReadsBackExactly) {
  struct Case {
    const char* tz;
    const char* text;
  };
  const Case cases[] = {
      {"UTC", "2026-12-23T17:05:09.1234567+00:00"},                  // no offset
      {"Europe/Berlin", "2026-12-23T18:05:09.1234567+01:00"},        // east of UTC
      {"America/St_Johns", "2026-12-23T13:35:09.1234567-03:30"},     // west, half an hour
  };
  for (const Case& c : cases) {
    ZoneScope zone(c.tz);
    EXPECT_EQ(services::to_round_trip(kWhen), c.text) << c.tz;
    EXPECT_EQ(services::from_round_trip(c.text), kWhen) << c.tz;
  }
}

TEST(DateText, OtherRoundTripSpellingsReadAndBrokenTextsAreRefused) {
  ZoneScope zone("UTC");
  const TimePoint whole = sys_days{year{2026} / 12 / 23} + hours(17) + minutes(5) + seconds(9);
  EXPECT_EQ(services::from_round_trip("2026-12-23T17:05:09Z"), whole);         // UTC marker
  EXPECT_EQ(services::from_round_trip("2026-12-23T17:05:09"), whole);          // local, no zone
  EXPECT_EQ(services::from_round_trip("2026-12-23T17:05:09.5Z"), whole + milliseconds(500));
  for (const char* bad : {"", "2026-12-23", "2026-12-23T17:05:0", "2026-12-23T17:05:09.1234567+01",
                          "2026-02-30T10:00:00Z", "2026-12-23T24:00:00Z", "2026-12-23T17:05:09.Z",
                          "2026-12-23T17:05:09Zjunk", "12/23/2026 5:05:09 PM", "tomorrow",
                          // years whose distance from now overflows a clock's arithmetic
                          "9999-12-31T23:59:59.9999999+14:00", "0001-01-01T00:00:00.0000000+00:00",
                          "1969-12-31T23:59:59Z", "2200-01-01T00:00:00Z"}) {
    EXPECT_FALSE(services::from_round_trip(bad).has_value()) << '"' << bad << '"';
  }
  // The readable years' ends.
  EXPECT_EQ(services::from_round_trip("1970-01-01T00:00:00Z"), TimePoint{});
  EXPECT_EQ(services::from_round_trip("2199-12-31T23:59:59Z"),
            TimePoint(sys_days{year{2199} / 12 / 31} + hours(23) + minutes(59) + seconds(59)));
  EXPECT_FALSE(services::from_general("en_US", "12/31/9999, 11:59:59 PM").has_value());
}

TEST(DateText, CultureTextsOfOlderSavesReadBackInTheirCultureOnly) {
  ZoneScope zone("Europe/Berlin");
  const TimePoint whole = floor<seconds>(kWhen);
  for (const char* locale : {"en_US", "de_DE", "fr_FR", "hi_IN"}) {
    std::string text = services::to_general(locale, kWhen);
    ASSERT_FALSE(text.empty()) << locale;
    EXPECT_EQ(services::from_general(locale, text), whole) << locale << ": " << text;
  }
  EXPECT_EQ(services::to_general("de_DE", kWhen), "23.12.26, 18:05:09");
  // A German text read as American is not a date there; truncated texts are refused too.
  EXPECT_FALSE(services::from_general("en_US", "23.12.26, 18:05:09").has_value());
  EXPECT_FALSE(services::from_general("de_DE", "23.12.26, 18:0").has_value());
  EXPECT_FALSE(services::from_general("de_DE", "").has_value());
}

}  // namespace
