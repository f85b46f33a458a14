// The way to the bay: while the level's "Bay" is outside the camera's view, an arrow badge
// sits at the screen's edge in its direction; while it lies under the HUD's top row the badge
// marks it just below; once the bay is in plain view it hides.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace game {

class BayGuide : public engine::Component {
 public:
  // Canvas units kept between the badge and the screen's edge.
  static constexpr float kEdgeMargin = 90.0f;
  // Canvas units from the top that the HUD's top row covers.
  static constexpr float kHudBand = 160.0f;

  engine::Ref<engine::Camera> view;
  // The badge (its rectangle is moved) and its left and right arrows.
  engine::Ref<engine::SceneObject> badge;
  engine::Ref<engine::SceneObject> left_arrow;
  engine::Ref<engine::SceneObject> right_arrow;

  void on_update() override;

  // Where the badge goes for a bay at `local` in the camera's axes (x right, y up, z ahead) on a
  // canvas of `canvas` units with a vertical field of view of `fov_degrees`; nullopt while in view.
  static std::optional<engine::Vec2> edge_point(engine::Vec3 local, engine::Vec2 canvas, float fov_degrees);

  const engine::FieldTable* fields() const override;

 private:
  engine::Ref<engine::SceneObject> bay_;
};

}  // namespace game
