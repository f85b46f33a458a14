#include "vehicle/CarController.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "physics/PhysicsInternal.h"
#include "physics/RigidBody.h"
#include "vehicle/ControlMode.h"
#include "vehicle/WheelCollider.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kStandstillKmh = 1.0f;     // below this the brake pedal engages reverse
constexpr float kRollingBackKmh = 0.5f;    // rolling backwards in forward gear counts as reversing
constexpr float kLimiterBandKmh = 2.5f;    // the motor fades out over this band below top speed
constexpr float kHoldKmh = 1.5f;           // below this with no pedal the brakes hold the car
constexpr float kCoastBrake = 0.04f;       // share of brake_force rolling resistance, engine running
constexpr float kEngineOffBrake = 0.12f;   // share of brake_force rolling brake, engine off
constexpr float kRollInfluence = 0.05f;    // keeps the tyres' side forces from rolling the car
constexpr float kFlipUp = 0.3f;
constexpr float kFlipSeconds = 1.0f;
constexpr float kFallMetres = 30.0f;

// Wheel rays hit static geometry and other bodies only: never triggers, never car chassis.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  explicit WheelRaycaster(btDynamicsWorld& world) : world_(world) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    hit.m_collisionFilterGroup = physics_group::kWheelRay;
    hit.m_collisionFilterMask = physics_group::mask_for(physics_group::kWheelRay);
    // Bullet's default ray cast against boxes is off by millimetres on large ones; the car would float.
    hit.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_.rayTest(from, to, hit);
    if (!hit.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(hit.m_collisionObject);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = hit.m_hitPointWorld;
    result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
    result.m_distFraction = hit.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  btDynamicsWorld& world_;
};

// The wheel's pose in the car's frame, from the local placements between them (scale ignored).
Vec3 position_in(const SceneObject& o, const SceneObject& car) {
  Vec3 p(0.0f);
  for (const SceneObject* x = &o; x && x != &car; x = x->parent())
    p = x->transform().local_position() + x->transform().local_rotation() * p;
  return p;
}

}  // namespace

struct CarController::Impl : PhysicsAction {
  class Vehicle : public btRaycastVehicle {
   public:
    Vehicle(const btVehicleTuning& t, btRigidBody* chassis, btVehicleRaycaster* r, Impl& owner)
        : btRaycastVehicle(t, chassis, r), owner_(owner) {}
    void updateAction(btCollisionWorld* world, btScalar step) override {
      btRigidBody* chassis = getRigidBody();
      // A frozen (kinematic) chassis has no mass to carry; one out of the world has no ground.
      if (!chassis->getBroadphaseHandle() || chassis->isStaticOrKinematicObject()) return;
      btRaycastVehicle::updateAction(world, step);
      owner_.fill_wheel_poses(step);
      owner_.poses_fresh = true;
    }

   private:
    Impl& owner_;
  };

  explicit Impl(CarController& c) : owner(c) {}
  ~Impl() override { detach(); }

  btActionInterface* action() override { return vehicle.get(); }
  void world_gone() override {
    system = nullptr;
    vehicle.reset();
    raycaster.reset();
  }

  void detach() {
    if (system && vehicle) system->remove_action(*this);
    world_gone();
  }

  bool ensure_vehicle();
  void place_wheels();
  void fill_wheel_poses(float step);
  void place_visual_wheels();
  void drive(float dt);
  // The outer front wheel's lock for an inner lock (Ackermann), kept while the steering holds still.
  float outer_lock(float inner);
  float last_inner = 0.0f, last_outer = 0.0f;
  // Each wheel's camber as last turned into a rotation (degrees, signed by side).
  std::array<float, 4> camber_degrees{0.0f, 0.0f, 0.0f, 0.0f};
  std::array<Quat, 4> camber_turn{Quat(1, 0, 0, 0), Quat(1, 0, 0, 0), Quat(1, 0, 0, 0), Quat(1, 0, 0, 0)};

  // The rigid body on the car's object: it lives exactly as long as this component's object.
  RigidBody* body() {
    if (!rigid_body) rigid_body = owner.object().get_component<RigidBody>();
    return rigid_body;
  }

  CarController& owner;
  RigidBody* rigid_body = nullptr;
  PhysicsSystem::Impl* system = nullptr;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<Vehicle> vehicle;
  std::array<int, 4> slot{-1, -1, -1, -1};  // vehicle wheel index of each WheelIndex
  std::array<Vec3, 4> wheel_local{};        // wheel centres in the car's frame
  std::array<bool, 4> left{true, false, true, false};
  bool prepared = false;
  bool poses_fresh = false;  // the last step filled the wheel poses
  Vec3 com{0.0f};
  float wheelbase = 2.6f, track = 1.6f;
  int gear = 1;
  float flip_timer = 0.0f;
  float start_y = 0.0f;
};

CarController::CarController() : impl_(std::make_unique<Impl>(*this)) {}

CarController::~CarController() = default;

void CarController::start_engine() {
  if (engine_running_) return;
  engine_running_ = true;
  if (AudioSource* s = engine_sound.get()) {
    s->loop = true;
    if (!s->is_playing()) s->play();
  }
}

void CarController::toggle_engine() {
  if (!engine_running_) {
    start_engine();
    return;
  }
  engine_running_ = false;
  if (AudioSource* s = engine_sound.get()) s->stop();
}

float CarController::speed_kmh() const {
  const RigidBody* rb = impl_->body();
  if (!rb) return 0.0f;
  return glm::dot(rb->velocity(), transform().forward()) * 3.6f;
}

void CarController::clear_flipped() {
  flipped_ = false;
  impl_->flip_timer = 0.0f;
  impl_->start_y = transform().position().y;
  if (RigidBody* rb = impl_->body()) rb->set_kinematic(false);
}

void CarController::on_start() {
  impl_->start_y = transform().position().y;
  impl_->prepared = false;
  impl_->ensure_vehicle();
}

void CarController::on_disable() { impl_->detach(); }

void CarController::on_fixed_update() {
  if (!impl_->ensure_vehicle()) return;
  impl_->drive(engine().time().fixed_delta());
}

void CarController::on_late_update() {
  // Steps fill the poses; a frozen or teleported car's wheels follow it here.
  if (impl_->vehicle && !impl_->poses_fresh) impl_->fill_wheel_poses(0.0f);
  impl_->poses_fresh = false;
  impl_->place_visual_wheels();
  if (AudioSource* s = engine_sound.get()) s->pitch = 0.8f + std::abs(speed_kmh()) / 30.0f;
}

// Reads the wheel layout once: the wheel objects' positions in the car, which side they are on.
void CarController::Impl::place_wheels() {
  SceneObject& car = owner.object();
  bool any = false;
  for (auto& w : owner.wheel_colliders) any = any || w.get();
  if (!any) {
    // No wheels assigned: take the car's wheel colliders by quadrant (front +z, left -x).
    std::vector<WheelCollider*> found;
    car.get_components_in_children(found);
    for (WheelCollider* w : found) {
      const Vec3 p = position_in(w->object(), car);
      const int index = (p.z >= 0.0f ? 0 : 2) + (p.x < 0.0f ? 0 : 1);
      if (!owner.wheel_colliders[static_cast<size_t>(index)].get())
        owner.wheel_colliders[static_cast<size_t>(index)] = w->ref<WheelCollider>();
    }
  }
  for (size_t i = 0; i < 4; ++i) {
    WheelCollider* w = owner.wheel_colliders[i].get();
    if (!w) continue;
    wheel_local[i] = position_in(w->object(), car);
    left[i] = std::abs(wheel_local[i].x) > 1e-4f ? wheel_local[i].x < 0.0f : (i % 2 == 0);
  }
  auto mid = [&](size_t a, size_t b) { return (wheel_local[a] + wheel_local[b]) * 0.5f; };
  wheelbase = std::max(0.5f, glm::length(mid(FrontLeft, FrontRight) - mid(RearLeft, RearRight)));
  track = std::max(0.5f, glm::length(wheel_local[FrontLeft] - wheel_local[FrontRight]));
  prepared = true;
}

bool CarController::Impl::ensure_vehicle() {
  RigidBody* rb = body();
  if (!rb) {
    static bool told = false;
    if (!told) log("CarController on \"" + owner.object().name() + "\" needs a RigidBody on its object");
    told = true;
    return false;
  }
  if (!prepared) place_wheels();
  rb->set_vehicle_chassis(true);
  // The centre-of-mass object's place in the car is the body's centre of mass.
  if (SceneObject* c = owner.center_of_mass.get()) {
    const Vec3 want = position_in(*c, owner.object());
    if (want != rb->center_of_mass()) rb->set_center_of_mass(want);
  }
  const bool com_moved = rb->center_of_mass() != com;
  if (vehicle && !com_moved) return true;
  btRigidBody* chassis = bullet_body(*rb);
  PhysicsSystem::Impl* s = physics_of(owner.engine());
  if (!chassis || !s || !s->world) return false;
  if (vehicle && vehicle->getRigidBody() == chassis && com_moved) {
    // Connection points are in the centre-of-mass frame: shift them with it.
    const btVector3 shift = to_bt(rb->center_of_mass() - com);
    for (int i = 0; i < vehicle->getNumWheels(); ++i) vehicle->getWheelInfo(i).m_chassisConnectionPointCS -= shift;
    com = rb->center_of_mass();
    return true;
  }
  detach();
  com = rb->center_of_mass();
  system = s;
  raycaster = std::make_unique<WheelRaycaster>(*s->world);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle = std::make_unique<Vehicle>(tuning, chassis, raycaster.get(), *this);
  vehicle->setCoordinateSystem(0, 1, 2);
  const float mass = rb->mass > 0.0f ? rb->mass : 1.0f;
  slot.fill(-1);
  for (size_t i = 0; i < 4; ++i) {
    WheelCollider* w = owner.wheel_colliders[i].get();
    if (!w) continue;
    std::string why;
    if (!validate_wheel_collider(*w, why)) {
      log("wheel \"" + w->object().name() + "\" left off the car: " + why);
      continue;
    }
    // Hang the wheel so that under its share of the weight its centre sits where it was placed.
    const float rest = w->suspension_travel;
    const float sag = std::clamp(kGravity / (4.0f * w->suspension_stiffness), 0.0f, 0.8f * rest);
    const Vec3 hard_point = wheel_local[i] - com + Vec3(0.0f, rest - sag, 0.0f);
    btWheelInfo& info = vehicle->addWheel(to_bt(hard_point), btVector3(0, -1, 0), btVector3(-1, 0, 0), rest, w->radius,
                                          tuning, w->steers);
    info.m_suspensionStiffness = w->suspension_stiffness;
    info.m_wheelsDampingCompression = w->damping;
    info.m_wheelsDampingRelaxation = w->damping;
    info.m_frictionSlip = w->friction;
    info.m_rollInfluence = kRollInfluence;
    info.m_maxSuspensionTravelCm = rest * 100.0f;
    info.m_maxSuspensionForce = mass * kGravity * 4.0f;
    slot[i] = vehicle->getNumWheels() - 1;
  }
  vehicle->resetSuspension();
  s->add_action(*this);
  fill_wheel_poses(0.0f);
  return true;
}

void CarController::Impl::drive(float dt) {
  CarController& c = owner;
  RigidBody* rb = body();
  if (!rb || rb->is_kinematic()) return;

  DriveInput in;
  if (c.engine_running_) in = c.override_ ? *c.override_ : ControlMode::read(c.engine().input());
  const float t = std::clamp(std::isfinite(in.throttle) ? in.throttle : 0.0f, 0.0f, 1.0f);
  const float b = std::clamp(std::isfinite(in.brake) ? in.brake : 0.0f, 0.0f, 1.0f);
  const float s = std::clamp(std::isfinite(in.steer) ? in.steer : 0.0f, -1.0f, 1.0f);
  const float v = c.speed_kmh();

  float motor = 0.0f, braking = 0.0f;
  if (gear > 0) {
    if (b > 0.0f) {
      if (v > kStandstillKmh)
        braking = b;
      else
        gear = -1;
    } else if (t > 0.0f) {
      if (v < -kStandstillKmh)
        braking = t;
      else
        motor = t;
    }
  }
  if (gear < 0 && braking == 0.0f) {
    if (t > 0.0f) {
      if (v < -kStandstillKmh) {
        braking = t;
      } else {
        gear = 1;
        motor = t;
      }
    } else if (b > 0.0f) {
      if (v > kStandstillKmh)
        braking = b;
      else
        motor = -b;
    }
  }
  c.throttle_ = t;
  c.brake_ = braking;
  c.direction_ = (gear < 0 || v < -kRollingBackKmh) ? -1 : 1;

  // Motor: fades out near the gear's top speed.
  float force = 0.0f;
  if (motor > 0.0f)
    force = c.motor_force * motor * std::clamp((c.max_forward_kmh - v) / kLimiterBandKmh, 0.0f, 1.0f);
  else if (motor < 0.0f)
    force = c.motor_force * motor * std::clamp((c.max_reverse_kmh + v) / kLimiterBandKmh, 0.0f, 1.0f);

  // Brakes: Bullet takes a per-step impulse bound per wheel; the force is shared by four wheels.
  float brake_share = braking;
  if (force == 0.0f && braking == 0.0f)
    brake_share = std::abs(v) < kHoldKmh ? 1.0f : (c.engine_running_ ? kCoastBrake : kEngineOffBrake);
  const float brake_impulse = c.brake_force * brake_share * dt * 0.25f;

  int driven = 0;
  for (size_t i = 0; i < 4; ++i)
    if (slot[i] >= 0 && c.wheel_colliders[i].get() && c.wheel_colliders[i]->driven) ++driven;
  const bool rear_drive = driven == 0;  // no wheel marked: the rear ones drive
  if (rear_drive) driven = (slot[RearLeft] >= 0) + (slot[RearRight] >= 0);

  // Steering: less lock and slower hands at speed; back to centre a little faster.
  const float speed_share = std::clamp(std::abs(v) / std::max(1.0f, c.max_forward_kmh), 0.0f, 1.0f);
  const float target = s * (1.0f - 0.45f * speed_share);
  float rate = c.steer_speed * (1.0f - 0.5f * speed_share) * dt;
  if (std::abs(target) < std::abs(c.steer_)) rate *= 1.5f;
  c.steer_ = move_towards(c.steer_, target, rate);
  const float inner = glm::radians(c.max_steer_degrees) * std::abs(c.steer_);
  const float outer = outer_lock(inner);
  const bool right_turn = c.steer_ > 0.0f;

  for (size_t i = 0; i < 4; ++i) {
    const int k = slot[i];
    WheelCollider* w = c.wheel_colliders[i].get();
    if (k < 0 || !w) continue;
    const bool drives = rear_drive ? (i == RearLeft || i == RearRight) : w->driven;
    const float wheel_force = drives && driven > 0 ? force / static_cast<float>(driven) : 0.0f;
    vehicle->applyEngineForce(wheel_force, k);
    vehicle->setBrake(wheel_force != 0.0f ? 0.0f : brake_impulse, k);
    float steer = 0.0f;
    if (w->steers) {
      const bool is_inner = left[i] != right_turn;
      steer = (is_inner ? inner : outer) * (right_turn ? 1.0f : -1.0f);
    }
    vehicle->setSteeringValue(steer, k);
    btWheelInfo& info = vehicle->getWheelInfo(k);
    info.m_frictionSlip = w->friction;
    info.m_suspensionStiffness = w->suspension_stiffness;
    info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = w->damping;
  }

  // On its side or roof for a while, or fallen off the world: freeze it, say so once.
  const float up = glm::dot(c.transform().up(), kWorldUp);
  flip_timer = up < kFlipUp ? flip_timer + dt : 0.0f;
  const bool fell = c.transform().position().y < start_y - kFallMetres;
  if (!c.flipped_ && (flip_timer > kFlipSeconds || fell)) {
    c.flipped_ = true;
    log(fell ? "car fell out of the world" : "car flipped");
    rb->set_kinematic(true);
  }
}

float CarController::Impl::outer_lock(float inner) {
  if (inner == last_inner) return last_outer;
  last_inner = inner;
  last_outer = inner > 1e-4f ? std::atan(wheelbase / (wheelbase / std::tan(inner) + track)) : 0.0f;
  return last_outer;
}

// Each visual wheel goes where its wheel is, in its parent's frame. The parent's world pose is
// its placement in the car on the car's pose (scale ignored like the physics does), so no
// parent's world matrix is built and inverted.
void CarController::Impl::place_visual_wheels() {
  const SceneObject& car = owner.object();
  const Vec3 car_position = car.transform().position();
  const Quat car_rotation = car.transform().rotation();
  for (size_t i = 0; i < 4; ++i) {
    WheelCollider* w = owner.wheel_colliders[i].get();
    SceneObject* visual = owner.wheel_transforms[i].get();
    if (!w || !visual) continue;
    Vec3 parent_position(0.0f);
    Quat parent_rotation(1.0f, 0.0f, 0.0f, 0.0f);
    const SceneObject* x = visual->parent();
    if (x && x != &car) {
      parent_position = x->transform().local_position();
      parent_rotation = x->transform().local_rotation();
      x = x->parent();
    }
    for (; x && x != &car; x = x->parent()) {
      parent_position = x->transform().local_position() + x->transform().local_rotation() * parent_position;
      parent_rotation = x->transform().local_rotation() * parent_rotation;
    }
    if (x == &car) {
      parent_position = car_position + car_rotation * parent_position;
      parent_rotation = car_rotation * parent_rotation;
    }
    // A product of unit rotations: its conjugate is its inverse (the result is normalised when set).
    const Quat inv = glm::conjugate(parent_rotation);
    Transform& t = visual->transform();
    t.set_local_position(inv * (w->world_position() - parent_position));
    t.set_local_rotation(inv * w->world_rotation());
  }
}

void CarController::Impl::fill_wheel_poses(float step) {
  const btTransform& chassis = vehicle->getRigidBody()->getWorldTransform();
  Quat car{1.0f, 0.0f, 0.0f, 0.0f};
  bool have_car = false;
  for (size_t i = 0; i < 4; ++i) {
    const int k = slot[i];
    WheelCollider* w = owner.wheel_colliders[i].get();
    if (k < 0 || !w) continue;
    btWheelInfo& info = vehicle->getWheelInfo(k);
    // A step has just placed the wheels (Bullet does at the start of its vehicle update, with the
    // chassis already moved); without one (a frozen or teleported car) they are placed here.
    if (step <= 0.0f) {
      // Bullet's transform update clears the contact flag that the last ray cast set.
      const bool in_contact = info.m_raycastInfo.m_isInContact;
      vehicle->updateWheelTransform(k, false);
      info.m_raycastInfo.m_isInContact = in_contact;
    }
    w->world_position_ = to_vec3(info.m_worldTransform.getOrigin());
    if (w->camber_degrees == 0.0f) {
      // Bullet's basis is the car's turned by the steering, then by the spin about the axle.
      w->world_rotation_ = glm::normalize(to_quat(info.m_worldTransform.getRotation()));
    } else {
      // Camber sits between the two: about the wheel's heading, tops inwards when negative.
      if (!have_car) car = glm::normalize(to_quat(chassis.getRotation())), have_car = true;
      const float camber = left[i] ? w->camber_degrees : -w->camber_degrees;
      if (camber != camber_degrees[i]) {
        camber_degrees[i] = camber;
        camber_turn[i] = glm::angleAxis(glm::radians(camber), kWorldForward);
      }
      w->world_rotation_ = glm::normalize(car * glm::angleAxis(info.m_steering, kWorldUp) * camber_turn[i] *
                                          glm::angleAxis(info.m_rotation, kWorldRight));
    }
    w->grounded_ = info.m_raycastInfo.m_isInContact;
    if (step > 0.0f) w->rpm_ = info.m_deltaRotation / step * 60.0f / 6.28318530718f;
  }
}

}  // namespace engine
