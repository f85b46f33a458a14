// The look of a level's surroundings: the asphalt's tint, the light of the sun and the
// sky, and which pieces line its lanes. Generated levels change theme by range of level
// numbers (see docs/levels.md); a level file may name one ("theme": "harbour").
#pragma once

#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace content {

enum class Theme { Lot, Street, Harbour, NightLot, Depot };

struct ThemeLook {
  const char* name;           // in files: "lot", "street", "harbour", "night", "depot"
  engine::Vec3 asphalt;       // tint of the lot's surface (asphalt, or concrete at the depot and the harbour)
  engine::Vec3 sun_color;
  float sun_intensity;
  engine::Vec3 ambient;
  engine::Vec4 sky;           // the cameras' clear colour (and the fog's)
};

const ThemeLook& theme_look(Theme theme);
std::optional<Theme> theme_named(std::string_view name);

// On the level's root: on the first frame gives the scene's sun and every camera the
// theme's light and sky.
class LevelLighting : public engine::Component {
 public:
  Theme theme = Theme::Lot;
  void on_start() override;
};

}  // namespace content
