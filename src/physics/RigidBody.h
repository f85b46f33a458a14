// A rigid body: the object it sits on moves under physics, carrying the colliders on
// it and its descendants. Kinematic bodies stand where they are put.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  float mass = 1.0f;  // kg, > 0
  float linear_damping = 0.0f;
  float angular_damping = 0.05f;
  bool use_gravity = true;

  // Kinematic: the body stops at once and stands where it is (or where it is placed) until switched back.
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool k);
  // Velocity of the body's origin, m/s, world.
  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;  // rad/s, world
  void set_angular_velocity(Vec3 w);
  // Centre of mass, local metres from the object's origin.
  Vec3 center_of_mass() const { return center_of_mass_; }
  void set_center_of_mass(Vec3 c);
  // Applies a force (N) at the centre of mass for this physics step / an impulse (N s) now.
  void add_force(Vec3 force);
  void add_impulse(Vec3 impulse);
  // Moves the body (and its object) at once, with no sweep; velocities are kept.
  void teleport(Vec3 position, Quat rotation);

  // Car chassis bodies sit in their own collision group, which wheel rays skip.
  bool is_vehicle_chassis() const { return vehicle_chassis_; }
  void set_vehicle_chassis(bool chassis);
  // True while the body is simulated in a physics world.
  bool in_world() const;

  // The physics back end's data for this body, opaque here (see PhysicsInternal.h).
  struct Impl;

  void on_enable() override;
  void on_disable() override;

 private:
  friend struct PhysicsBackEnd;
  std::unique_ptr<Impl> impl_;
  bool kinematic_ = false;
  bool vehicle_chassis_ = false;
  Vec3 center_of_mass_{0.0f};
};

// Checks a body's fields (mass > 0, damping 0..1, finite); on failure `why` names the field.
bool validate_rigid_body(const RigidBody& body, std::string& why);

}  // namespace engine
