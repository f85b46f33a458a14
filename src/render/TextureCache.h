// GPU copies of engine textures, uploaded on first use and again whenever the
// texture's version changes. A texture without pixels whose name is a built-in
// picture ("asphalt", "icon_home", ...) draws as that picture, so content code can
// name textures without linking the renderer. A texture that can paint itself
// (Texture::paint) is painted for its upload and its pixels are dropped after it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/graphics/Texture.h"

namespace engine {

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture of `texture` (the white one for null or unusable textures). Needs the context.
  uint32_t get(const std::shared_ptr<Texture>& texture);
  // True when some pixel of the texture is partly transparent (after get).
  bool translucent(const Texture* texture) const;
  // A 1x1 white texture.
  uint32_t white();
  // Textures uploaded since start-up (re-uploads included).
  int uploads() const { return uploads_; }
  // Anisotropic filtering of every texture from now on (1: off), capped by the driver's maximum.
  void set_anisotropy(float level);
  float anisotropy() const { return anisotropy_; }
  // Deletes the GPU copies of textures that no longer exist.
  void prune();
  void clear();

 private:
  struct Entry {
    std::weak_ptr<Texture> owner;
    uint32_t id = 0;
    uint64_t version = 0;
    bool translucent = false;
  };
  void upload(Entry& e, Texture& t);
  void apply_anisotropy(uint32_t id) const;
  std::unordered_map<const Texture*, Entry> entries_;
  std::unordered_set<const Texture*> warned_;
  uint32_t white_ = 0;
  int uploads_ = 0;
  float anisotropy_ = 1.0f;
};

}  // namespace engine
