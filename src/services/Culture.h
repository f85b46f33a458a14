// The player's culture: how numbers and dates are written on screen, on the platform's locale
// data (ICU on the desktop, desktop/; the browser's Intl in a page, web/) with the locale always
// passed explicitly. One culture is current for the whole game; game code
// writes e.g. services::Culture::current().n0(score).
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace services {

class NumberText;

class Culture {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  // A culture for a locale name such as "de_DE", "de-DE" or "de_DE.UTF-8"; an unknown or
  // malformed name gives en_US and logs one line.
  explicit Culture(std::string_view name);
  ~Culture();
  Culture(const Culture&) = delete;
  Culture& operator=(const Culture&) = delete;

  // Makes the culture for this name current (same fallback as the constructor). Thread-safe;
  // references returned by current() earlier stay valid for the life of the program.
  static void set_current(std::string name);
  // The current culture; en_US until set_current is called.
  static const Culture& current();
  // The culture name to use: the --locale value, else LC_ALL, LC_NUMERIC, LANG (codeset and
  // "@modifier" removed; empty, "C" and "POSIX" count as unset), else "en_US".
  static std::string resolve(std::optional<std::string> flag);

  // The locale name actually in use, e.g. "de_DE" (en_US after a fallback).
  const std::string& name() const { return name_; }

  // "n0": digits grouped as the culture groups them, no decimals, the culture's minus sign.
  std::string format_n0(long long value) const;
  // "n0" for a double: rounded to a whole number, halves away from zero.
  std::string format_n0(double value) const;
  // "F0": rounded to a whole number (halves away from zero), no grouping.
  std::string format_f0(double value) const;
  // Reads an "n0" text back, group separators of any culture ignored; nullopt when not a whole number.
  std::optional<long long> parse_whole_number(std::string_view text) const;

  // Short forms for game code: n0(x) is format_n0(x), f0(x) is format_f0(x).
  std::string n0(long long value) const { return format_n0(value); }
  std::string n0(double value) const { return format_n0(value); }
  std::string f0(double value) const { return format_f0(value); }

  // Date and time in the culture, ICU medium style, in the given IANA time zone
  // ("UTC", "Europe/Berlin"); empty means the machine's zone. Thread-safe.
  std::string format_date_time(TimePoint when, std::string_view time_zone = {}) const;

  // The invariant text of a time point: ISO-8601 UTC to the second, "2026-12-23T10:00:00Z"
  // (sub-second part dropped toward the past).
  static std::string to_invariant(TimePoint when);
  // Reads a to_invariant text back; nullopt unless it is exactly that form with a real date
  // that a TimePoint can hold.
  static std::optional<TimePoint> from_invariant(std::string_view text);

 private:
  std::string name_;
  std::unique_ptr<NumberText> numbers_;
  // The platform's date formatter, made at the first date (most runs write none).
  struct Dates;
  std::unique_ptr<Dates> dates_;
};

}  // namespace services
