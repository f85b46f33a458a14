/*
 * Holds a fixed list of picture names and answers whether a name is in it, trying the name both as
 * given and with "icon_" in front.
 */
#include "engine/graphics/PictureNames.h"

#include <algorithm>
#include <string>

namespace engine {

const std::vector<std::string_view>& builtin_picture_names() {
  static const std::vector<std::string_view> names{
      "asphalt",    "bay_lines",    "hazard_stripes", "hatch_red",     "glow",           "coin",       "padlock",
      "icon_home",  "icon_restart", "icon_next",      "icon_play",     "icon_pause",     "icon_siren", "icon_gear",
      "icon_gas",   "icon_brake",   "icon_left",      "icon_right",    "icon_back",      "icon_wheel", "icon_joystick",
      "icon_close", "icon_check",   "icon_star",      "icon_sound_on", "icon_sound_off", "icon_gift",
      "icon_sliders", "icon_up",    "icon_down"};
  return names;
}

bool is_builtin_picture(std::string_view name) {
  const auto& names = builtin_picture_names();
  // "home" is found as "icon_home"; "icon_home" turns into "icon_icon_home" here but still matches
  // as given.
  const std::string icon = "icon_" + std::string(name);
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return n == name || n == icon; });
}

}  // namespace engine
