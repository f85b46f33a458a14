/*
 * Keeps the language in use and its catalogue in one mutex-guarded state and answers text lookups
 * from it, falling back to the English. set_folder() only records a path; set_language() loads the
 * catalogue into locals and then replaces the old one together with what was cached from it.
 * text() and plural() build a key, ask the catalogue and pass a found answer through checked(),
 * which compares placeholders before the player sees it. format_message() and placeholders_of()
 * touch no shared state.
 */
#include "engine/text/Messages.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/text/MessageFile.h"

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::filesystem::path folder;
  std::filesystem::path read_from;  // the folder the catalogue in use came from
  std::string language = "en";
  unsigned generation = 0;
  std::vector<char32_t> characters;
  std::optional<MessageCatalogue> catalogue;  // none for English
  std::unordered_map<std::string, std::string> cache;  // key -> what text() returns, this language
  std::set<std::string> logged;                        // faulty translations reported this language
};

// Built on first use, so a call during another file's static initialisation finds it ready. The
// mutex is not recursive: code holding it must not call locking members such as language().
State& state() {
  static State s;
  return s;
}

std::string key_of(std::string_view context, std::string_view msgid) {
  std::string key;
  if (!context.empty()) key.append(context).push_back('\004');  // gettext's context separator
  key.append(msgid);
  return key;
}

// A translation may drop placeholders of a plural form (Polish "one" names no number) but
// never add one the English does not have; plain messages keep every one.
bool placeholders_fit(std::string_view english, std::string_view translation, bool may_drop) {
  // Both lists come sorted, which std::includes needs, and keep repeats: a translation may reorder
  // "{0} {1}", but one with "{0}" twice against once in the English is refused.
  const auto want = placeholders_of(english), have = placeholders_of(translation);
  if (!may_drop) return want == have;
  return std::includes(want.begin(), want.end(), have.begin(), have.end());
}

// The caller must hold the mutex, since `logged` is shared. Its insert succeeds once per English
// text, so a fault met again and again gives one line until the language changes.
std::string checked(State& s, std::string_view english, std::string_view answer, bool may_drop) {
  if (placeholders_fit(english, answer, may_drop)) return std::string(answer);
  if (s.logged.insert(std::string(english)).second)
    log("translation of \"" + std::string(english) + "\" in " + s.language + " has other placeholders (\"" +
        std::string(answer) + "\"); showing the English");
  return std::string(english);
}


}  // namespace

const std::vector<std::string>& Messages::languages() {
  static const std::vector<std::string> all = {"en", "de", "fr", "es", "it", "pt_BR", "pl", "tr", "ru", "nl"};
  return all;
}

// The exact name is tried before the bare language: "pt-BR" becomes "pt_BR" and matches at once,
// while "pt-PT" fails as "pt_PT" and as "pt" and ends at the Portuguese rule. Matching is
// case-sensitive, so "DE" finds nothing.
std::string Messages::language_of(std::string_view name) {
  std::string n(name.substr(0, name.find_first_of(".@")));
  std::replace(n.begin(), n.end(), '-', '_');
  const std::string lang = n.substr(0, n.find('_'));
  const auto& all = languages();
  if (std::find(all.begin(), all.end(), n) != all.end()) return n;
  if (std::find(all.begin(), all.end(), lang) != all.end()) return lang;
  // Portuguese is shipped in its Brazilian form only; better than English for Portugal too.
  if (lang == "pt") return "pt_BR";
  return {};
}

void Messages::set_folder(std::filesystem::path folder) {
  std::lock_guard lock(state().mutex);
  state().folder = std::move(folder);
}

std::filesystem::path Messages::folder() {
  std::lock_guard lock(state().mutex);
  return state().folder;
}

std::string Messages::set_language(std::string_view name) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::string language = language_of(name);
  if (language.empty()) {
    if (!name.empty() && name != "C" && name != "POSIX")
      log("no translation for \"" + std::string(name) + "\"; the game speaks English");
    language = "en";
  }
  std::optional<MessageCatalogue> catalogue;
  std::vector<char32_t> characters;
  if (language != "en") {
    const auto file = s.folder / language / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
    std::string error;
    catalogue = MessageCatalogue::read(file, error);
    if (!catalogue) {
      log("catalogue " + file.string() + ": " + error + "; the game speaks English");
      language = "en";
    } else {
      // decode_utf8 appends, so one vector gathers all the translations; its result can be ignored
      // because parse() has already checked these texts.
      for (const std::string_view t : catalogue->translations()) decode_utf8(t, characters);
      std::sort(characters.begin(), characters.end());
      characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    }
  }
  // The same language from the same folder changes nothing a cache holds.
  if (language == s.language && s.folder == s.read_from && s.generation > 0) return language;
  // From here the state changes as a whole, under the lock. The cache and the record of logged
  // faults belong to the old language and must go with it. The first call gets this far even for
  // English, because generation is still 0.
  s.language = language;
  s.read_from = s.folder;
  s.catalogue = std::move(catalogue);
  s.characters = std::move(characters);
  s.cache.clear();
  s.logged.clear();
  ++s.generation;
  return language;
}

std::string Messages::language() {
  std::lock_guard lock(state().mutex);
  return state().language;
}

unsigned Messages::generation() {
  std::lock_guard lock(state().mutex);
  return state().generation;
}

std::vector<char32_t> Messages::characters() {
  std::lock_guard lock(state().mutex);
  return state().characters;
}

std::string Messages::text(std::string_view context, std::string_view msgid) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // An empty msgid without a context would be the key of the catalogue's header, so it is answered
  // before any lookup.
  if (s.language == "en" || msgid.empty()) return std::string(msgid);
  std::string key = key_of(context, msgid);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  const auto answer = s.catalogue ? s.catalogue->find(key) : std::nullopt;
  std::string out = answer ? checked(s, msgid, *answer, false) : std::string(msgid);
  // The English fallback is cached as well, so a missing or refused translation is not searched
  // and checked again until the cache is cleared.
  s.cache.emplace(std::move(key), out);
  return out;
}

std::string Messages::plural(std::string_view context, std::string_view singular, std::string_view plural, long n) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The answer depends on n, so it bypasses the cache.
  const std::string_view english = n == 1 ? singular : plural;
  if (s.language == "en") return std::string(english);
  const auto answer = s.catalogue ? s.catalogue->find_plural(key_of(context, singular), static_cast<unsigned long>(n < 0 ? -n : n))
                                   : std::nullopt;
  if (!answer) return std::string(english);
  return checked(s, plural, *answer, true);
}

std::string format_message(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const size_t close = pattern.find('}', i);
      // One or two digits fit: in "{12}" close - i is 3, in "{123}" it is 4 and the text stays.
      // The bound also keeps stoi from overflowing.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
        const std::string_view digits = pattern.substr(i + 1, close - i - 1);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          const size_t index = static_cast<size_t>(std::stoi(std::string(digits)));
          if (index < args.size()) {
            out.append(*(args.begin() + index));
            // The loop's ++i then steps past the '}'. The inserted argument is not scanned, so a
            // "{1}" inside it stays as it is.
            i = close;
            continue;
          }
        }
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

std::vector<std::string> placeholders_of(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      size_t j = i + 1;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      if (j > i + 1 && j < text.size() && text[j] == '}') {
        out.emplace_back(text.substr(i, j - i + 1));
        i = j;
      }
    } else if (text[i] == '%' && i + 1 < text.size()) {
      if (text[i + 1] == '%') {
        ++i;
        continue;
      }
      // Flags, width, precision and length letters are skipped up to the conversion letter: "%.2f"
      // is taken whole, with j on the 'f'.
      size_t j = i + 1;
      while (j < text.size() && std::string_view("-+ #0123456789.lhzjt").find(text[j]) != std::string_view::npos) ++j;
      if (j < text.size() && std::string_view("diouxXeEfgGcsp").find(text[j]) != std::string_view::npos) {
        out.emplace_back(text.substr(i, j - i + 1));
        i = j;
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
