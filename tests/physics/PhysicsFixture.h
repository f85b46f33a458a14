// Test fixture: an engine with the physics system and one scene whose builder the
// test supplies, plus a component that records the contact events it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "physics/Collider.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBody.h"

namespace engine::testing {

inline constexpr float kStep = 1.0f / 50.0f;

// Records every contact event as "<kind>:<other object name>" with the contact itself.
class ContactRecorder : public Component {
 public:
  struct Event {
    std::string kind;
    std::string other;
    Contact contact;
  };
  std::vector<Event> events;
  std::function<void(const std::string& kind)> on_event;  // runs after recording

  void on_trigger_enter(const Contact& c) override { add("trigger_enter", c); }
  void on_trigger_exit(const Contact& c) override { add("trigger_exit", c); }
  void on_collision_enter(const Contact& c) override { add("collision_enter", c); }
  void on_collision_exit(const Contact& c) override { add("collision_exit", c); }

  int count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }
  int count(const std::string& kind, const std::string& other) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind && e.other == other;
    return n;
  }
  const Event* first(const std::string& kind) const {
    for (const auto& e : events)
      if (e.kind == kind) return &e;
    return nullptr;
  }

 private:
  void add(const std::string& kind, const Contact& c) {
    events.push_back({kind, c.other_object ? c.other_object->name() : std::string("?"), c});
    if (on_event) on_event(kind);
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() { physics_ = &engine_.add_system(std::make_unique<PhysicsSystem>(engine_)); }

  // Loads one scene built by `build`.
  void load(std::function<void(Engine&)> build) {
    engine_.set_build_order({SceneDefinition{"Test", std::move(build)}});
    engine_.load_scene_now(0);
  }
  // Runs whole physics steps (one per frame).
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(kStep);
  }
  void seconds(float s) { steps(static_cast<int>(s / kStep + 0.5f)); }

  // A static box with its centre at `at`.
  SceneObject& static_box(std::string name, Vec3 at, Vec3 size, bool trigger = false) {
    SceneObject& o = engine_.create_object(std::move(name));
    o.transform().set_position(at);
    auto& c = o.add_component<BoxCollider>();
    c.size = size;
    c.is_trigger = trigger;
    return o;
  }
  // A dynamic box body with its centre at `at`.
  SceneObject& body_box(std::string name, Vec3 at, Vec3 size, float mass = 10.0f) {
    SceneObject& o = engine_.create_object(std::move(name));
    o.transform().set_position(at);
    o.add_component<RigidBody>().mass = mass;
    o.add_component<BoxCollider>().size = size;
    return o;
  }
  SceneObject& ground() { return static_box("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(200.0f, 1.0f, 200.0f)); }

  Engine engine_;
  PhysicsSystem* physics_ = nullptr;
};

}  // namespace engine::testing
