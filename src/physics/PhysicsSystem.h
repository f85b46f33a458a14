// The physics back end on Bullet: one world per loaded scene, stepped at the engine's
// fixed step. Contacts are collected during the world step and dispatched after it:
// trigger entered/left and collision entered/left, to the components of both sides
// (and, for colliders on children, of the rigid body's object).
//
// Each step, in order: enabled colliders and bodies join the world; kinematic bodies,
// bodies teleported and bodies whose object was moved by code take their object's
// transform; the world steps once by dt; dynamic bodies write their object's world
// position and rotation; then events go out: trigger left, collision left, trigger
// entered, collision entered. A pair is in touch while some contact point lies within
// 1 cm (entered) and stays so until none is within 4 cm (left). Collision contacts carry
// the points on the other side's surface with normals towards the receiver, and the
// receiver's velocity minus the other's before the step. Add the system before loading
// the first scene; one world exists per loaded scene.
#pragma once

#include <memory>

#include "engine/Math.h"
#include "engine/System.h"

namespace engine {

class Engine;

class PhysicsSystem : public System {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  void physics_step(float dt) override;
  void scene_unloading(Scene& scene) override;
  void scene_loaded(Scene& scene) override;

  // Brings colliders and bodies enabled since the last step into the world now (steps do it themselves).
  void flush_pending();
  // Rigid bodies and standalone colliders in the current world (0 without one).
  int body_count() const;
  int static_count() const;
  int trigger_count() const;
  // True when static level geometry or a rigid body lies on the segment from `from` to `to`;
  // triggers and car chassis (the player's car) never block. False without a world.
  bool line_blocked(Vec3 from, Vec3 to) const;

  // The back end's data, opaque here (see PhysicsInternal.h).
  struct Impl;

 private:
  friend struct PhysicsBackEnd;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
