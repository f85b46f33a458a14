// A material: a colour, named textures and named keywords ("_EMISSION" turns the
// emission on). Renderers share materials until one asks for its own instance.
//
// Texture slots: "_MainTex" (albedo, sRGB, multiplied with `color`), "_EmissionMap"
// (sRGB, times `emission_color` while "_EMISSION" is on), "_DetailNormal" (a tangent-space
// normal map, RGB = XYZ * 0.5 + 0.5, tiled by the mesh's uv; a renderer may drop it on
// cheap presets). Surface numbers are the only inputs content gives the lighting: the
// renderer decides how each preset spends them.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/graphics/Texture.h"

namespace engine {

// Lit: opaque (or alpha-blended when `color.w` < 1 or the main texture has see-through
// pixels). Unlit: its colour as is. Additive: adds light (flares, pools of light).
// Glass: lit, blended, mostly reflection of the sky, `color.w` its opacity (car windows).
enum class Shading { Lit, Unlit, Additive, Glass };

class Material {
 public:
  std::string name;
  Vec4 color{1.0f};
  Vec3 emission_color{1.0f};  // multiplied with the emission map while "_EMISSION" is on
  Shading shading = Shading::Lit;
  float smoothness = 0.3f;  // 0 matte .. 1 mirror: the highlight's tightness and the sky reflection's share
  float metallic = 0.0f;    // 0 dielectric .. 1 metal (rims, chrome): tints the reflection with the colour
  float clearcoat = 0.0f;   // 0..1: a second glossy layer over the base (car paint)

  void enable_keyword(std::string_view k) {
    if (!is_keyword_enabled(k)) keywords_.emplace_back(k);
  }
  void disable_keyword(std::string_view k) {
    std::erase_if(keywords_, [&](const std::string& s) { return s == k; });
  }
  bool is_keyword_enabled(std::string_view k) const {
    return std::any_of(keywords_.begin(), keywords_.end(), [&](const std::string& s) { return s == k; });
  }
  void set_texture(std::string_view slot, std::shared_ptr<Texture> t) { textures_[std::string(slot)] = std::move(t); }
  // The texture in that slot, or null.
  std::shared_ptr<Texture> texture(std::string_view slot) const {
    auto it = textures_.find(slot);
    return it == textures_.end() ? nullptr : it->second;
  }
  const std::vector<std::string>& keywords() const { return keywords_; }

 private:
  std::vector<std::string> keywords_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace engine
