// The physics back end on Bullet: one world per loaded scene, stepped at the engine's
// fixed step. Contacts are collected during the world step and dispatched after it:
// trigger entered/left and collision entered/left, to the components of both sides
// (and, for colliders on children, of the rigid body's object).
#pragma once

#include <memory>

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

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
