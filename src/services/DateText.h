// The date-and-time texts that the reward timers keep in the store:
// - the round-trip form: the machine's local time with seven fractional digits of the
//   second and the zone offset, "2026-12-23T17:30:53.1234567+01:00"; a "Z" for UTC, or
//   no zone at all (local time), also reads back;
// - the culture's general form, short date and long time ("12/23/26, 5:30:53 PM" in en_US,
//   "23.12.26, 17:30:53" in de_DE), as older saves hold it.
// Readers return nullopt for anything else (truncated, tampered, another culture, a year
// outside kFirstReadableYear..kLastReadableYear).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace services {

using TimePoint = std::chrono::system_clock::time_point;

// The years a stored date may name: anything else (a tampered "9999-12-31..." or "0001-01-01...")
// reads as unreadable, so the timers' arithmetic on a date and the clock never overflows.
inline constexpr int kFirstReadableYear = 1970;
inline constexpr int kLastReadableYear = 2199;

// `when` in the round-trip form, in the machine's time zone.
std::string to_round_trip(TimePoint when);
// Reads the round-trip form back exactly (to the 100 ns tick); nullopt unless the text is that form.
std::optional<TimePoint> from_round_trip(std::string_view text);

// `when` in the general form of the culture `locale` (an ICU name such as "de_DE"), local time, to the second.
std::string to_general(std::string_view locale, TimePoint when);
// Reads a general-form text of that culture back; nullopt unless the whole text is one.
std::optional<TimePoint> from_general(std::string_view locale, std::string_view text);

}  // namespace services
