// The culture's general date form on ICU.
#include "services/DateText.h"

#include <cmath>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/unistr.h>

namespace services {
namespace {

icu::UnicodeString utf16(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// Non-lenient parsing makes an impossible date such as 31 February fail instead of rolling into
// March. A new formatter for each call means none is shared between threads.
std::unique_ptr<icu::DateFormat> general_format(std::string_view locale) {
  icu::Locale loc(std::string(locale).c_str());
  std::unique_ptr<icu::DateFormat> f(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort,
                                                                            icu::DateFormat::kMedium, loc));
  if (f) f->setLenient(false);
  return f;
}

}  // namespace

std::string to_general(std::string_view locale, TimePoint when) {
  auto f = general_format(locale);
  if (!f) return {};
  // The text shows whole seconds, so the rest is dropped. floor goes down before 1970 too: -1500
  // ms becomes -2000, where truncation would give -1000.
  double ms = std::floor(std::chrono::duration<double, std::milli>(when.time_since_epoch()).count() / 1000.0) * 1000.0;
  icu::UnicodeString text;
  f->format(ms, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::optional<TimePoint> from_general(std::string_view locale, std::string_view text) {
  auto f = general_format(locale);
  if (!f || text.empty()) return std::nullopt;
  icu::UnicodeString u = utf16(text);
  icu::ParsePosition pp(0);
  UDate ms = f->parse(u, pp);
  // Text left over after a valid date is refused too: the parse must end at the last UTF-16 unit.
  if (pp.getErrorIndex() >= 0 || pp.getIndex() != u.length()) return std::nullopt;
  // Within the readable years (1970-01-01 to the end of 2199, UTC); NaN fails too.
  constexpr double kLastReadableMs = 84006.0 * 86400000.0;
  // 230 years of 365 days are 83950 days, and 56 leap days (2100 has none) make 84006, so the
  // upper bound is the first moment of 2200.
  static_assert(kFirstReadableYear == 1970 && kLastReadableYear == 2199, "update the bounds with the years");
  if (!(ms >= 0.0 && ms < kLastReadableMs)) return std::nullopt;
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double, std::milli>(ms)));
}

}  // namespace services
