#include "game/play/LossCause.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "game/play/Obstacle.h"
#include "physics/Collider.h"

namespace game {
namespace {

// Beyond this share of both half extents a touch is at a corner.
constexpr float kCornerShare = 0.75f;

std::string with_article(const std::string& kind) {
  const bool vowel = !kind.empty() && std::string("aeiou").find(kind.front()) != std::string::npos;
  return (vowel ? "an " : "a ") + kind;
}

}  // namespace

std::string touched_kind(engine::SceneObject* other) {
  const Obstacle* obstacle = Obstacle::of(other);
  return obstacle && !obstacle->kind.empty() ? obstacle->kind : "obstacle";
}

std::string car_part_at(engine::Vec3 local, engine::Vec2 half_footprint) {
  const float across = std::abs(local.x) / std::max(half_footprint.x, 0.01f);
  const float along = std::abs(local.z) / std::max(half_footprint.y, 0.01f);
  const char* end = local.z >= 0.0f ? "front" : "rear";
  const char* side = local.x >= 0.0f ? "right" : "left";
  if (across > kCornerShare && along > kCornerShare) return std::string(end) + " " + side + " corner";
  if (along >= across) return std::string(end) + " bumper";
  return std::string(side) + " side";
}

engine::Vec3 nearest_point_of(const engine::SceneObject& zone, engine::Vec3 from) {
  const auto* box = zone.get_component<engine::BoxCollider>();
  if (!box) return from;
  const engine::Transform& t = zone.transform();
  const engine::Vec3 half = box->size * 0.5f;
  const engine::Vec3 local = glm::clamp(t.inverse_transform_point(from) - box->center, -half, half);
  return t.transform_point(local + box->center);
}

std::string loss_sentence(const LossCause& cause) {
  if (cause.kind == "lot's edge") return "You drove off the lot's edge.";
  const std::string with = cause.part.empty() ? std::string() : " with the " + cause.part;
  if (cause.drove_in) {
    const std::string what = cause.kind == "water" ? "the water" : with_article(cause.kind);
    return "You drove into " + what + with + ".";
  }
  return "You touched " + with_article(cause.kind) + with + ".";
}

}  // namespace game
