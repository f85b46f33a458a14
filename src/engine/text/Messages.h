// What the player reads, in the player's language: the game's gettext catalogues
// (po/<lang>.po compiled to <locale folder>/<lang>/LC_MESSAGES/marvane.mo), read and looked
// up by the game's own reader (MessageFile.h), the same on the desktop and in the web page,
// whose C library's gettext cannot serve it. English is the source language: every message is written in
// English where it is used, marked with tr() / trn() so that xgettext finds it, and a
// language without a catalogue, a missing or corrupt file, or a translation whose
// placeholders differ from the English shows the English text (one log line each).
//
//   // TRANSLATORS: the large text over the car when the level is won.
//   label->text = engine::tr("play", "LEVEL COMPLETE");
//   coins->text = engine::format_message(engine::trn("reward", "{0} COIN", "{0} COINS", n), {culture.n0(n)});
//
// Placeholders are {0}, {1}, ...: the caller formats the numbers in the player's culture.
// Game code runs on the main thread; the lookups are thread-safe nonetheless.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Messages {
 public:
  // The catalogues' file name without ".mo" (gettext's domain).
  static constexpr const char* kDomain = "marvane";

  // The languages the game ships, English first ("en", "de", ..., "pt_BR").
  static const std::vector<std::string>& languages();
  // The shipped language a locale or language name speaks ("de_AT.UTF-8" -> "de", "pt" ->
  // "pt_BR", "en_GB" -> "en"); empty when none does.
  static std::string language_of(std::string_view name);

  // Where the catalogues are looked for (the folder holding <lang>/LC_MESSAGES/); takes
  // effect at the next set_language.
  static void set_folder(std::filesystem::path folder);
  static std::filesystem::path folder();
  // Switches to the language `name` speaks (see language_of); empty or "en" is English.
  // An unknown name, or a catalogue that is missing or corrupt, logs one line and gives
  // English. Returns the language now in use.
  static std::string set_language(std::string_view name);
  // The language in use ("en" until set_language).
  static std::string language();
  // Counts the language switches, so caches of translated texts know when to refresh.
  static unsigned generation();

  // The translation of `msgid` in `context` (may be empty), else `msgid`.
  static std::string text(std::string_view context, std::string_view msgid);
  // The form for `n` of a message with plural forms, chosen by the catalogue's own rule;
  // English (`n` == 1 ? singular : plural) without a translation.
  static std::string plural(std::string_view context, std::string_view singular, std::string_view plural, long n);

  // Every character of the current language's translations, sorted and unique (English: none).
  static std::vector<char32_t> characters();
};

// The markers xgettext looks for (keywords tr:1c,2 and trn:1c,2,3). `context` tells apart
// equal English texts that translate differently; the comment line above a marker that
// starts with "TRANSLATORS:" reaches the translators.
inline std::string tr(std::string_view context, std::string_view msgid) { return Messages::text(context, msgid); }
inline std::string trn(std::string_view context, std::string_view singular, std::string_view plural, long n) {
  return Messages::plural(context, singular, plural, n);
}

// Marks an English text translated later, where it is shown (Text::show_message); keyword tr_noop:1.
constexpr std::string_view tr_noop(std::string_view english) { return english; }
// A message in a context, translated later with tr(message.context, message.english); keyword trc_noop:1c,2.
struct Message {
  std::string_view context;
  std::string_view english;
};
constexpr Message trc_noop(std::string_view context, std::string_view english) { return {context, english}; }

// `pattern` with {0}, {1}, ... replaced by `args` (a placeholder past the arguments stays as written).
std::string format_message(std::string_view pattern, std::initializer_list<std::string_view> args);

// The placeholders of a text, sorted: {N} and printf-style conversions ("%d", "%s"; "%%" is none).
std::vector<std::string> placeholders_of(std::string_view text);

}  // namespace engine
