#include "app/GameRun.h"

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/BackEndsLoader.h"
#include "app/InputScript.h"
#include "app/LaunchPhases.h"
#include "app/LevelVerifier.h"
#include "app/Monkey.h"
#include "app/RunStats.h"
#include "app/TopView.h"
#include "audio/ClipSynthesis.h"
#include "audio/MusicSynthesis.h"
#include "audio/Mixer.h"
#include "content/AssetsDir.h"
#include "content/ContentTemplates.h"
#include "content/SceneLoader.h"
#include "content/RewardSettings.h"
#include "content/GeneratedTextures.h"
#include "content/StartupScenes.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/WallClock.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/LevelRun.h"
#include "physics/PhysicsSystem.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "app/SavingReport.h"
#include "engine/DataDirLock.h"
#include "game/state/RunState.h"
#include "game/state/SaveData.h"
#include "services/Analytics.h"
#include "services/Culture.h"
#include "services/Language.h"
#include "engine/text/Messages.h"
#include "game/settings/PlayerSettings.h"
#include "game/settings/SettingsApply.h"
#include "services/DesktopDevice.h"
#include "services/ads/SimulatedAds.h"


namespace app {
namespace {

// Set by SIGINT, SIGTERM or SIGHUP: the run ends after the frame like a normal exit, so
// everything not yet saved (the rating, the siren switch) reaches the store.
volatile std::sig_atomic_t g_stop_requested = 0;
void request_stop(int) { g_stop_requested = 1; }

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::string outcome_of(const engine::Engine& engine) {
  const engine::Scene* s = engine.active_scene();
  if (!s || s->name() != "GamePlay") return "none";
  if (game::SaveData::is_game_completed) return "won";
  if (game::SaveData::is_game_failed) return "lost";
  return "playing";
}

// F5 builds the active scene again from its file, so a layout can be tuned while looking at it.
class SceneReloadKey : public engine::System {
 public:
  explicit SceneReloadKey(engine::Engine& engine) : engine_(engine) {}
  void late_frame() override {
    if (engine_.input().key_down(engine::Key::F5) && engine_.active_scene()) {
      engine::log("F5: reloading " + engine_.active_scene()->name() + " from its file");
      engine_.load_scene(engine_.active_scene()->build_index());
    }
  }

 private:
  engine::Engine& engine_;
};

}  // namespace

std::string summary_json(const engine::Engine& engine, double wall_seconds, bool storage_keeps) {
  nlohmann::ordered_json j;
  const engine::Scene* s = engine.active_scene();
  j["scene"] = s ? s->name() : "";
  j["level"] = game::SaveData::_current_level_selected;
  j["outcome"] = outcome_of(engine);
  j["coins"] = game::SaveData::Coins();
  j["levels_unlocked"] = game::SaveData::level();
  j["saving"] = storage_keeps && engine.store() && engine.store()->saving();
  j["frames"] = engine.time().frame_count();
  j["game_seconds"] = std::round(engine.time().time() * 100.0) / 100.0;
  j["wall_seconds"] = std::round(wall_seconds * 1000.0) / 1000.0;
  // The language spoken, and its menu's first button: a page's test sees from them that the
  // catalogue was read and its texts are shown.
  j["language"] = engine::Messages::language();
  j["play"] = engine::tr("", engine::tr_noop("PLAY"));
  // How the level was decided: the stars of a win, the kind of piece a loss touched.
  if (const auto* run = engine.system<game::LevelRun>()) {
    const std::string outcome = j["outcome"];
    if (outcome == "won" && run->stars > 0) j["stars"] = run->stars;
    if (outcome == "lost" && !run->touched.empty()) j["touched"] = run->touched;
  }
  // The menu's panel on screen (a page's test knows from it what a touch opened).
  if (const game::MainMenu* menu = game::MainMenu::instance.get(); menu && menu->current_panel())
    j["panel"] = menu->current_panel()->name();
  return j.dump();
}

struct GameRun::Parts {
  Options options;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  Clock::time_point t0;
  Clock::time_point last;
  LaunchPhases launch;
  // Held until the engine (and its store's last save) is gone.
  std::unique_ptr<engine::DataDirLock> dir_lock;
  std::unique_ptr<engine::Engine> engine;
  engine::GameWindow* window = nullptr;
  game::LevelRun* run = nullptr;
  Monkey* monkey = nullptr;
  bool windowed = false;
  bool level_run = false;
  std::string no_saving;  // why nothing written reaches lasting storage; empty when it does
  RunStats stats;
};

GameRun::GameRun(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
GameRun::~GameRun() = default;

GameRun::Started GameRun::start(const Options& o, std::ostream& out, std::ostream& err) {
  const auto assets = content::assets_dir();
  if (auto fault = content::assets_fault(assets)) {
    err << "marvane: " << *fault << "\n";
    return Started{nullptr, 3};
  }
  if (o.verify_levels) {
    // Its own output: one line per failed level, then "N passed, M failed".
    VerifyOptions vo;
    vo.out = &out;
    vo.ads = o.ads_profile;
    vo.seed = o.seed;
    // With a data directory: the player's selected car, wearing what the player bought.
    std::unique_ptr<engine::KeyValueStore> player;
    if (o.data_dir) {
      const auto file = std::filesystem::path(*o.data_dir) / "prefs.sqlite3";
      if (!std::filesystem::exists(file)) {
        err << "marvane: no store to verify with in " << *o.data_dir << "\n";
        return Started{nullptr, 1};
      }
      player = engine::KeyValueStore::open(file);
      vo.player_store = player.get();
    }
    vo.step = o.verify_step;
    vo.lot_edges = o.verify_edges;
    vo.car = o.verify_cars.first - 1;
    vo.last_car = o.verify_cars.second - 1;
    return Started{nullptr, verify_levels(o.verify_levels->first, o.verify_levels->second, vo)};
  }
  if (o.verify_scenes) {
    engine::Engine e;
    engine::synthesize_clips(e.clips());
    return Started{nullptr, content::verify_scene_files(e, out) == 0 ? 0 : 1};
  }
  auto p = std::make_unique<Parts>();
  p->options = o;
  p->out = &out;
  p->err = &err;
  p->t0 = Clock::now();
  p->launch = LaunchPhases(p->t0);
  auto dir = engine::resolve_data_dir(o.data_dir);
  if (!dir.ok()) {
    err << usage_error_line(dir.error) << "\n";
    return Started{nullptr, 2};
  }
  std::string no_saving = dir.unwritable;
  if (dir.writable() && !engine::open_log_file((dir.path / "marvane.log").string()))
    err << "marvane: cannot write the log " << (dir.path / "marvane.log").string() << "\n";
  engine::log("marvane " MARVANE_VERSION " starting; data directory " + dir.path.string());
  services::Analytics::open(dir.path);
  engine::seed_random(o.seed);
  engine::WallClock::set_offset(engine::WallClock::hours(o.clock_offset_hours));
  if (o.clock_offset_hours != 0.0) engine::log("wall clock moved by " + std::to_string(o.clock_offset_hours) + " hours");

  std::vector<ScriptLine> script;
  if (o.script) {
    std::string text, error;
    if (!read_input_file(*o.script, text, error)) {
      err << usage_error_line("--script: " + error) << "\n";
      return Started{nullptr, 2};
    }
    auto parsed = parse_script(text);
    if (!parsed.error.empty()) {
      err << usage_error_line("--script: " + *o.script + ": " + parsed.error) << "\n";
      return Started{nullptr, 2};
    }
    script = std::move(parsed.lines);
  }

  g_stop_requested = 0;
  game::RunState::reset();  // a run starts as a new process does, also when a test runs several
  content::take_scene_faults();
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, request_stop);
  // One copy writes a data directory; a second one plays on what it reads and saves nothing.
  p->dir_lock = std::make_unique<engine::DataDirLock>(dir.path);
  const bool another_copy = p->dir_lock->state() == engine::DataDirLock::State::held_by_another;
  if (another_copy) no_saving = "Marvane is already running with this progress (" + dir.path.string() + ")";
  p->engine = std::make_unique<engine::Engine>();
  engine::Engine& engine = *p->engine;
  const auto prefs = dir.path / "prefs.sqlite3";
  engine.set_store(std::shared_ptr<engine::KeyValueStore>(
      another_copy ? engine::KeyValueStore::open_without_saving(prefs) : engine::KeyValueStore::open(prefs)));
  engine::Messages::set_folder(content::locale_dir());
  services::Language::apply(services::Language::resolve(engine.store(), o.locale));
  if (no_saving.empty() && !engine.store()->saving()) no_saving = "the store cannot be written (see marvane.log)";
  // Once, where a player sees it: the run goes on with what could be read.
  if (!no_saving.empty()) err << "marvane: progress will not be saved: " << no_saving << "\n";
  p->no_saving = no_saving;
  p->launch.mark("store");
  engine.add_system(std::make_unique<SavingReport>(engine, err));
  game::SaveData::repair_stored_values(game::GameManager::kCarCount);
  const bool windowed = !o.headless && !o.monkey;
  p->windowed = windowed;
  // Headless runs have no listener: the clips keep their lengths, no sound is synthesised.
  engine::synthesize_clips(engine.clips(), windowed);
  engine::start_music_synthesis(engine.clips(), windowed);
  content::set_pictures_wanted(windowed);
  p->launch.mark("sounds");
  // The window and the sound device come from the back ends, opened only for a window.
  const engine::BackEnds* back_ends = nullptr;
  if (windowed) {
    std::string why;
    back_ends = load_back_ends(why);
    if (!back_ends) {
      engine::log(why);
      err << "marvane: " << why << "\n";
      return Started{nullptr, 3};
    }
    p->launch.mark("back ends");
  }
  engine.add_system(engine::make_mixer(engine, back_ends ? back_ends->open_sound_device : nullptr));
  {
    auto device = std::make_unique<services::DesktopDevice>(windowed);
    const game::StoreSettings store = content::load_reward_settings().settings.store;
    device->set_messengers({{store.messenger_package, store.messenger_desktop_program}});
    engine.set_device(std::move(device));
  }
  // The window goes after the mixer: systems are destroyed in order, and the window ends SDL.
  if (windowed) {
    auto ws = back_ends->make_window(engine);
    engine::WindowOptions wo;
    // Tool runs (a screenshot, figures) need no visible window.
    wo.hidden = o.screenshot.has_value() || o.bench;
    // An installed copy carries its fonts; a build-tree run uses the system's.
    if (auto f = content::bundled_font(assets, "DejaVuSans.ttf"); !f.empty()) wo.fonts.regular = f.string();
    if (auto f = content::bundled_font(assets, "DejaVuSans-Bold.ttf"); !f.empty()) wo.fonts.bold = f.string();
    // The player's settings give the window unless the command line does; tool runs keep their size.
    const engine::KeyValueStore* prefs = engine.store();
    if (o.window_size) std::tie(wo.width, wo.height) = *o.window_size;
    else if (auto size = game::window_size_of(game::PlayerSettings::get_text(prefs, game::setting::window_size)))
      std::tie(wo.width, wo.height) = *size;
    wo.fullscreen = o.fullscreen || (!wo.hidden && !o.window_size &&
                                     game::PlayerSettings::get_int(prefs, game::setting::fullscreen) == 1);
    if (o.quality) wo.quality = engine::parse_quality(*o.quality);
    if (!ws->create(wo)) {
      err << "marvane: cannot open the game window: " << ws->error() << "\n";
      return Started{nullptr, 3};
    }
    if (o.bench) {
      // Unpaced frames, each waiting for the GPU, so the times are the real cost of a frame.
      ws->set_target_frame_rate(0);
      ws->set_vsync(false);
      ws->set_finish_frames(true);
    }
    // The window's step: SDL and the GL context, the shaders, the fonts and the built-in pictures.
    p->launch.mark("window");
    p->window = &engine.add_system(std::move(ws));
    engine.add_system(std::make_unique<SceneReloadKey>(engine));
    engine::log("window: " + p->window->description());
  }
  game::apply_player_settings(engine);
  engine.add_system(std::make_unique<engine::PhysicsSystem>(engine));
  if (!script.empty()) engine.add_system(std::make_unique<InputScript>(engine, std::move(script)));
  // After the window and the script: the back key reaches an advert before the game. With
  // nobody at the screen (headless, or a tool run's hidden window) adverts end by themselves.
  const bool nobody_watches = !windowed || o.screenshot.has_value() || o.bench;
  engine.add_system(std::make_unique<services::SimulatedAds>(engine, o.ads_profile, o.seed, nobody_watches))
      .install();
  // After the window: the autopilot's virtual controller overrides an idle real one.
  if (o.autopilot) engine.add_system(std::make_unique<Autopilot>(engine));
  p->run = &engine.add_system(std::make_unique<game::LevelRun>());
  p->monkey = o.monkey ? &engine.add_system(std::make_unique<Monkey>(engine, *o.monkey, o.seed)) : nullptr;
  content::register_content_templates(engine);
  engine.set_build_order(content::build_order());
  p->launch.mark("systems");

  if (o.level) {
    game::SaveData::_current_level_selected = *o.level;
    engine.load_scene_now(content::kGamePlayScene);
    if (o.top_view && !add_top_view(engine)) err << "marvane: no lot to look down on\n";
  } else {
    engine.load_scene_now(content::kSplashScene);
  }
  p->launch.mark("scene");
  // A level run ends by itself once its outcome is settled when it is headless or takes a screenshot.
  p->level_run = o.level.has_value() && !o.seconds && !o.frames && (!windowed || o.screenshot);
  p->last = Clock::now();
  return Started{std::unique_ptr<GameRun>(new GameRun(std::move(p))), 0};
}

bool GameRun::frame() {
  Parts& p = *parts_;
  const Options& o = p.options;
  engine::Engine& engine = *p.engine;
  if (o.frames && engine.time().frame_count() >= *o.frames) return false;
  // Unscaled, like the script's times: a pause (time scale 0) does not stop the count.
  if (o.seconds && engine.time().unscaled_time() >= *o.seconds - 1e-9) return false;
  if (!p.windowed && !p.monkey && engine.time().unscaled_time() >= kHeadlessLimitSeconds) return false;
  if (engine.quit_requested() || g_stop_requested) return false;
  if (p.level_run && p.run->settled()) return false;
  // Headless: fixed 1/60 s frames as fast as the CPU allows. Windowed: real time, paced by the
  // window's vsync or frame limiter (or the browser's frame callback).
  auto f0 = Clock::now();
  float dt = 1.0f / 60.0f;
  if (p.windowed) {
    // Real elapsed time, held within sane bounds after a stall (a dragged window, a debugger).
    dt = static_cast<float>(std::chrono::duration<double>(f0 - p.last).count());
    dt = std::clamp(dt, 1.0f / 1000.0f, 0.1f);
    if (engine.time().frame_count() == 0) dt = 1.0f / 60.0f;
  }
  p.last = f0;
  engine.frame(dt);
  if (engine.time().frame_count() == 1) {
    p.launch.mark("first frame");
    engine::log(p.launch.line());
  }
  if (o.bench) p.stats.add_frame_ms(seconds_since(f0) * 1000.0);
  return true;
}

void GameRun::save() {
  if (parts_->engine && parts_->engine->store()) parts_->engine->store()->save();
}

int GameRun::stop() {
  Parts& p = *parts_;
  const Options& o = p.options;
  std::ostream& out = *p.out;
  std::ostream& err = *p.err;
  const Clock::time_point stopping = Clock::now();
  if (p.engine->store()) p.engine->store()->save();
  // A screenshot asked for and not written fails the run: a tool waiting for the file must know.
  const bool screenshot_failed = p.window && o.screenshot && !p.window->save_screenshot(*o.screenshot);
  if (screenshot_failed) err << "marvane: could not write the screenshot " << *o.screenshot << " (see marvane.log)\n";
  if (o.bench) {
    if (p.window) {
      const engine::WindowFigures r = p.window->figures();
      nlohmann::ordered_json j;
      j["bench"]["frames"] = r.frames;
      j["bench"]["frame_ms"]["median"] = std::round(r.median_ms * 1000.0) / 1000.0;
      j["bench"]["frame_ms"]["p99"] = std::round(r.p99_ms * 1000.0) / 1000.0;
      j["bench"]["draw_calls"] = r.draw_calls;
      j["bench"]["ui_draw_calls"] = r.ui_draw_calls;
      j["bench"]["peak_rss_mb"] = std::round(peak_rss_mb() * 10.0) / 10.0;
      j["bench"]["quality"] = r.quality;
      j["bench"]["resolution_scale"] = std::round(r.resolution_scale * 100.0) / 100.0;
      j["bench"]["scenes"] = nlohmann::ordered_json::array();
      for (const engine::SceneFigures& s : r.scenes)
        j["bench"]["scenes"].push_back({{"scene", s.scene},
                                        {"frames", s.frames},
                                        {"frame_ms", {{"median", std::round(s.median_ms * 1000.0) / 1000.0},
                                                      {"p99", std::round(s.p99_ms * 1000.0) / 1000.0}}},
                                        {"draw_calls", s.draw_calls}});
      out << j.dump() << "\n";
    } else {
      out << p.stats.bench_json(0) << "\n";
    }
  }
  // A folder the platform keeps nothing of (a browser's refused storage) saves nothing, whatever the store wrote.
  out << summary_json(*p.engine, seconds_since(p.t0), p.no_saving.empty()) << "\n";
  out.flush();
  int code = screenshot_failed ? 1 : 0;
  // A scene file that could not be built (the menu showed the fault in its place) fails the run like missing assets.
  for (const std::string& fault : content::take_scene_faults()) {
    err << "marvane: " << fault << "\n";
    if (code == 0) code = 3;
  }
  if (p.monkey) {
    err << p.monkey->report() << "\n";
    if (p.monkey->violation()) code = 1;
  }
  p.window = nullptr;
  p.run = nullptr;
  p.monkey = nullptr;
  p.engine.reset();
  services::Analytics::close();
  engine::log("marvane stopped in " + std::to_string(std::lround(seconds_since(stopping) * 1000.0)) + " ms");
  engine::close_log_file();
  return code;
}

const engine::Engine& GameRun::engine() const { return *parts_->engine; }

int run_game(const Options& o, std::ostream& out, std::ostream& err) {
  GameRun::Started started = GameRun::start(o, out, err);
  if (!started.run) return started.code;
  while (started.run->frame()) {
  }
  return started.run->stop();
}

}  // namespace app
