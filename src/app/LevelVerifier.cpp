/*
 * Plays levels without a window and reports which can be won, or, for edge runs, whether driving
 * off the lot ends the game. verify_levels turns the level and car ranges into jobs, hands them to
 * workers, and gets each result back as one line of text, which it matches to its job by level and
 * car. Each run builds a fresh engine and steps it at a fixed 1/60 s until an outcome or a time
 * limit. The game's own state is static rather than part of the engine, so a run resets it before
 * loading anything.
 */
#include "app/LevelVerifier.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/System.h"
#include "vehicle/ControlMode.h"
#include "engine/store/KeyValueStore.h"
#include "game/customs/CustomsKeys.h"
#include "game/play/GameManager.h"
#include "game/play/VehicleBody.h"
#include "game/state/LevelStars.h"
#include "game/state/LevelRun.h"
#include "game/state/RunState.h"
#include "game/state/SaveData.h"
#include "physics/Collider.h"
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
  // Open until the first deciding event. Both contact handlers ignore whatever follows, so
  // outcome, what and at describe the same moment.
  enum class Outcome { Open, Won, Lost };
  Outcome outcome = Outcome::Open;
  std::string what;  // "hit Cone_3", "entered FailZone_1"
  double at = 0.0;   // game seconds
  bool drive_itself = false;  // the bare scene: start the engine, freeze the car on a decision

  // drive_itself has to be set before this runs. In the gameplay scene it stays false and starting
  // the engine is left to the game.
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
    // Climbs until the parent is a root. For a mesh under Cone_3 under Level_7 it stops at Cone_3,
    // whose parent's name starts with "Level_", and returns "Cone_3". An object outside a level
    // gives its own name.
    const engine::SceneObject* p = &o;
    while (p->parent() && p->parent()->parent()) p = p->parent();
    if (p->parent() && p->parent()->name().rfind("Level_", 0) == 0) return p->name();
    return o.name();
  }
  // The callers have checked that the outcome is still Open. In the bare scene the body turns
  // kinematic, so physics no longer moves the car once the result is known.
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
  // Levels and car assets are numbered from 1 while `car` counts from 0, so car 0 loads
  // "Cars/car1".
  engine.instantiate("Levels/Level_" + std::to_string(level));
  engine::SceneObject* vehicle = engine.instantiate("Cars/car" + std::to_string(car + 1));
  engine::SceneObject* spawn = engine.find("_pos");
  // No error is reported here: without a vehicle, run_path finds no car afterwards and fails the
  // run.
  if (!vehicle || !spawn) return;
  // One unit above the spawn, so the car settles onto the ground instead of starting inside it.
  // Transform and rigid body get the same pose, so the two agree from the first step.
  const engine::Vec3 p = spawn->transform().position() + engine::Vec3(0.0f, 1.0f, 0.0f);
  vehicle->transform().set_position_and_rotation(p, spawn->transform().rotation());
  if (auto* body = vehicle->get_component<engine::RigidBody>()) body->teleport(p, spawn->transform().rotation());
}

// The tag alone is not enough, as other objects may carry it; the first tagged object with a
// CarController is the car. Null when there is none.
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

// A name of several words as one token of the pipe's line ("parked car" <-> "parked_car", "" <-> "-").
std::string word(std::string s) {
  if (s.empty()) return "-";
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}
std::string unword(std::string s) {
  if (s == "-") return {};
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

// One result as a line for the workers' channel: "level car passed game wall frames stars offset angle touched part reason".
std::string encode(const LevelResult& r) {
  // The field order must match decode. The reason comes last because it is free text with spaces.
  // Numbers pass with the stream's default six significant digits, so 12.3456789 s arrives as
  // 12.3457.
  std::ostringstream ss;
  ss << r.level << ' ' << r.car << ' ' << (r.passed ? 1 : 0) << ' ' << r.game_seconds << ' ' << r.wall_seconds << ' '
     << r.frame_seconds << ' ' << r.frames << ' ' << r.stars << ' ' << r.offset_m << ' ' << r.angle_deg << ' '
     << word(r.touched) << ' ' << word(r.part) << ' ' << r.reason;
  std::string line = ss.str();
  // A newline inside the reason would split one result into two lines. The length limit cuts from
  // the end, so it is the reason that gets shortened.
  std::replace(line.begin(), line.end(), '\n', ' ');
  if (line.size() > 400) line.resize(400);
  return line;
}

// False when one of the twelve leading fields is missing or malformed; `r` may then be partly
// filled and should be dropped.
bool decode(const std::string& line, LevelResult& r) {
  std::istringstream ss(line);
  int passed = 0;
  if (!(ss >> r.level >> r.car >> passed >> r.game_seconds >> r.wall_seconds >> r.frame_seconds >> r.frames >> r.stars >>
        r.offset_m >> r.angle_deg >> r.touched >> r.part))
    return false;
  r.touched = unword(r.touched);
  r.part = unword(r.part);
  r.passed = passed != 0;
  // A passed run has an empty reason, so this read may find nothing. That is no failure, and the
  // reason keeps the empty value it had.
  std::getline(ss >> std::ws, r.reason);
  return true;
}

// Holds full gas on the virtual game controller, straight ahead.
class FullGas : public engine::System {
 public:
  // Sets a new pad at each poll. Apart from the connection and the right trigger, its fields keep
  // the Gamepad defaults.
  void poll_input(engine::Input& input) override {
    engine::Gamepad g;
    g.connected = true;
    g.right_trigger = 1.0f;
    engine::ControlMode::set_pad(engine::DrivePad{});  // the default layout, whatever the player bound
    input.set_gamepad(g);
  }
};

// Same order as the directions in face_edge; both are indexed by the edge number.
const char* const kEdgeNames[4] = {"right (+x)", "left (-x)", "far (+z)", "near (-z)"};

// Puts `car` inside the middle of edge `edge` of the level's "Ground", facing out; false without a lot.
bool face_edge(engine::Engine& engine, engine::SceneObject& car, int edge) {
  engine::SceneObject* ground = engine.find("Ground");
  const auto* surface = ground ? ground->get_component<engine::BoxCollider>() : nullptr;
  if (!surface) return false;
  constexpr float kInside = 4.0f;
  const engine::Vec3 half = surface->size * 0.5f;
  const engine::Vec3 out[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  const engine::Vec3 d = out[edge];
  // Worked out in the ground's local space, one unit above its top face. For a box of size 40 x 1
  // x 60 centred on zero, edge 0 gives (16, 1.5, 0) and edge 3 gives (0, 1.5, -26).
  const engine::Vec3 local = surface->center + engine::Vec3(0.0f, half.y + 1.0f, 0.0f) +
                             engine::Vec3(d.x * (half.x - kInside), 0.0f, d.z * (half.z - kInside));
  const engine::Vec3 at = ground->transform().transform_point(local);
  // Radians to degrees, with yaw 0 facing +z: +x gives 90 and -z gives 180. The direction is taken
  // in world axes, so it fits the edge as long as the ground is not rotated.
  const float yaw = std::atan2(d.x, d.z) * 57.29578f;
  const engine::Quat heading = engine::euler_degrees(engine::Vec3(0.0f, yaw, 0.0f));
  car.transform().set_position_and_rotation(at, heading);
  if (auto* body = car.get_component<engine::RigidBody>()) body->teleport(at, heading);
  return true;
}

// One edge run: the level's real gameplay scene, the car driven out over `edge`.
std::string run_edge(int level, int car_index, int edge, const VerifyOptions& options) {
  // The outcome flags read in the loop below are static, so they must not carry over from an
  // earlier run in the same process.
  game::RunState::reset();
  game::SaveData::_current_level_selected = level;
  auto engine = std::make_unique<engine::Engine>();
  engine->set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
  // Stored before the scene loads, so the selection is in place when the level is built.
  engine->store()->set_int(game::default_vehicle_key, car_index);
  engine::synthesize_clips(engine->clips());
  engine->add_system(std::make_unique<engine::PhysicsSystem>(*engine));
  engine->add_system(std::make_unique<FullGas>());
  content::register_content_templates(*engine);
  engine->set_build_order(content::build_order());
  engine->load_scene_now(content::kGamePlayScene);
  engine::SceneObject* car = find_car(*engine);
  if (!car) return "no car in the level (see the log)";
  if (!face_edge(*engine, *car, edge)) return "no \"Ground\" to find the lot's edges by";
  const std::string name = std::string("the ") + kEdgeNames[edge] + " edge";
  const float dt = 1.0f / 60.0f;
  while (engine->time().time() < options.edge_seconds) {
    engine->frame(dt);
    // A win or a loss both pass: the check is only that leaving the lot ends the game. An empty
    // string means passed, other text is the reason for failing.
    if (game::SaveData::is_game_failed || game::SaveData::is_game_completed) return {};
  }
  // Looked up again, since the frames run meanwhile may have removed or replaced the car.
  engine::SceneObject* now = find_car(*engine);
  const engine::Vec3 p = now ? now->transform().position() : engine::Vec3(0.0f);
  char where[96];
  std::snprintf(where, sizeof where, " (the car at %.1f, %.1f, %.1f)", static_cast<double>(p.x),
                static_cast<double>(p.y), static_cast<double>(p.z));
  return "still playing " + seconds_text(options.edge_seconds) + " after driving out over " + name + where;
}

}  // namespace

LevelResult run_level(int level, const VerifyOptions& options) {
  if (options.lot_edges) {
    const auto t0 = Clock::now();
    LevelResult result;
    result.level = level;
    result.car = options.car;
    result.passed = true;
    // Stops at the first edge that fails, so the reason names that edge and later ones are not
    // driven.
    for (int edge = 0; edge < 4 && result.passed; ++edge) {
      result.reason = run_edge(level, options.car, edge, options);
      result.passed = result.reason.empty();
    }
    result.wall_seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return result;
  }
  return run_path(level, options);
}

LevelResult run_path(int level, const VerifyOptions& options) {
  const auto t0 = Clock::now();
  LevelResult result;
  result.level = level;
  // Stays the requested car even if the player's store selects another. verify_levels looks
  // results up by this number: asked for car 0 while the store selects 3, the run drives 3 but
  // reports 0.
  result.car = options.car;
  std::optional<Clock::time_point> frames_start;
  // Every exit goes through here, so the timings are filled in on failures too. `e` is null before
  // an engine exists, and frame_seconds is set only once the frame loop has begun.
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
  // The files are parsed before an engine is built, to report the parser's own message instead of
  // a later "no car in the level".
  if (auto parsed = content::LevelLibrary(assets / "levels").load(level); !parsed.ok())
    return finish(false, parsed.error, nullptr);
  const engine::KeyValueStore* player = options.player_store;
  // A stored selection out of range is clamped to an existing car. `driven` counts from 0, the
  // library from 1.
  const int driven = player ? std::clamp(player->get_int(game::default_vehicle_key, 0), 0, game::GameManager::kCarCount - 1)
                            : options.car;
  if (auto parsed = content::CarLibrary(assets / "cars").load(driven + 1); !parsed.ok())
    return finish(false, parsed.error, nullptr);

  game::RunState::reset();
  game::SaveData::_current_level_selected = level;

  auto engine = std::make_unique<engine::Engine>();
  // The run writes to a store in memory. The player's store is only a source for the selection and
  // the car's customs.
  engine->set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
  engine->store()->set_int(game::default_vehicle_key, driven);
  if (player) game::copy_car_customs(*player, *engine->store(), driven);
  // The scene file names its clips; they are checked when it loads.
  engine::synthesize_clips(engine->clips());
  engine->add_system(std::make_unique<engine::PhysicsSystem>(*engine));
  auto& pilot = engine->add_system(std::make_unique<Autopilot>(*engine));
  // Each level has its own seed, independent of the worker that runs it: seed 7 at level 3 gives
  // 10. The final true lets adverts end by themselves, as nobody is there to close them.
  engine->add_system(std::make_unique<services::SimulatedAds>(*engine, options.ads, options.seed + level, true)).install();
  content::register_content_templates(*engine);

  const bool real_scene = options.gameplay_scene;
  if (real_scene) {
    engine->set_build_order(content::build_order());
    engine->load_scene_now(content::kGamePlayScene);
  } else {
    const int car = driven;
    // Level and car are captured by value because the engine holds on to this builder after the
    // block ends. It is the only entry, hence index 0 below.
    engine->set_build_order({{"GamePlay", [level, car](engine::Engine& e) { build_bare_scene(e, level, car); }}});
    engine->load_scene_now(0);
  }

  engine::SceneObject* car = find_car(*engine);
  if (!car) return finish(false, "no car in the level (see the log)", engine.get());
  auto& probe = car->add_component<OutcomeProbe>();
  probe.drive_itself = !real_scene;
  // The car can be destroyed during a frame. The handle then yields null, so the loop checks it
  // before using `car` again.
  const auto probe_ref = probe.ref<OutcomeProbe>();

  const float dt = 1.0f / 60.0f;
  frames_start = Clock::now();
  for (;;) {
    engine->frame(dt);
    OutcomeProbe* p = probe_ref.get();
    if (!p) return finish(false, "the car went away at " + seconds_text(engine->time().time()), engine.get());
    // Either source decides: the probe's contacts or the game's own flags. A loss is tested first,
    // so a frame that brings both counts as lost.
    const bool won = p->outcome == OutcomeProbe::Outcome::Won || game::SaveData::is_game_completed;
    const bool lost = p->outcome == OutcomeProbe::Outcome::Lost || game::SaveData::is_game_failed;
    if (lost) {
      if (const auto* body = car->get_component<game::VehicleBody>()) {
        result.touched = body->loss_cause.kind;
        result.part = body->loss_cause.part;
      }
      // The probe knows the piece and the exact time, as in "hit Cone_3 at 12.4 s". If only the
      // game's flag is set, the text is "lost" with the current time.
      const std::string what = p->outcome == OutcomeProbe::Outcome::Lost ? p->what : "lost";
      return finish(false, what + " at " + seconds_text(p->outcome == OutcomeProbe::Outcome::Lost ? p->at
                                                                                                 : engine->time().time()),
                    engine.get());
    }
    if (won) {
      // Without a VehicleBody, or with no stars earned, the parking figures keep their defaults
      // and the run still passes.
      if (const auto* body = car->get_component<game::VehicleBody>(); body && body->stars > 0) {
        result.stars = body->stars;
        result.offset_m = body->park.offset_m;
        result.angle_deg = body->park.angle_deg;
      }
      return finish(true, "", engine.get());
    }
    // Tested after the outcome, so a level decided in the last frame still counts. The text tells
    // an autopilot that finished its path without parking from one still on its way.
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

// Returns 0 when every job passed, 1 when at least one failed, and 2 when the range is invalid or
// the workers could not do their job.
int verify_levels(int first, int last, const VerifyOptions& options) {
  std::ostream& out = options.out ? *options.out : std::cout;
  if (first < 1 || last < first) {
    out << "no levels to verify in " << first << "-" << last << "\n";
    return 2;
  }
  // The runs: each level of the range (every step-th) in each car.
  const int step = std::max(1, options.step);
  // Cars count from 0 and both ends are included. A last_car below car means just the one car.
  const int first_car = options.car, last_car = std::max(options.car, options.last_car);
  const int cars = last_car - first_car + 1;
  std::vector<std::pair<int, int>> jobs;
  // Levels 1 to 10 with step 3 and two cars give 1, 4, 7 and 10 in each car: 8 jobs.
  for (int level = first; level <= last; level += step)
    for (int car = first_car; car <= last_car; ++car) jobs.emplace_back(level, car);
  const int count = static_cast<int>(jobs.size());

  // Keyed by level and car because results may arrive in any order; the report below follows the
  // order of the jobs.
  std::map<std::pair<int, int>, LevelResult> results;
  const std::string fault = run_workers(
      count, options.workers,
      [&](int job) {
        content::set_pictures_wanted(false);  // the workers draw nothing; the caller's process keeps its pictures
        // run_level drives the single car in options.car, so each job gets a copy with its own car
        // set.
        VerifyOptions one = options;
        one.car = jobs[static_cast<size_t>(job)].second;
        return encode(run_level(jobs[static_cast<size_t>(job)].first, one));
      },
      [&](const std::string& line) {
        LevelResult r;
        // A line that cannot be read adds no entry, and its job is reported below as having no
        // result.
        if (decode(line, r)) results[{r.level, r.car}] = r;
      });
  if (!fault.empty()) {
    out << fault << "\n";
    return 2;
  }

  int passed = 0, failed = 0;
  // One slot for each star count, including 0.
  int with_stars[game::kMaxStars + 1] = {};
  for (const auto& [level, car] : jobs) {
    const std::string name =
        "Level " + std::to_string(level) + (cars > 1 ? " (car " + std::to_string(car + 1) + ")" : std::string());
    auto it = results.find({level, car});
    // A missing result counts as a failure, so passed and failed always add up to the number of
    // jobs.
    if (it == results.end()) {
      out << name << ": failed: no result (its worker stopped)\n";
      ++failed;
    } else if (it->second.passed) {
      ++passed;
      if (options.lot_edges) continue;  // the edge runs earn no stars
      const LevelResult& r = it->second;
      // The clamp keeps the index inside the array, as the count was read back from text.
      ++with_stars[std::clamp(r.stars, 0, game::kMaxStars)];
      char line[160];
      std::snprintf(line, sizeof line, "%d star%s in %.2f s, %.2f m off the centre line, %.1f degrees", r.stars,
                    r.stars == 1 ? "" : "s", r.game_seconds, r.offset_m, r.angle_deg);
      out << name << ": " << line << "\n";
    } else {
      out << name << ": failed: " << it->second.reason << "\n";
      ++failed;
    }
  }
  // Wins without stars sit in slot 0 and are not listed, so these three counts can add up to less
  // than the passed total.
  if (passed > 0 && !options.lot_edges)
    out << "stars: 3 on " << with_stars[3] << ", 2 on " << with_stars[2] << ", 1 on " << with_stars[1] << "\n";
  out << passed << " passed, " << failed << " failed\n";
  out.flush();
  return failed == 0 ? 0 : 1;
}

}  // namespace app
