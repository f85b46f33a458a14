// Pictures by name for materials and UI images. The built-in ones hold no pixels but
// paint them when wanted (Texture::paint; the renderer drops them again once uploaded):
// "asphalt", "bay_lines", "hazard_stripes", "hatch_red", "glow", "coin",
// "padlock" and the white icons "icon_home", "icon_restart", "icon_next", "icon_play",
// "icon_pause", "icon_siren", "icon_gear", "icon_gas", "icon_brake", "icon_left",
// "icon_right", "icon_back", "icon_wheel", "icon_joystick", "icon_close", "icon_check",
// "icon_star", "icon_sound_on", "icon_sound_off", "icon_gift", and the promotion and prize
// pictures of PromotionArt.h. An icon is also found
// without its "icon_" prefix ("home").
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/Texture.h"

namespace engine {

class TextureLibrary {
 public:
  // The process-wide library with the built-in pictures.
  static TextureLibrary& shared();

  // The picture called `name` (or "icon_" + name); null when there is none.
  std::shared_ptr<Texture> find(std::string_view name) const;
  // Adds a picture under its own name, replacing one of the same name.
  void add(std::shared_ptr<Texture> texture);
  // Every name, sorted.
  std::vector<std::string> names() const;

 private:
  TextureLibrary();
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

// TextureLibrary::shared().find(name).
std::shared_ptr<Texture> builtin_texture(std::string_view name);

}  // namespace engine
