#include "vehicle/CameraRig.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "vehicle/CarController.h"

namespace engine {
namespace {

constexpr float kDefaultHalfFov = 27.5f;  // half the camera's default vertical view
// Below this share of a unit vector the car points nearly straight up or down: its heading is meaningless.
constexpr float kMinFlatForward = 0.2f;
// Backwards speed (m/s) above which a plain followed object counts as reversing.
constexpr float kReverseSpeed = 0.3f;

Vec3 heading_direction(float degrees) {
  float r = glm::radians(degrees);
  return Vec3(std::sin(r), 0.0f, std::cos(r));
}

float smoothing(float rate, float dt) { return 1.0f - std::exp(-std::max(0.0f, rate) * dt); }

}  // namespace

SceneObject* CameraRig::followed() const {
  if (CarController* c = car.get()) return &c->object();
  return target.get();
}

bool CameraRig::reversing(SceneObject& t, float dt) const {
  if (CarController* c = car.get()) return c->direction() < 0;
  Vec3 f = t.transform().forward();
  float forward_speed = glm::dot(t.transform().position() - last_target_position_, Vec3(f.x, 0.0f, f.z)) / dt;
  return forward_speed < -kReverseSpeed;
}

Vec3 CameraRig::look_point(SceneObject& t) const {
  return t.transform().position() + heading_direction(heading_) * look_ahead;
}

float CameraRig::view_half_angle_degrees() const {
  // The camera sits on the first child of the pivot, the rig's first child.
  const SceneObject& self = object();
  const Camera* cam = nullptr;
  if (self.child_count() > 0 && self.child(0).child_count() > 0) cam = self.child(0).child(0).get_component<Camera>();
  if (!cam) cam = self.get_component_in_children<Camera>();
  return cam ? 0.5f * cam->fov_degrees : kDefaultHalfFov;
}

Vec3 CameraRig::fit_view(SceneObject& t, Vec3 position, Vec3 look) const {
  float half = std::max(5.0f, view_half_angle_degrees() - view_margin_degrees);
  float cos_half = std::cos(glm::radians(half));
  std::array<Vec3, 8> corners;
  for (size_t i = 0; i < corners.size(); ++i) {
    Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corners[i] = t.transform().transform_point(car_center + sign * car_half_extents);
  }
  auto fits = [&](Vec3 p) {
    Vec3 view = look - p;
    float len = glm::length(view);
    if (len < 1e-3f) return false;
    view /= len;
    for (const Vec3& c : corners) {
      Vec3 v = c - p;
      float l = glm::length(v);
      if (l < 1e-3f || glm::dot(view, v / l) < cos_half) return false;
    }
    return true;
  };
  if (fits(position)) return position;

  Vec3 out = position - look;
  float near = glm::length(out);
  if (near < 1e-3f) {
    out = -heading_direction(heading_) * distance + Vec3(0.0f, height, 0.0f);
    near = 0.0f;
  }
  out = glm::normalize(out);
  // Backing away along the line of sight shrinks the car in view; find the nearest place where it fits.
  float far = std::max(near, 1.0f) * 2.0f;
  for (int i = 0; i < 4 && !fits(look + out * far); ++i) far *= 2.0f;
  for (int i = 0; i < 12; ++i) {
    float mid = 0.5f * (near + far);
    (fits(look + out * mid) ? far : near) = mid;
  }
  return look + out * far;
}

void CameraRig::snap() {
  SceneObject* t = followed();
  if (!t) return;
  Vec3 f = t->transform().forward();
  if (std::hypot(f.x, f.z) > kMinFlatForward) heading_ = glm::degrees(std::atan2(f.x, f.z));
  Vec3 car_pos = t->transform().position();
  Vec3 look = look_point(*t);
  Vec3 pos = fit_view(*t, car_pos - heading_direction(heading_) * distance + Vec3(0.0f, height, 0.0f), look);
  transform().set_position_and_rotation(pos, look_rotation(look - pos));
  last_followed_ = t->ref();
  last_target_position_ = car_pos;
}

void CameraRig::on_late_update() {
  if (!rig_enabled) return;
  SceneObject* t = followed();
  if (!t) return;
  if (last_followed_.get() != t) {
    snap();  // a new car (or the first frame): no swoop across the level
    return;
  }
  float dt = engine().time().delta();
  if (dt <= 0.0f) return;  // paused

  Vec3 f = t->transform().forward();
  if (std::hypot(f.x, f.z) > kMinFlatForward) {
    // Follows the facing, never the motion, so reversing keeps the camera behind; gentler while reversing.
    float facing = glm::degrees(std::atan2(f.x, f.z));
    float rate = reversing(*t, dt) ? reverse_heading_rate : follow_rate;
    heading_ = delta_angle(0.0f, heading_ + delta_angle(heading_, facing) * smoothing(rate, dt));
  }

  Vec3 car_pos = t->transform().position();
  Vec3 goal = car_pos - heading_direction(heading_) * distance + Vec3(0.0f, height, 0.0f);
  Vec3 pos = transform().position();
  pos += (goal - pos) * smoothing(follow_rate, dt);
  Vec3 look = look_point(*t);
  pos = fit_view(*t, pos, look);
  transform().set_position_and_rotation(pos, look_rotation(look - pos));
  last_target_position_ = car_pos;
}

}  // namespace engine
