// The way to the bay: while the level's "Bay" is outside the camera's view, an arrow badge
// sits at the screen's edge in its direction, its arrow pointing out over that edge; while it
// lies under the HUD's top row the badge sits just below it, pointing up; once the bay is in
// plain view it hides. While the bay lies ahead but
// behind obstacles (lines of sight from the camera to its middle and corners blocked), its
// outline is drawn on the HUD over whatever hides it.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
class SceneObject;
class UiOutline;
}  // namespace engine

namespace game {

class BayGuide : public engine::Component {
 public:
  // Canvas units kept between the badge and the screen's edge.
  static constexpr float kEdgeMargin = 90.0f;
  // Canvas units from the top that the HUD's top row covers.
  static constexpr float kHudBand = 160.0f;

  engine::Ref<engine::Camera> view;
  // The badge (its rectangle is moved) and its arrows, one shown at a time.
  engine::Ref<engine::SceneObject> badge;
  engine::Ref<engine::SceneObject> left_arrow;
  engine::Ref<engine::SceneObject> right_arrow;
  engine::Ref<engine::SceneObject> up_arrow;
  engine::Ref<engine::SceneObject> down_arrow;
  // The bay's outline, drawn while obstacles hide the bay.
  engine::Ref<engine::UiOutline> outline;

  // Height above the floor (metres) of the points the lines of sight go to: clear of the painted
  // floor, low enough that a parked car or a wall in front hides them.
  static constexpr float kSightHeight = 0.3f;
  // Of the bay's five sight points (middle and corners), how many blocked lines make it hidden.
  static constexpr int kHiddenPoints = 2;

  void on_update() override;

  // The way the badge's arrow points on the screen.
  enum class Arrow { Left, Right, Up, Down };
  struct Badge {
    engine::Vec2 at;
    Arrow arrow;
  };
  // Where the badge goes and which way it points for a bay at `local` in the camera's axes
  // (x right, y up, z ahead) on a canvas of `canvas` units with a vertical field of view of
  // `fov_degrees`; nullopt while the bay is in plain view.
  static std::optional<Badge> badge_for(engine::Vec3 local, engine::Vec2 canvas, float fov_degrees);
  // The canvas point of `local` (camera axes as above); nullopt for a point not ahead of the camera.
  static std::optional<engine::Vec2> project(engine::Vec3 local, engine::Vec2 canvas, float fov_degrees);

  const engine::FieldTable* fields() const override;

 private:
  void show_outline(const engine::Camera& cam, engine::Vec2 canvas);
  engine::Ref<engine::SceneObject> bay_;
  // The bay's floor half-extents (metres), from its painted floor.
  engine::Vec2 half_size_{0.0f};
};

}  // namespace game
