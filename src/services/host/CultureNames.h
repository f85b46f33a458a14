// Culture names as the game writes them ("de_DE"), shared by the platforms' locale data
// (ICU on the desktop, the browser's Intl in a page).
#pragma once

#include <string>
#include <string_view>

namespace services {

// The culture every fallback lands on.
inline constexpr const char* kFallbackName = "en_US";

// "de_DE.UTF-8@euro" -> "de_DE": the codeset and modifier say nothing about number texts.
inline std::string strip_codeset_and_modifier(std::string_view name) {
  return std::string(name.substr(0, name.find_first_of(".@")));
}

}  // namespace services
