/*
 * Picks a locale name from the stored choice, the flag or the environment, and makes texts and
 * culture follow it. apply gives the name to Messages as it is and to Culture through culture_for,
 * which adds a country to a bare language code. choose ties these together for a switch during the
 * game: store, apply, then re-lay the screens.
 */
#include "services/Language.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "engine/text/Retranslate.h"
#include "services/Culture.h"

namespace services {
namespace {

std::optional<std::string> usable(std::string_view value) {
  // Cuts at the first "." or "@", so "de_DE.UTF-8" gives "de_DE"; with neither, the whole value
  // stays.
  std::string name(value.substr(0, value.find_first_of(".@")));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  return name;
}

std::optional<std::string> from_environment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(variable))
      if (auto name = usable(value)) return name;
  return std::nullopt;
}

bool is_choice(const std::string& code) {
  const auto& all = Language::choices();
  return std::any_of(all.begin(), all.end(), [&](const Language::Choice& c) { return c.code == code; });
}

}  // namespace

const std::vector<Language::Choice>& Language::choices() {
  // The codes are what the store holds: renaming one makes saved choices of it unknown. A new bare
  // code also needs its country in culture_for.
  static const std::vector<Choice> all = {
      {"en", "ENGLISH"}, {"de", "DEUTSCH"}, {"fr", "FRANÇAIS"}, {"es", "ESPAÑOL"},
      {"it", "ITALIANO"}, {"pt_BR", "PORTUGUÊS (BRASIL)"}, {"pl", "POLSKI"}, {"tr", "TÜRKÇE"},
      {"ru", "РУССКИЙ"}, {"nl", "NEDERLANDS"},
  };
  return all;
}

std::string Language::stored(const engine::KeyValueStore* store) {
  if (!store) return {};
  std::string code = store->get_string(kKey, "");
  return is_choice(code) ? code : std::string();
}

std::string Language::resolve(const engine::KeyValueStore* store, std::optional<std::string> flag) {
  if (std::string code = stored(store); !code.empty()) return code;
  // stored() found no known code, so any text here is an unknown one; it is logged and the search
  // goes on.
  if (store && !store->get_string(kKey, "").empty())
    engine::log("stored language \"" + store->get_string(kKey, "") + "\" is not one the game speaks; ignored");
  if (flag)
    if (auto name = usable(*flag)) return *name;
  if (auto name = from_environment()) return *name;
  return "en_US";
}

std::string Language::culture_for(const std::string& locale_name) {
  if (locale_name.find('_') != std::string::npos || locale_name.find('-') != std::string::npos) return locale_name;
  if (locale_name == "pt_BR") return locale_name;
  // The environment's country wins when its language matches: "de" with de_AT gives de_AT, not
  // de_DE.
  if (auto env = from_environment(); env && env->substr(0, env->find('_')) == locale_name) return *env;
  static const std::vector<std::pair<std::string, std::string>> usual = {
      {"en", "en_US"}, {"de", "de_DE"}, {"fr", "fr_FR"}, {"es", "es_ES"}, {"it", "it_IT"},
      {"pl", "pl_PL"}, {"tr", "tr_TR"}, {"ru", "ru_RU"}, {"nl", "nl_NL"},
  };
  for (const auto& [language, culture] : usual)
    if (language == locale_name) return culture;
  return locale_name;
}

std::string Language::apply(const std::string& locale_name) {
  const std::string language = engine::Messages::set_language(locale_name);
  Culture::set_current(culture_for(locale_name));
  return language;
}

bool Language::choose(engine::Engine& engine, const std::string& code, std::optional<std::string> flag) {
  // An empty code is valid and means following the flag or environment.
  if (!code.empty() && !is_choice(code)) {
    engine::log("no language \"" + code + "\"; the choice stays as it was");
    return false;
  }
  // An empty code is written as well, which clears an earlier choice.
  if (engine::KeyValueStore* store = engine.store()) store->set_string(kKey, code);
  // The null store makes resolve skip the stored setting and start at the flag.
  apply(code.empty() ? resolve(nullptr, std::move(flag)) : code);
  // Must come after apply, so the screens are laid out with the new texts.
  engine::retranslate(engine);
  return true;
}

}  // namespace services
