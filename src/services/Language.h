// The player's language and culture, chosen once at start and switchable while the game
// runs. The choice, first that gives one: the stored setting "language" (a language code;
// empty = follow the environment), the --locale flag, LC_ALL, LC_MESSAGES, LANG, else
// English. Texts (engine::Messages), numbers and dates (Culture) follow the same choice.
//
//   services::Language::choose(engine, "de");   // the settings panel: stored, and every screen re-laid
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace services {

class Language {
 public:
  // The store key of the player's choice: a code of languages(), empty for the environment's.
  static constexpr const char* kKey = "language";

  struct Choice {
    std::string code;  // "de", "pt_BR"
    std::string name;  // in its own language, in capitals as the settings show it: "DEUTSCH"
  };
  // Every language the game speaks, English first, for the settings panel's list.
  static const std::vector<Choice>& choices();

  // The locale name the choice comes from: the stored setting (when `store` has one), else
  // `flag`, else LC_ALL / LC_MESSAGES / LANG (codeset and modifier removed; "C" and "POSIX"
  // count as unset), else "en_US".
  static std::string resolve(const engine::KeyValueStore* store, std::optional<std::string> flag);
  // The culture for a locale name: a bare language code gets its usual country ("de" ->
  // "de_DE", unless the environment's locale speaks it: "de" with LANG=de_AT gives "de_AT").
  static std::string culture_for(const std::string& locale_name);
  // Makes `locale_name` current for texts and culture; returns the language code in use.
  static std::string apply(const std::string& locale_name);
  // Stores the player's choice (`code` of choices(), or empty for the environment's), applies
  // it and re-lays every screen at once. An unknown code logs one line and is not stored.
  // `flag` is the run's --locale, used when the choice is empty.
  static bool choose(engine::Engine& engine, const std::string& code, std::optional<std::string> flag = {});
  // The stored choice ("" when none or not one of choices()).
  static std::string stored(const engine::KeyValueStore* store);
};

}  // namespace services
