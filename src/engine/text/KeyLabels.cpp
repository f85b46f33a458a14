#include "engine/text/KeyLabels.h"

#include <array>

#include "engine/text/Messages.h"

namespace engine {
namespace {

// The keys whose names are words (engine::key_name), as the English writes them.
constexpr std::array kWords = {
    // TRANSLATORS: keys of the keyboard, in the settings' key rows and the drive hints ("UP/W");
    // write the name your keyboards print on the key, in capitals.
    trc_noop("key", "ESCAPE"), trc_noop("key", "ENTER"), trc_noop("key", "SPACE"),     trc_noop("key", "LEFT"),
    trc_noop("key", "RIGHT"),  trc_noop("key", "UP"),    trc_noop("key", "DOWN"),      trc_noop("key", "TAB"),
    trc_noop("key", "BACKSPACE"), trc_noop("key", "SHIFT"), trc_noop("key", "CTRL"),
};

}  // namespace

std::string key_label(std::string_view key_name) {
  std::string shown(key_name);
  for (char& c : shown)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Message& word : kWords)
    if (word.english == shown) return tr(word.context, word.english);
  return shown;
}

}  // namespace engine
