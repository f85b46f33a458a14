// The Unicode character classes that reading a number back needs, from the platform's character
// data (ICU on the desktop; in a page, where ICU is not built, the few code points cultures use).
#pragma once

namespace services {

// A format character (bidi marks such as U+200E and U+061C, which some locales put around signs).
bool is_format_char(char32_t c);
// White space as Unicode's White_Space property has it.
bool is_white_space(char32_t c);
// The value 0-9 of a decimal digit of any script, else -1.
int decimal_digit(char32_t c);

}  // namespace services
