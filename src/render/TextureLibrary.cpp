/*
 * Serves pictures from one mutex-guarded map of names to shared textures. The constructor enters
 * each built-in picture with a paint function instead of pixels. Lookups try the map first and
 * pass unknown names on to painted_picture.
 */
#include "render/TextureLibrary.h"

#include "engine/graphics/PaintedPictures.h"
#include "render/BuiltinArt.h"

namespace engine {

TextureLibrary::TextureLibrary() {
  for (const BuiltinArt& art : builtin_art()) {
    auto t = std::make_shared<Texture>();
    t->name = art.name;
    t->paint = [paint = art.paint](Texture& into) {
      std::shared_ptr<Texture> painted = paint(0);
      into.width = painted->width;
      into.height = painted->height;
      into.rgba = std::move(painted->rgba);
    };
    textures_[art.name] = std::move(t);
  }
}

TextureLibrary& TextureLibrary::shared() {
  static TextureLibrary library;
  return library;
}

std::shared_ptr<Texture> TextureLibrary::find(std::string_view name) const {
  {
    // An exact name wins: "home" reaches "icon_home" only when no "home" is stored. The lock ends
    // with this block, so painted_picture runs without holding the mutex.
    std::lock_guard lock(mutex_);
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::string icon = "icon_";
    icon += name;
    if (auto it = textures_.find(icon); it != textures_.end()) return it->second;
  }
  // Pictures content paints (the shop's parts), made on this first request.
  return painted_picture(name);
}

void TextureLibrary::add(std::shared_ptr<Texture> texture) {
  if (!texture) return;
  std::lock_guard lock(mutex_);
  // std::move is only a cast here, so the key is still read from a valid texture before the
  // assignment empties the pointer.
  textures_[texture->name] = std::move(texture);
}

std::vector<std::string> TextureLibrary::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [name, t] : textures_) out.push_back(name);
  return out;
}

std::shared_ptr<Texture> builtin_texture(std::string_view name) { return TextureLibrary::shared().find(name); }

}  // namespace engine
