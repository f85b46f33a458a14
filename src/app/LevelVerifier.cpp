#include "app/LevelVerifier.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "app/Autopilot.h"
#include "app/host/Workers.h"
#include "audio/ClipSynthesis.h"
#include "content/AssetsDir.h"
#include "content/CarLibrary.h"
#include "content/ContentTemplates.h"
#include "content/GeneratedTextures.h"
#include "content/LevelLibrary.h"
#include "content/StartupScenes.h"
#include "engine/Engine.h"
#include "game/ads/_ads_manager.h"
#include "services/ads/SimulatedAds.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "game/customs/CustomsKeys.h"
#include "game/play/GameManager.h"
#include "game/state/LevelRun.h"
#include "game/state/RunState.h"
#include "game/state/SaveData.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBody.h"
#include "vehicle/CarController.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Watches the car body for what decides a level, by the game's rules: entering a
// trigger tagged "Finish" wins; entering one tagged "Fail", or touching anything not
// tagged "hurdle", loses. It only records; the gameplay scene's own car body acts.
class OutcomeProbe : public engine::Component {
 public:
  enum class Outcome { Open, Won, Lost };
  Outcome outcome = Outcome::Open;
  std::string what;  // "hit Cone_3", "entered FailZone_1"
  double at = 0.0;   // game seconds
  bool drive_itself = false;  // the bare scene: start the engine, freeze the car on a decision

  void on_start() override {
    if (!drive_itself) return;
    if (auto* c = object().get_component<engine::CarController>(); c && !c->engine_running()) c->start_engine();
  }
  void on_trigger_enter(const engine::Contact& c) override {
    engine::SceneObject* o = c.other_object.get();
    if (!o || outcome != Outcome::Open) return;
    if (o->compare_tag("Finish"))
      decide(Outcome::Won, "parked");
    else if (o->compare_tag("Fail"))
      decide(Outcome::Lost, "entered " + piece_name(*o));
  }
  void on_collision_enter(const engine::Contact& c) override {
    engine::SceneObject* o = c.other_object.get();
    if (!o || outcome != Outcome::Open || o->compare_tag("hurdle")) return;
    decide(Outcome::Lost, "hit " + piece_name(*o));
  }

 private:
  // The level piece an object belongs to: its ancestor right under the level's root.
  static std::string piece_name(const engine::SceneObject& o) {
    const engine::SceneObject* p = &o;
    while (p->parent() && p->parent()->parent()) p = p->parent();
    if (p->parent() && p->parent()->name().rfind("Level_", 0) == 0) return p->name();
    return o.name();
  }
  void decide(Outcome o, std::string text) {
    outcome = o;
    what = std::move(text);
    at = engine().time().time();
    if (drive_itself)
      if (auto* body = object().get_component<engine::RigidBody>()) body->set_kinematic(true);
  }
};

// The bare scene: the level and the car on its spawn, nothing else.
void build_bare_scene(engine::Engine& engine, int level, int car) {
  engine.instantiate("Levels/Level_" + std::to_string(level));
  engine::SceneObject* vehicle = engine.instantiate("Cars/car" + std::to_string(car + 1));
  engine::SceneObject* spawn = engine.find("_pos");
  if (!vehicle || !spawn) return;
  const engine::Vec3 p = spawn->transform().position() + engine::Vec3(0.0f, 1.0f, 0.0f);
  vehicle->transform().set_position_and_rotation(p, spawn->transform().rotation());
  if (auto* body = vehicle->get_component<engine::RigidBody>()) body->teleport(p, spawn->transform().rotation());
}

engine::SceneObject* find_car(engine::Engine& engine) {
  std::vector<engine::SceneObject*> tagged;
  engine.find_with_tag("Player", tagged);
  for (auto* o : tagged)
    if (o->get_component<engine::CarController>()) return o;
  return nullptr;
}

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", s);
  return buf;
}

std::string metres_text(double m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f m", m);
  return buf;
}

// One result as a line for the workers' channel: "level car passed game wall frames reason".
std::string encode(const LevelResult& r) {
  std::ostringstream ss;
  ss << r.level << ' ' << r.car << ' ' << (r.passed ? 1 : 0) << ' ' << r.game_seconds << ' ' << r.wall_seconds << ' '
     << r.frame_seconds << ' ' << r.frames << ' ' << r.reason;
  std::string line = ss.str();
  std::replace(line.begin(), line.end(), '\n', ' ');
  if (line.size() > 400) line.resize(400);
  return line;
}

bool decode(const std::string& line, LevelResult& r) {
  std::istringstream ss(line);
  int passed = 0;
  if (!(ss >> r.level >> r.car >> passed >> r.game_seconds >> r.wall_seconds >> r.frame_seconds >> r.frames)) return false;
  r.passed = passed != 0;
  std::getline(ss >> std::ws, r.reason);
  return true;
}

}  // namespace

LevelResult run_level(int level, const VerifyOptions& options) {
  const auto t0 = Clock::now();
  LevelResult result;
  result.level = level;
  result.car = options.car;
  std::optional<Clock::time_point> frames_start;
  auto finish = [&](bool passed, std::string reason, const engine::Engine* e) {
    if (frames_start) result.frame_seconds = std::chrono::duration<double>(Clock::now() - *frames_start).count();
    result.passed = passed;
    result.reason = std::move(reason);
    if (e) {
      result.game_seconds = e->time().time();
      result.frames = e->time().frame_count();
    }
    result.wall_seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return result;
  };

  // A level or car that does not load fails with the loader's reason.
  const auto assets = content::assets_dir();
  if (auto parsed = content::LevelLibrary(assets / "levels").load(level); !parsed.ok())
    return finish(false, parsed.error, nullptr);
  const engine::KeyValueStore* player = options.player_store;
  const int driven = player ? std::clamp(player->get_int(game::default_vehicle_key, 0), 0, game::GameManager::kCarCount - 1)
                            : options.car;
  if (auto parsed = content::CarLibrary(assets / "cars").load(driven + 1); !parsed.ok())
    return finish(false, parsed.error, nullptr);

  game::RunState::reset();
  game::SaveData::_current_level_selected = level;

  auto engine = std::make_unique<engine::Engine>();
  engine->set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
  engine->store()->set_int(game::default_vehicle_key, driven);
  if (player) game::copy_car_customs(*player, *engine->store(), driven);
  // The scene file names its clips; they are checked when it loads.
  engine::synthesize_clips(engine->clips());
  engine->add_system(std::make_unique<engine::PhysicsSystem>(*engine));
  auto& pilot = engine->add_system(std::make_unique<Autopilot>(*engine));
  engine->add_system(std::make_unique<services::SimulatedAds>(*engine, options.ads, options.seed + level, true)).install();
  content::register_content_templates(*engine);

  const bool real_scene = options.gameplay_scene;
  if (real_scene) {
    engine->set_build_order(content::build_order());
    engine->load_scene_now(content::kGamePlayScene);
  } else {
    const int car = driven;
    engine->set_build_order({{"GamePlay", [level, car](engine::Engine& e) { build_bare_scene(e, level, car); }}});
    engine->load_scene_now(0);
  }

  engine::SceneObject* car = find_car(*engine);
  if (!car) return finish(false, "no car in the level (see the log)", engine.get());
  auto& probe = car->add_component<OutcomeProbe>();
  probe.drive_itself = !real_scene;
  const auto probe_ref = probe.ref<OutcomeProbe>();

  const float dt = 1.0f / 60.0f;
  frames_start = Clock::now();
  for (;;) {
    engine->frame(dt);
    OutcomeProbe* p = probe_ref.get();
    if (!p) return finish(false, "the car went away at " + seconds_text(engine->time().time()), engine.get());
    const bool won = p->outcome == OutcomeProbe::Outcome::Won || game::SaveData::is_game_completed;
    const bool lost = p->outcome == OutcomeProbe::Outcome::Lost || game::SaveData::is_game_failed;
    if (lost) {
      const std::string what = p->outcome == OutcomeProbe::Outcome::Lost ? p->what : "lost";
      return finish(false, what + " at " + seconds_text(p->outcome == OutcomeProbe::Outcome::Lost ? p->at
                                                                                                 : engine->time().time()),
                    engine.get());
    }
    if (won) return finish(true, "", engine.get());
    if (engine->time().time() >= options.time_limit) {
      std::string where = "timed out at " + seconds_text(engine->time().time());
      if (pilot.finished())
        where += " (the autopilot stopped at the end of its path)";
      else
        where += " (the autopilot on path segment " + std::to_string(pilot.segment() + 1) + ", " +
                 metres_text(pilot.remaining()) + " to go)";
      return finish(false, where, engine.get());
    }
  }
}

int verify_levels(int first, int last, const VerifyOptions& options) {
  std::ostream& out = options.out ? *options.out : std::cout;
  if (first < 1 || last < first) {
    out << "no levels to verify in " << first << "-" << last << "\n";
    return 2;
  }
  // The runs: each level of the range (every step-th) in each car.
  const int step = std::max(1, options.step);
  const int first_car = options.car, last_car = std::max(options.car, options.last_car);
  const int cars = last_car - first_car + 1;
  std::vector<std::pair<int, int>> jobs;
  for (int level = first; level <= last; level += step)
    for (int car = first_car; car <= last_car; ++car) jobs.emplace_back(level, car);
  const int count = static_cast<int>(jobs.size());

  std::map<std::pair<int, int>, LevelResult> results;
  const std::string fault = run_workers(
      count, options.workers,
      [&](int job) {
        content::set_pictures_wanted(false);  // the workers draw nothing; the caller's process keeps its pictures
        VerifyOptions one = options;
        one.car = jobs[static_cast<size_t>(job)].second;
        return encode(run_level(jobs[static_cast<size_t>(job)].first, one));
      },
      [&](const std::string& line) {
        LevelResult r;
        if (decode(line, r)) results[{r.level, r.car}] = r;
      });
  if (!fault.empty()) {
    out << fault << "\n";
    return 2;
  }

  int passed = 0, failed = 0;
  for (const auto& [level, car] : jobs) {
    const std::string name =
        "Level " + std::to_string(level) + (cars > 1 ? " (car " + std::to_string(car + 1) + ")" : std::string());
    auto it = results.find({level, car});
    if (it == results.end()) {
      out << name << ": failed: no result (its worker stopped)\n";
      ++failed;
    } else if (it->second.passed) {
      ++passed;
    } else {
      out << name << ": failed: " << it->second.reason << "\n";
      ++failed;
    }
  }
  out << passed << " passed, " << failed << " failed\n";
  out.flush();
  return failed == 0 ? 0 : 1;
}

}  // namespace app
