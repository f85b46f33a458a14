/*
 * Checks a collider's fields, turns them into a Bullet shape, and signs the collider in and out of
 * the physics system. Shape building runs the checks first and yields null with a logged reason
 * when one fails, so the size arithmetic after them can rely on finite, positive values. Each
 * collider owns a back-end record, and that record's system pointer decides whether there is
 * anything to withdraw on disable or destruction.
 */
#include "physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "physics/PhysicsInternal.h"

namespace engine {
namespace {

// Used twice in make_shape, to pull hull points in and as the Bullet margin; both must use the
// same value or the hull no longer fits its points.
constexpr float kHullMargin = 0.01f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

const char* class_name(ColliderShape s) {
  switch (s) {
    case ColliderShape::Box: return "BoxCollider";
    case ColliderShape::Sphere: return "SphereCollider";
    case ColliderShape::Capsule: return "CapsuleCollider";
    case ColliderShape::Cylinder: return "CylinderCollider";
    case ColliderShape::ConvexHull: return "ConvexHullCollider";
  }
  return "Collider";
}

// Fails with "<Class>.<field> must be > 0, got <v>" unless v is a finite positive number.
bool positive(const Collider& c, const char* field, float v, std::string& why) {
  if (std::isfinite(v) && v > 0.0f) return true;
  why = std::string(class_name(c.shape())) + "." + field + " must be > 0, got " + number(v);
  return false;
}

// True when the points span a volume (not all on one plane).
bool spans_volume(const std::vector<Vec3>& p) {
  // Needs at least one point; validate_collider has already insisted on four.
  const Vec3 a = p[0];
  // Index 0 can stand for "none found" because the searches start at 1.
  size_t bi = 0;
  for (size_t i = 1; i < p.size(); ++i)
    if (glm::length(p[i] - a) > 1e-4f) {
      bi = i;
      break;
    }
  if (bi == 0) return false;
  const Vec3 ab = p[bi] - a;
  // The cross product has zero length when a point lies on the line through a and b, so this looks
  // for a third point that forms a real triangle.
  size_t ci = 0;
  for (size_t i = 1; i < p.size(); ++i)
    if (glm::length(glm::cross(ab, p[i] - a)) > 1e-6f) {
      ci = i;
      break;
    }
  if (ci == 0) return false;
  const Vec3 n = glm::cross(ab, p[ci] - a);
  // The dot product is six times the signed volume of the tetrahedron a, b, c, q. For (0,0,0),
  // (1,0,0), (0,1,0) the normal is (0,0,1), so a fourth point at (0,0,1) gives 1 and passes, while
  // (1,1,0) gives 0.
  for (const Vec3& q : p)
    if (std::abs(glm::dot(n, q - a)) > 1e-7f) return true;
  return false;
}

// Bullet keeps box and cylinder margins inside the shape; small shapes need a smaller one.
void fit_margin(btConvexInternalShape& s, float smallest_half_extent) {
  // A half extent of 0.5 gives min(0.04, 0.1) = 0.04; one of 0.05 gives 0.01. The cap takes over
  // from 0.2 upwards.
  s.setMargin(std::min(0.04f, 0.2f * smallest_half_extent));
}

}  // namespace

// Stops at the first bad field and writes `why` only then; on success it is left as it was.
bool validate_collider(const Collider& c, std::string& why) {
  const std::string cls = class_name(c.shape());
  if (!finite(c.center)) {
    why = cls + ".center must be finite";
    return false;
  }
  if (!std::isfinite(c.friction) || c.friction < 0.0f) {
    why = cls + ".friction must be >= 0, got " + number(c.friction);
    return false;
  }
  if (!std::isfinite(c.restitution) || c.restitution < 0.0f || c.restitution > 1.0f) {
    why = cls + ".restitution must be within 0..1, got " + number(c.restitution);
    return false;
  }
  switch (c.shape()) {
    case ColliderShape::Box: {
      const auto& b = static_cast<const BoxCollider&>(c);
      return positive(c, "size.x", b.size.x, why) && positive(c, "size.y", b.size.y, why) &&
             positive(c, "size.z", b.size.z, why);
    }
    case ColliderShape::Sphere: return positive(c, "radius", static_cast<const SphereCollider&>(c).radius, why);
    case ColliderShape::Capsule: {
      const auto& k = static_cast<const CapsuleCollider&>(c);
      if (!positive(c, "radius", k.radius, why) || !positive(c, "height", k.height, why)) return false;
      // Equality is allowed: the straight part then has length zero and the capsule is a sphere.
      if (k.height < 2.0f * k.radius) {
        why = cls + ".height must be at least twice the radius (" + number(2.0f * k.radius) + "), got " +
              number(k.height);
        return false;
      }
      return true;
    }
    case ColliderShape::Cylinder: {
      const auto& y = static_cast<const CylinderCollider&>(c);
      // size.z is not checked because make_shape takes the radius from size.x alone.
      return positive(c, "size.x", y.size.x, why) && positive(c, "size.y", y.size.y, why);
    }
    case ColliderShape::ConvexHull: {
      const auto& h = static_cast<const ConvexHullCollider&>(c);
      // Must come before spans_volume, which reads the first point unconditionally.
      if (h.points.size() < 4) {
        why = cls + ".points needs at least 4 points, got " + std::to_string(h.points.size());
        return false;
      }
      for (size_t i = 0; i < h.points.size(); ++i)
        if (!finite(h.points[i])) {
          why = cls + ".points[" + std::to_string(i) + "] must be finite";
          return false;
        }
      if (!spans_volume(h.points)) {
        why = cls + ".points all lie on one plane";
        return false;
      }
      return true;
    }
  }
  return true;
}

// Null means the collider is invalid, so callers must test the result. The shape is built around
// the collider's own origin: `center` is checked but not applied here.
std::unique_ptr<btCollisionShape> make_shape(const Collider& c) {
  std::string why;
  if (!validate_collider(c, why)) {
    log("collider on \"" + c.object().name() + "\" left out of the physics world: " + why);
    return nullptr;
  }
  switch (c.shape()) {
    case ColliderShape::Box: {
      // Bullet boxes are given as half extents, while BoxCollider.size is the full size.
      const Vec3 h = static_cast<const BoxCollider&>(c).size * 0.5f;
      auto s = std::make_unique<btBoxShape>(to_bt(h));
      fit_margin(*s, std::min({h.x, h.y, h.z}));
      return s;
    }
    case ColliderShape::Sphere: return std::make_unique<btSphereShape>(static_cast<const SphereCollider&>(c).radius);
    case ColliderShape::Capsule: {
      const auto& k = static_cast<const CapsuleCollider&>(c);
      // Bullet wants the distance between the cap centres, not the total height: the defaults 2.0
      // and 0.5 give 2.0 - 1.0 = 1.0. The height check keeps this from going negative.
      return std::make_unique<btCapsuleShape>(k.radius, k.height - 2.0f * k.radius);
    }
    case ColliderShape::Cylinder: {
      const Vec3 s = static_cast<const CylinderCollider&>(c).size;
      const float r = s.x * 0.5f, hh = s.y * 0.5f;
      auto shape = std::make_unique<btCylinderShape>(btVector3(r, hh, r));
      fit_margin(*shape, std::min(r, hh));
      return shape;
    }
    case ColliderShape::ConvexHull: {
      const auto& h = static_cast<const ConvexHullCollider&>(c);
      // Bullet grows a hull by its margin: pull the points in by as much so it matches the drawn shape.
      Vec3 centre(0.0f);
      for (const Vec3& p : h.points) centre += p;
      centre /= static_cast<float>(h.points.size());
      auto shape = std::make_unique<btConvexHullShape>();
      for (const Vec3& p : h.points) {
        const Vec3 d = p - centre;
        const float len = glm::length(d);
        // Moves each point 0.01 towards the average of all points: at a distance of 1 the factor
        // is 0.99. Points within 0.02 of the centre stay put, since the same move would squash
        // them together or divide by a length near zero.
        const Vec3 q = len > 2.0f * kHullMargin ? centre + d * (1.0f - kHullMargin / len) : p;
        shape->addPoint(to_bt(q), false);
      }
      // The points were added without refreshing the bounds, so this does it once for all of them;
      // skipping it would leave the bounds stale.
      shape->recalcLocalAabb();
      shape->setMargin(kHullMargin);
      return shape;
    }
  }
  return nullptr;
}

// The record refers back to this collider, and its id becomes half of the key by which
// ContactTracker recognises a pair.
Collider::Collider() : Component(DataOnly{}), impl_(std::make_unique<Impl>(*this)) { impl_->id = next_physics_id(); }

// Covers a collider destroyed while still registered; impl_ is still alive here because members
// are destroyed after this body.
Collider::~Collider() {
  if (impl_->system) impl_->system->collider_disabled(*impl_);
}

void Collider::on_enable() {
  PhysicsSystem::Impl* s = physics_of(engine());
  if (!s) {
    // Shared by all colliders, so the message appears once per run and not once per collider.
    static bool told = false;
    if (!told) log("a collider was enabled but the engine has no PhysicsSystem; add it before loading scenes");
    told = true;
    return;
  }
  s->collider_enabled(*impl_);
}

void Collider::on_disable() {
  if (impl_->system) impl_->system->collider_disabled(*impl_);
}

}  // namespace engine
