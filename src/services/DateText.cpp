/*
 * Writes a time point as local time with a seven-digit fraction and zone offset, and reads that
 * text back without any locale. The reader moves one position through the text; the helpers
 * advance it only on success. Once the fields are range-checked, the tail decides how local time
 * becomes UTC: mktime without a zone, no change for "Z", subtraction for an offset. The fraction
 * travels separately as 100 ns ticks and is added last.
 */
#include "services/DateText.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace services {
namespace {

using Ticks = std::chrono::duration<long long, std::ratio<1, 10'000'000>>;  // the form's 100 ns unit

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  // The -399 makes the division round down for negative years: -1 gives era -1, not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 23 December gives (153 * 9 + 2) / 5 + 22 = 297.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool leap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(long long y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `m` must be 1 to 12, as it indexes the table.
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Reads exactly `n` digits at `pos`.
bool digits(std::string_view s, size_t& pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += n;
  return true;
}

bool expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::string to_round_trip(TimePoint when) {
  // floor keeps the fraction between 0 and 9999999 even before 1970, so it fits its seven digits.
  auto ticks = std::chrono::floor<Ticks>(when.time_since_epoch());
  auto secs = std::chrono::floor<std::chrono::seconds>(ticks);
  long long fraction = (ticks - secs).count();
  std::time_t t = static_cast<std::time_t>(secs.count());
  std::tm local{};
  localtime_r(&t, &local);
  long offset_min = local.tm_gmtoff / 60;
  char sign = offset_min < 0 ? '-' : '+';
  // The sign is taken before this line drops it: -210 minutes prints as "-03:30".
  offset_min = std::labs(offset_min) % (24 * 60);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02ld:%02ld", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, fraction, sign,
                offset_min / 60, offset_min % 60);
  return buf;
}

std::optional<TimePoint> from_round_trip(std::string_view s) {
  size_t pos = 0;
  int year, month, day, hour, minute, second;
  if (!digits(s, pos, 4, year) || !expect(s, pos, '-') || !digits(s, pos, 2, month) || !expect(s, pos, '-') ||
      !digits(s, pos, 2, day) || !expect(s, pos, 'T') || !digits(s, pos, 2, hour) || !expect(s, pos, ':') ||
      !digits(s, pos, 2, minute) || !expect(s, pos, ':') || !digits(s, pos, 2, second))
    return std::nullopt;
  if (year < kFirstReadableYear || year > kLastReadableYear) return std::nullopt;
  // The month is tested first, so days_in_month is not reached with a bad one.
  if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > days_in_month(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  long long fraction = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    size_t n = 0;
    for (; n < 7 && pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++n, ++pos) fraction = fraction * 10 + (s[pos] - '0');
    if (n == 0) return std::nullopt;
    // Scales a short fraction to ticks: ".5" becomes 5000000. An eighth digit is left unread and
    // fails as a bad tail.
    for (; n < 7; ++n) fraction *= 10;
  }
  long long seconds_of_day = hour * 3600LL + minute * 60LL + second;
  long long local_seconds = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400LL +
                            seconds_of_day;
  long long utc_seconds = 0;
  if (pos == s.size()) {
    // No zone: local time of this machine, as the culture form is read.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    utc_seconds = static_cast<long long>(std::mktime(&tm));
  } else if (s[pos] == 'Z' && pos + 1 == s.size()) {
    utc_seconds = local_seconds;
  } else if (s[pos] == '+' || s[pos] == '-') {
    int sign = s[pos] == '-' ? -1 : 1;
    ++pos;
    int oh, om;
    if (!digits(s, pos, 2, oh) || !expect(s, pos, ':') || !digits(s, pos, 2, om) || pos != s.size() || oh > 14 ||
        om > 59)
      return std::nullopt;
    // Local time east of UTC is ahead, so the offset is subtracted: 17:30:53+01:00 is 16:30:53
    // UTC.
    utc_seconds = local_seconds - sign * (oh * 3600LL + om * 60LL);
  } else {
    return std::nullopt;
  }
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(utc_seconds) + Ticks(fraction)));
}

}  // namespace services
