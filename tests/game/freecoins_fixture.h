// The menu's free-coin and calendar components on the real engine, headless: a temporary
// data directory with a real key-value store, the desktop device (a messenger stands in
// through /bin/sh), and one scene "MainMenu" that each test fills with small real objects.
// The wall clock follows the engine's real-time clock from a fixed start, so simulate()
// moves it exactly, and move_clock() jumps it as a player changing the date would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/WallClock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/RunState.h"
#include "game/state/SaveData.h"
#include "services/Culture.h"
#include "services/DesktopDevice.h"

namespace game::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// The desktop device with a messenger ("com.whatsapp", standing in through /bin/sh) whose
// share window stays open until the test closes it; addresses are recorded, never opened.
class RecordingDevice : public services::DesktopDevice {
 public:
  RecordingDevice()
      : DesktopDevice(/*windowed=*/true, {}, [this](const std::vector<std::string>& argv, std::function<void()> on_exit) {
          share_argv = argv;
          windows.push_back(std::move(on_exit));
          return true;
        }) {
    set_messengers({{"com.whatsapp", "sh"}});
  }
  void open_url(std::string_view url) override { opened.emplace_back(url); }
  // Closes every open share window: the game gets its focus back at the next frame.
  void close_share_windows() {
    for (auto& close : windows) close();
    windows.clear();
  }
  std::vector<std::string> opened;
  std::vector<std::string> share_argv;  // the last share: program, "--subject", subject, "--body", text
  std::vector<std::function<void()>> windows;
};

class FreeCoinsTest : public ::testing::Test {
 protected:
  using TimePoint = engine::WallClock::TimePoint;

  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("marvane-freecoins-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // A process that died earlier under the same id may have left its store here: start empty.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    services::Culture::set_current("en_US");
    RunState::reset();
    engine_ = std::make_unique<engine::Engine>();
    open_store();
    auto device = std::make_unique<RecordingDevice>();
    device_ = device.get();
    engine_->set_device(std::move(device));
    engine::WallClock::set_source([this] {
      return start_ + clock_shift_ +
             std::chrono::duration_cast<engine::WallClock::Duration>(
                 std::chrono::duration<double>(engine_->time().unscaled_time()));
    });
    engine_->set_build_order({{"MainMenu", [this](engine::Engine& e) {
                                 if (build) build(e);
                               }}});
  }

  void TearDown() override {
    engine_.reset();
    store_.reset();
    engine::WallClock::set_source({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Opens (again) the store file, as a new run of the game would.
  void open_store() {
    if (engine_) engine_->set_store(nullptr);
    store_.reset();
    store_ = std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::open(dir_ / "prefs.sqlite3"));
    engine_->set_store(store_);
  }
  // Loads the scene afresh (a new visit of the menu) and runs its first frame.
  void open_menu() {
    engine_->load_scene_now(0);
    frame();
  }
  void frame() { engine_->frame(kFrame); }
  void simulate(float seconds) { engine_->simulate(seconds, kFrame); }
  // Jumps the wall clock by `hours` (negative: back), without running any frame.
  void move_clock(double hours) { clock_shift_ += engine::WallClock::hours(hours); }
  TimePoint now() const { return engine::WallClock::now(); }

  engine::KeyValueStore& store() { return *store_; }
  engine::Engine& engine() { return *engine_; }
  // An object under `parent` carrying a component of type T.
  template <class T>
  T& add(engine::SceneObject& parent, const std::string& name, bool active = true) {
    engine::SceneObject& o = engine_->create_object(name, &parent);
    o.set_active(active);
    return o.add_component<T>();
  }
  engine::SceneObject& child(engine::SceneObject& parent, const std::string& name, bool active = true) {
    engine::SceneObject& o = engine_->create_object(name, &parent);
    o.set_active(active);
    return o;
  }
  void click(const std::string& name) {
    engine::SceneObject* o = engine_->find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* b = o->get_component<engine::Button>();
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }

  std::function<void(engine::Engine&)> build;
  RecordingDevice* device_ = nullptr;
  // 2026-12-23 10:00:00 UTC: a fixed start, so texts and hours are the same in every run.
  TimePoint start_ = std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + std::chrono::hours(10);
  engine::WallClock::Duration clock_shift_{0};

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<engine::KeyValueStore> store_;
};

}  // namespace game::testing
