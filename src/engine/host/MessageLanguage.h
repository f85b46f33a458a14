// Points the C library's gettext at one language's catalogue in `folder`. Both C libraries read
// the same .mo files with dgettext and dngettext and the catalogue's own plural rule; they
// differ in how a running program changes language: glibc by LANGUAGE (read only outside the
// "C" locale) and a count of catalogue changes. The page's C library (emscripten's musl) faults
// on a catalogue lookup, so the page speaks English for now.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Makes dgettext(domain, ...) answer from <folder>/<language>/LC_MESSAGES/<domain>.mo, UTF-8;
// false when this C library cannot (the caller then keeps to English).
bool use_message_language(const char* domain, const std::filesystem::path& folder, const std::string& language);

}  // namespace engine
