// Prints the player's settings (game::PlayerSettings::table) as the Markdown page
// docs/settings.md: marvane_settings_table > docs/settings.md
#include <iostream>
#include <string>

#include "game/settings/PlayerSettings.h"

namespace {

// std::to_string always gives six decimals, so 0.6 arrives as "0.600000" and is cut to "0.6".
// Anything finer than six decimals is lost.
std::string number(float v) {
  std::string s = std::to_string(v);
  // The decimal point stops the cut, so the zeros of a whole number survive: "100.000000" becomes
  // "100.", and the next step drops the point.
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// Integer and number settings show their limits; for text settings the kind decides, since min and
// max are not read for them.
std::string range(const game::SettingSpec& s) {
  if (s.type != game::SettingType::Text) return number(s.min) + " .. " + number(s.max);
  switch (s.kind) {
    case game::TextKind::Keys: return "one or two key names, comma between";
    case game::TextKind::PadControls: return "one or two controller names, comma between";
    // Fixed wording, not taken from the setting, so a change of the accepted sizes has to be
    // repeated here by hand.
    case game::TextKind::WindowSize: return "640x360 .. 7680x4320";
    case game::TextKind::Language: return "a language code, or empty";
    // The one kind that leaves the switch, to have its values listed below.
    case game::TextKind::Choice: break;
  }
  std::string c;
  // The separator goes in front of every value but the first: "a" and "b" give "a, b".
  for (auto v : s.choices) c += (c.empty() ? "" : ", ") + std::string(v);
  return c;
}

}  // namespace

int main() {
  std::cout << "# Settings\n\n"
               "Every setting the game keeps in the store (`prefs.sqlite3`, see `docs/architecture.md`), as\n"
               "`game::PlayerSettings` declares it; this page is its output (`marvane_settings_table > docs/settings.md`).\n"
               "A stored value of another type, outside its range or not one of its values reads as the default,\n"
               "with one log line such as `settings: \"music_volume\" holds \"loud\", not a number from 0 to 1; using 0.6`.\n"
               "Key names are those of input scripts (README): Escape and Enter stay back and confirm and cannot be bound.\n"
               "Controller names: `A` `B` `X` `Y` (the face buttons), `LB` `RB` (shoulders), `LT` `RT` (triggers),\n"
               "`Back` `Start`, `LS` `RS` (the sticks pressed in), `DpadUp` `DpadDown` `DpadLeft` `DpadRight`,\n"
               "`StickLeft` `StickRight` `StickUp` `StickDown` (the left stick's halves); A and B stay confirm and\n"
               "back and cannot be bound.\n\n"
               "| key | type | default | range | what it is |\n|---|---|---|---|---|\n";
  for (const auto& s : game::PlayerSettings::table()) {
    const char* type = s.type == game::SettingType::Int ? "integer" : s.type == game::SettingType::Float ? "number" : "text";
    // Quotes keep an empty text default visible in its cell.
    const std::string def = s.type == game::SettingType::Text ? "\"" + std::string(s.text) + "\"" : number(s.number);
    // Cells are written unescaped, so a vertical bar or line break in a description would split
    // the table row.
    std::cout << "| `" << s.key << "` | " << type << " | " << def << " | " << range(s) << " | " << s.description
              << " |\n";
  }
  return 0;
}
