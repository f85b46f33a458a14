// The few pictures the world needs, generated in memory (no image files): asphalt
// grain, red-and-white hatching, yellow-and-black hazard stripes, water, and flat
// emission maps for the light bar. Each is made once per process and shared; the
// stripe patterns are sized to their surface so stripes keep their width in metres.
// All but the flat ones are painted when the renderer first draws them (Texture::paint).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/graphics/Texture.h"

namespace content {

// Whether pictures are made at all (default yes). A headless run draws nothing, so it turns
// them off: every function below but flat_texture then returns null and materials keep
// their plain colours.
void set_pictures_wanted(bool wanted);
bool pictures_wanted();
// The picture cached under `key`, made by `make` the first time (other painters: CarPaint.h).
std::shared_ptr<engine::Texture> cached_picture(const std::string& key,
                                                const std::function<std::shared_ptr<engine::Texture>()>& make);

// Grey asphalt grain, repeating every kAsphaltTile metres.
inline constexpr float kAsphaltTile = 6.0f;
std::shared_ptr<engine::Texture> asphalt_texture();
// Diagonal red and white stripes about 0.5 m wide over a surface of `size_m` (width, length) metres.
std::shared_ptr<engine::Texture> hatch_texture(engine::Vec2 size_m);
// Diagonal yellow and black stripes about 0.25 m wide over a surface of `size_m` metres.
std::shared_ptr<engine::Texture> hazard_texture(engine::Vec2 size_m);
// Yellow and black bands 0.5 m long down the picture's rows, for a speed bump `length_m` long
// (its mesh runs the rows along its length).
std::shared_ptr<engine::Texture> bump_texture(float length_m);
// Blue water with soft ripples.
std::shared_ptr<engine::Texture> water_texture();
// The warm pool of light a lamp post casts on the ground, for an additive plane kLightPoolSize
// metres (width, depth) whose back edge (the picture's first rows) is behind the pole and whose
// brightest point lies under the lamp, kLightPoolCentre metres in front of that edge.
inline constexpr engine::Vec2 kLightPoolSize{7.0f, 5.5f};
inline constexpr float kLightPoolCentre = 1.8f;
std::shared_ptr<engine::Texture> light_pool_texture();
// A painted concrete lot surface (depot, harbour): kLotSlabs by kLotSlabs slabs of kLotSlab
// metres with saw-cut joints, each slab its own tone, some with an oil stain; it tiles every
// kLotSlabs * kLotSlab metres.
inline constexpr float kLotSlab = 4.0f;
inline constexpr int kLotSlabs = 4;
std::shared_ptr<engine::Texture> lot_concrete_texture();
// The world round the lot (tiled by the props' uv in metres, see LevelSurroundings.h):
// a wall with one window of a 3 m storey (white wall, tinted by its material), the same cell's
// window glow for night lots (lit or dark by a hash of nothing but the pixel row, so neighbours
// differ), grass, concrete slabs with joints, a container's corrugated side.
std::shared_ptr<engine::Texture> facade_texture();
std::shared_ptr<engine::Texture> window_glow_texture();
std::shared_ptr<engine::Texture> grass_texture();
std::shared_ptr<engine::Texture> concrete_texture();
std::shared_ptr<engine::Texture> corrugated_texture();
// A small flat picture of one colour (light-bar emission maps), named `name`.
std::shared_ptr<engine::Texture> flat_texture(const char* name, engine::Vec4 color);

}  // namespace content
