#include "content/LevelTheme.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "game/play/VehicleBody.h"
#include "vehicle/CarParts.h"

namespace content {

namespace {

using engine::Vec3;
using engine::Vec4;

// Daylight for every theme but the night lot, which keeps enough moonlight
// that the bay, the cones and the zones still read at a glance.
const ThemeLook kLooks[] = {
    {"lot", Vec3(1.0f), Vec3(1.0f, 0.97f, 0.9f), 1.0f, Vec3(0.45f, 0.5f, 0.58f), Vec4(0.55f, 0.75f, 0.95f, 1.0f)},
    {"street", Vec3(0.86f, 0.86f, 0.9f), Vec3(1.0f, 0.95f, 0.86f), 1.0f, Vec3(0.46f, 0.5f, 0.56f),
     Vec4(0.62f, 0.78f, 0.93f, 1.0f)},
    {"harbour", Vec3(0.92f, 0.9f, 0.84f), Vec3(1.0f, 0.96f, 0.88f), 1.05f, Vec3(0.46f, 0.52f, 0.6f),
     Vec4(0.6f, 0.8f, 0.96f, 1.0f)},
    {"night", Vec3(0.7f, 0.72f, 0.8f), Vec3(0.62f, 0.7f, 0.95f), 0.55f, Vec3(0.3f, 0.33f, 0.45f),
     Vec4(0.07f, 0.1f, 0.2f, 1.0f)},
    {"depot", Vec3(0.94f, 0.92f, 0.9f), Vec3(1.0f, 0.9f, 0.78f), 1.0f, Vec3(0.48f, 0.47f, 0.5f),
     Vec4(0.86f, 0.8f, 0.72f, 1.0f)},
};

}  // namespace

// The enum's value is the row number, so kLooks must keep the order of Theme: NightLot is 3 and
// finds "night".
const ThemeLook& theme_look(Theme theme) { return kLooks[static_cast<int>(theme)]; }

std::optional<Theme> theme_named(std::string_view name) {
  // The bound is the number of rows in kLooks; with a sixth row it must grow, or that name is
  // never found.
  for (int i = 0; i < 5; ++i)
    if (name == kLooks[i].name) return static_cast<Theme>(i);
  return std::nullopt;
}

void LevelLighting::on_start() {
  const ThemeLook& look = theme_look(theme);
  std::vector<engine::Light*> lights;
  std::vector<engine::Camera*> cameras;
  engine().for_each_root([&](engine::SceneObject& root) {
    root.get_components_in_children(lights);
    root.get_components_in_children(cameras, true);
  });
  for (auto* l : lights) {
    l->color = look.sun_color;
    l->intensity = look.sun_intensity;
    l->ambient = look.ambient;
  }
  for (auto* c : cameras) c->clear_color = look.sky;
  // At night the cars' headlights light the lot ahead and their tail lamps glow.
  if (theme != Theme::NightLot) return;
  std::vector<game::VehicleBody*> cars;
  engine().for_each_root([&](engine::SceneObject& root) { root.get_components_in_children(cars, true); });
  for (auto* car : cars) {
    car->tail_lamp_glow = 0.35f;
    if (auto* lights = car->object().find_descendant(engine::car_parts::kHeadLights)) lights->set_active(true);
  }
}

}  // namespace content
