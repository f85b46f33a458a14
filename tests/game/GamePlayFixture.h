// The gameplay scene on the real engine, headless: a temporary data directory with a
// real key-value store, the physics system, small level and car templates behind the
// template loaders, and a build order of a menu stand-in (index 0) and "GamePlay"
// (index 1). Optionally the scene carries an advertising service; the networks it
// talks to are scripts (tests/support/ScriptedAds.h).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/SceneLoader.h"
#include "engine/Contact.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiRouter.h"
#include "game/ads/_ads_manager.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/play/VehicleBody.h"
#include "game/play/gyro.h"
#include "game/state/DateHold.h"
#include "game/state/LevelRun.h"
#include "game/state/RunState.h"
#include "game/state/SaveData.h"
#include "physics/Collider.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBody.h"
#include "services/Analytics.h"
#include "services/Culture.h"
#include "vehicle/CarController.h"
#include "vehicle/ControlMode.h"
#include "vehicle/WheelCollider.h"
#include "support/ScriptedAds.h"

namespace game::testing {

inline constexpr int kMenuScene = 0;
inline constexpr int kGamePlayScene = 1;
inline constexpr float kFrame = 1.0f / 60.0f;
// The store page the tests configure for "rate".
inline constexpr const char* kStorePage = "https://store.example/marvane";
// Where the test level puts its spawn object, and its heading.
inline const engine::Vec3 kSpawn{3.0f, 0.0f, -4.0f};
inline constexpr float kSpawnYaw = 30.0f;

// A template built by a function.
class FunctionTemplate : public engine::Template {
 public:
  using Build = std::function<engine::SceneObject&(engine::Engine&, engine::SceneObject*)>;
  explicit FunctionTemplate(Build build) : build_(std::move(build)) {}
  engine::SceneObject& build(engine::Engine& engine, engine::SceneObject* parent) const override {
    return build_(engine, parent);
  }

 private:
  Build build_;
};

using testing_support::ScriptedBanner;
using testing_support::ScriptedInterstitial;
using testing_support::ScriptedRewarded;

class GamePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("marvane-game-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // A process that died earlier under the same id may have left its store here: start empty.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    services::Culture::set_current("en_US");
    services::Analytics::clear_recent();

    RunState::reset();
    SaveData::_current_level_selected = 12;

    engine_ = std::make_unique<engine::Engine>();
    store_ = std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::open(dir_ / "prefs.sqlite3"));
    engine_->set_store(store_);
    engine_->add_system(std::make_unique<engine::PhysicsSystem>(*engine_));
    engine_->add_system(std::make_unique<LevelRun>());
    for (const char* name : {"fail", "win", "siren", "cash"}) {
      auto clip = std::make_shared<engine::AudioClip>();
      clip->name = name;
      clip->set_samples(std::vector<float>(22050, 0.1f));  // half a second
      engine_->clips().add(clip);
    }
    engine_->templates().register_loader("Levels/", [this](std::string_view path) { return level_template(path); });
    engine_->templates().register_loader("Cars/", [this](std::string_view path) { return car_template(path); });
    engine_->set_build_order({
        {"MainMenu",
         [this](engine::Engine& e) {
           e.create_object("MenuStandIn");
           if (build_menu) build_menu(e);
         }},
        {"GamePlay",
         [this](engine::Engine& e) {
           std::string error;
           if (!content::build_scene_file(e, "GamePlay.json", error)) ADD_FAILURE() << error;
           if (auto* o = e.find("GameManager")) o->get_component<GameManager>()->store_page = kStorePage;
           set_up_ads(e);
         }},
    });
  }

  void TearDown() override {
    engine_.reset();
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Loads the gameplay scene for `level` with car `car` and runs its first frame.
  // The car is owned first unless `own_car` is cleared (a car not owned drives car 0).
  void start(int level = 12, int car = 3) {
    SaveData::_current_level_selected = level;
    if (own_car && car > 0) store_->set_int(SaveData::vehicle_key(car), 1);
    SaveData::Vehicle_Selected(car);
    engine_->load_scene_now(kGamePlayScene);
    frame();
  }
  void frame(float dt = kFrame) { engine_->frame(dt); }
  void simulate(float seconds) { engine_->simulate(seconds, kFrame); }
  // Runs frames until `done` holds or `limit` seconds have passed; true when it held.
  bool run_until(const std::function<bool()>& done, float limit = 30.0f) {
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }

  // Taps the shown button of that name, as the input script does.
  bool click(std::string_view name) { return engine::UiRouter::click_object(*engine_, name); }
  void press_back() {
    engine_->input().set_key(engine::Key::Escape, true);
    frame();
    engine_->input().set_key(engine::Key::Escape, false);
    frame();
  }

  GameManager& gm() {
    GameManager* m = GameManager::_instance.get();
    EXPECT_NE(m, nullptr) << "no level manager";
    return *m;
  }
  engine::SceneObject& car() { return *gm()._vehicles.get(); }
  VehicleBody& body() { return *car().get_component<VehicleBody>(); }
  gyro& siren() { return *car().get_component_in_children<gyro>(true); }
  engine::SceneObject& level_object(std::string_view name) {
    engine::SceneObject* o = engine_->find(name);
    EXPECT_NE(o, nullptr) << "no object named " << name;
    return *o;
  }
  static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->active_in_hierarchy(); }
  float time_scale() const { return engine_->time().time_scale(); }
  const std::string& active_scene() const { return engine_->active_scene()->name(); }
  _ads_manager& ads() { return *_ads_manager::Instance(); }
  const std::filesystem::path& data_dir() const { return dir_; }
  LevelRun& run() { return *engine_->system<LevelRun>(); }

  // What the engine reports when the car body touches `other` (first contact point at `point`).
  static engine::Contact contact_with(engine::SceneObject& other, engine::Vec3 point = engine::Vec3(0.0f)) {
    engine::Contact c;
    c.other_object = other.ref();
    c.other_body_object = other.ref();
    if (auto* collider = other.get_component<engine::Collider>()) c.other_collider = collider->ref();
    c.points.push_back(engine::ContactPoint{point, engine::Vec3(0.0f, 0.0f, -1.0f), 0.0f});
    return c;
  }
  static engine::Contact trigger_contact(engine::SceneObject& other) {
    engine::Contact c = contact_with(other);
    c.points.clear();
    return c;
  }

  // The car's audio sources (engine, sensor, siren).
  std::vector<engine::AudioSource*> car_sources() {
    std::vector<engine::AudioSource*> out;
    car().get_components_in_children(out, true);
    return out;
  }

  // ---- content

  // Level numbers whose templates are missing; car template numbers likewise.
  std::set<int> missing_levels;
  std::set<int> missing_cars;
  std::vector<std::string> loaded_paths;
  bool with_ads = false;
  bool own_car = true;
  // The advertising networks the service talks to, as scripts (installed for every test).
  testing_support::ScriptedNetworks networks;
  // Extra objects for the menu stand-in scene.
  std::function<void(engine::Engine&)> build_menu;
  // The first network's interstitial: every request of the service gets this one.
  std::shared_ptr<ScriptedInterstitial> interstitial = networks.first->interstitial;
  std::shared_ptr<engine::Material> wall_material = std::make_shared<engine::Material>();

  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<engine::KeyValueStore> store_;
  // The store's file, to read what reached the disk.
  std::filesystem::path store_file() const { return dir_ / "prefs.sqlite3"; }

 private:
  static int number_after(std::string_view path, std::string_view prefix) {
    if (path.substr(0, prefix.size()) != prefix) return -1;
    try {
      return std::stoi(std::string(path.substr(prefix.size())));
    } catch (...) {
      return -1;
    }
  }

  // The scene file's service object: with `with_ads` it holds the scripted interstitial;
  // without, it goes before its creation step, as if the scene carried none.
  void set_up_ads(engine::Engine& e) {
    engine::SceneObject* o = e.find("_ads_manager");
    if (!o) return;
    if (with_ads) {
      o->get_component<_ads_manager>()->interstitial = interstitial;
    } else {
      o->set_active(false);
      o->destroy();
    }
  }

  static engine::SceneObject& box(engine::Engine& e, engine::SceneObject& parent, const std::string& name,
                                  const std::string& tag, engine::Vec3 at, engine::Vec3 size, bool trigger) {
    auto& o = e.create_object(name, &parent);
    o.set_tag(tag);
    o.transform().set_local_position(at);
    auto& c = o.add_component<engine::BoxCollider>();
    c.size = size;
    c.is_trigger = trigger;
    return o;
  }

  std::shared_ptr<const engine::Template> level_template(std::string_view path) {
    loaded_paths.emplace_back(path);
    int n = number_after(path, "Levels/Level_");
    if (n < 1 || n > 500 || missing_levels.count(n)) return nullptr;
    return std::make_shared<FunctionTemplate>([this](engine::Engine& e, engine::SceneObject* parent) -> engine::SceneObject& {
      auto& root = e.create_object("Level", parent);
      box(e, root, "Ground", "hurdle", engine::Vec3(0.0f, -0.5f, 0.0f), engine::Vec3(80.0f, 1.0f, 80.0f), false);
      auto& pos = e.create_object("_pos", &root);
      pos.transform().set_local_position(kSpawn);
      pos.transform().set_local_rotation(engine::euler_degrees(engine::Vec3(0.0f, kSpawnYaw, 0.0f)));
      box(e, root, "Finish", "Finish", engine::Vec3(20.0f, 1.0f, 20.0f), engine::Vec3(4.0f, 2.0f, 4.0f), true);
      box(e, root, "Fail", "Fail", engine::Vec3(-20.0f, 1.0f, 20.0f), engine::Vec3(4.0f, 2.0f, 4.0f), true);
      box(e, root, "Bump", "hurdle", engine::Vec3(20.0f, 0.1f, -20.0f), engine::Vec3(3.0f, 0.2f, 1.0f), false);
      auto& wall = box(e, root, "Wall", "Untagged", engine::Vec3(-20.0f, 1.0f, -20.0f), engine::Vec3(6.0f, 2.0f, 0.5f), false);
      wall.add_component<engine::MeshRenderer>().set_shared_material(wall_material);
      return root;
    });
  }

  std::shared_ptr<const engine::Template> car_template(std::string_view path) {
    loaded_paths.emplace_back(path);
    int n = number_after(path, "Cars/car");
    if (n < 1 || n > 15 || missing_cars.count(n)) return nullptr;
    return std::make_shared<FunctionTemplate>([n](engine::Engine& e, engine::SceneObject* parent) -> engine::SceneObject& {
      auto& root = e.create_object("car" + std::to_string(n), parent);
      root.set_tag("Player");
      root.add_component<engine::RigidBody>().mass = 1200.0f;
      auto& hull = root.add_component<engine::BoxCollider>();
      hull.size = engine::Vec3(1.8f, 0.8f, 4.2f);
      hull.center = engine::Vec3(0.0f, 0.7f, 0.0f);
      auto& engine_sound = root.add_component<engine::AudioSource>();
      engine_sound.loop = true;
      auto& controller = root.add_component<engine::CarController>();
      controller.engine_sound = engine_sound.ref<engine::AudioSource>();
      const engine::Vec3 wheel_at[4] = {{-0.8f, 0.35f, 1.35f}, {0.8f, 0.35f, 1.35f}, {-0.8f, 0.35f, -1.35f}, {0.8f, 0.35f, -1.35f}};
      for (int i = 0; i < 4; ++i) {
        auto& wheel = e.create_object("Wheel" + std::to_string(i), &root);
        wheel.transform().set_local_position(wheel_at[i]);
        auto& wc = wheel.add_component<engine::WheelCollider>();
        wc.steers = i < 2;
        wc.driven = i >= 2;
        controller.wheel_colliders[static_cast<size_t>(i)] = wc.ref<engine::WheelCollider>();
        controller.wheel_transforms[static_cast<size_t>(i)] = wheel.ref();
      }
      auto& com = e.create_object("CenterOfMass", &root);
      com.transform().set_local_position(engine::Vec3(0.0f, 0.4f, 0.0f));
      controller.center_of_mass = com.ref();

      auto& body_renderer = root.add_component<engine::MeshRenderer>();
      body_renderer.set_shared_material(std::make_shared<engine::Material>());
      auto& vb = root.add_component<VehicleBody>();
      vb.BodyMaterial = body_renderer.shared_material();
      auto& sensor = e.create_object("Sensor", &root);
      auto& beep = sensor.add_component<engine::AudioSource>();
      beep.loop = true;
      beep.play_on_enable = true;
      beep.clip = e.clips().get("fail");
      vb.sensorAduio = beep.ref<engine::AudioSource>();
      vb.brakeFlare = e.create_object("BrakeFlare", &root).ref();
      vb.reverseFlare = e.create_object("ReverseFlare", &root).ref();

      auto& bar = e.create_object("LightBar", &root);
      auto& bar_renderer = bar.add_component<engine::MeshRenderer>();
      auto& lights = bar.add_component<gyro>();
      lights.MainMat = bar_renderer.ref<engine::MeshRenderer>();
      lights.redTexture = std::make_shared<engine::Texture>();
      lights.redTexture->name = "red";
      lights.blueTexture = std::make_shared<engine::Texture>();
      lights.blueTexture->name = "blue";
      lights.redFlare = e.create_object("RedFlare", &bar).ref();
      lights.blueFlare = e.create_object("BlueFlare", &bar).ref();
      return root;
    });
  }

  std::filesystem::path dir_;
};

}  // namespace game::testing
