// Cost of drawing a busy level frame at 1280x720 offscreen: 300 lit boxes with
// shadows, 20 flares and a full HUD (panels, texts, round icon buttons, images, a
// slider). Frames are timed with glFinish, so the figures include the GPU (Mesa
// llvmpipe here) and are reported as median and 99th percentile (milliseconds), with
// the draw calls per frame. The same frame runs again with llvmpipe on two threads
// (LP_NUM_THREADS=2), and the start-up time to the first presented frame is measured
// (window, context, shaders, fonts, pictures, building the level, the first frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "render/FrameStats.h"
#include "render/GlRenderer.h"
#include "render/UiRenderer.h"
#include "render/WindowSystem.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using Clock = std::chrono::steady_clock;

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnv {
 public:
  // Copies the old value, since the pointer from getenv may not survive setenv. A null value
  // removes the variable for the scope.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // A variable that was not set before is removed again, not left behind as an empty string.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would put the old value back a second time, possibly over a newer setting.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers here pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Returns null with error filled when the window cannot be created. On success, window points at
// the system owned by the returned engine and is valid only as long as that engine lives.
std::unique_ptr<engine::Engine> open_engine(engine::WindowSystem*& window, std::string& error) {
  auto eng = std::make_unique<engine::Engine>();
  auto ws = std::make_unique<engine::WindowSystem>(*eng);
  engine::WindowOptions o;
  o.hidden = true;
  // Waiting for the display would otherwise be counted as frame time.
  o.vsync = false;
  o.target_frame_rate = 0;
  if (!ws->create(o)) {
    // Copied out now, because ws is destroyed on return.
    error = ws->error();
    return nullptr;
  }
  ws->set_finish_frames(true);
  // Ownership moves into the engine here, so ws is empty afterwards and any further setup has to
  // go through window.
  window = &eng->add_system(std::move(ws));
  return eng;
}

engine::SceneObject& rect(engine::Engine& e, engine::SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto& o = e.create_object("Widget", &parent);
  o.add_component<engine::UiRect>().place(anchor, pos, size);
  return o;
}

engine::Image& image(engine::Engine& e, engine::SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                     float radius = 0.0f, const char* picture = "") {
  auto& img = rect(e, parent, anchor, pos, size).add_component<engine::Image>();
  img.color = color;
  img.corner_radius = radius;
  img.picture = picture;
  return img;
}

void text(engine::Engine& e, engine::SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size, std::string s, float font,
          bool bold = false) {
  auto& t = rect(e, parent, anchor, pos, size).add_component<engine::Text>();
  t.text = std::move(s);
  t.font_size = font;
  t.bold = bold;
}

void button(engine::Engine& e, engine::SceneObject& parent, Vec2 anchor, Vec2 pos, float d, const char* icon, Vec4 color) {
  // A corner radius of half the side turns the square into a disc: 76 units wide gives a radius of
  // 38. The icon is a centred child at 58% of the width, about 44 units.
  auto& img = image(e, parent, anchor, pos, Vec2(d), color, d * 0.5f);
  image(e, img.object(), Vec2(0.5f), Vec2(0.0f), Vec2(d * 0.58f), {0.106f, 0.165f, 0.29f, 1.0f}, 0.0f, icon);
  img.object().add_component<engine::Button>();
}

void build_level(engine::Engine& e) {
  auto& cam = e.create_object("Camera");
  cam.transform().set_position({0.0f, 14.0f, -26.0f});
  cam.transform().look_at({0.0f, 0.0f, 2.0f});
  cam.add_component<engine::Camera>();
  auto& sun = e.create_object("Sun");
  sun.transform().set_rotation(engine::look_rotation(glm::normalize(Vec3(-0.7f, -1.0f, -0.3f))));
  sun.add_component<engine::Light>();

  auto ground = std::make_shared<engine::Material>();
  ground->color = {0.43f, 0.44f, 0.47f, 1.0f};
  auto& g = e.create_object("Ground");
  auto& gr = g.add_component<engine::MeshRenderer>();
  gr.mesh = std::make_shared<engine::Mesh>(engine::MeshShape::Plane, Vec3(120.0f, 0.0f, 120.0f));
  gr.set_shared_material(ground);

  // The 300 boxes share one mesh and three materials, 100 boxes to each material, instead of
  // owning 300 of both.
  std::vector<std::shared_ptr<engine::Material>> mats;
  for (Vec4 c : {Vec4(0.72f, 0.74f, 0.78f, 1), Vec4(1.0f, 0.48f, 0.1f, 1), Vec4(0.55f, 0.6f, 0.68f, 1)}) {
    mats.push_back(std::make_shared<engine::Material>());
    mats.back()->color = c;
  }
  auto box = std::make_shared<engine::Mesh>(engine::MeshShape::Box, Vec3(1.0f));
  for (int i = 0; i < 300; ++i) {
    auto& o = e.create_object("Box");
    // A grid of 20 columns and 15 rows, 1.6 m apart; i / 20 is an integer division that gives the
    // row. Box 45 is column 5, row 2, at x = -7.2 and z = -4.8. Height 0.5 stands the unit cube on
    // the ground.
    o.transform().set_position({float(i % 20) * 1.6f - 15.2f, 0.5f, float(i / 20) * 1.6f - 8.0f});
    // Varied yaw: box 3 turns 111 % 90 = 21 degrees. Angles below 90 are enough, as a square
    // footprint repeats after a quarter turn.
    o.transform().set_rotation(engine::euler_degrees({0.0f, float(i * 37 % 90), 0.0f}));
    auto& r = o.add_component<engine::MeshRenderer>();
    r.mesh = box;
    r.set_shared_material(mats[size_t(i % 3)]);
  }
  for (int i = 0; i < 20; ++i) {
    auto& o = e.create_object("Flare");
    // The flares follow the box columns, 2 m nearer the camera than the first row.
    o.transform().set_position({float(i) * 1.6f - 15.2f, 1.6f, -10.0f});
    auto& f = o.add_component<engine::Flare>();
    f.color = i % 2 ? Vec3(1.0f, 0.23f, 0.23f) : Vec3(0.18f, 0.42f, 1.0f);
  }
}

void build_hud(engine::Engine& e) {
  // Anchors are fractions of the parent, and offsets run right and down from them, so widgets on
  // the right or bottom edge take negative ones.
  const Vec4 navy{0.106f, 0.165f, 0.29f, 0.9f}, white{1.0f}, yellow{1.0f, 0.784f, 0.239f, 1.0f},
      green{0.239f, 0.863f, 0.518f, 1.0f}, red{0.898f, 0.282f, 0.302f, 1.0f};
  auto& cv = e.create_object("Hud");
  cv.add_component<engine::Canvas>();
  image(e, cv, {0.5f, 0.0f}, {0, 18}, {230, 60}, navy, 30);
  text(e, cv, {0.5f, 0.0f}, {0, 18}, {230, 60}, "LEVEL 12", 34, true);
  button(e, cv, {0, 0}, {24, 24}, 76, "icon_pause", white);
  button(e, cv, {1, 0}, {-24, 24}, 76, "icon_siren", white);
  // The button before it starts at 24 and is 76 wide, so 116 leaves a gap of 16. The 124-wide
  // pedals use the same scheme with a gap of 20: 40 + 124 + 20 = 184.
  button(e, cv, {1, 0}, {-116, 24}, 76, "icon_wheel", white);
  // Keeps the panel's object, not the image, because the coin and the amount are placed as its
  // children.
  auto& coins = image(e, cv, {1, 0}, {-210, 30}, {150, 62}, navy, 31).object();
  image(e, coins, {0, 0.5f}, {8, 0}, {46, 46}, white, 0, "coin");
  text(e, coins, {1, 0.5f}, {-16, 0}, {90, 50}, "<color=yellow>1 250</color>", 30, true);
  button(e, cv, {0, 1}, {40, -40}, 124, "icon_left", white);
  button(e, cv, {0, 1}, {184, -40}, 124, "icon_right", white);
  button(e, cv, {1, 1}, {-184, -40}, 124, "icon_brake", red);
  button(e, cv, {1, 1}, {-40, -40}, 124, "icon_gas", green);
  auto& card = image(e, cv, {0, 0.5f}, {24, 0}, {300, 220}, navy, 22).object();
  text(e, card, {0.5f, 0}, {0, 14}, {270, 40}, "OBJECTIVE", 28, true);
  text(e, card, {0.5f, 0}, {0, 60}, {270, 100}, "Park in the <color=green>green bay</color>\nwithout touching\nthe cones.", 22);
  auto& bar = image(e, card, {0.5f, 1}, {0, -20}, {250, 20}, {0, 0, 0, 0.35f}, 10);
  // The fill has the same size as the bar behind it and is cut horizontally, so 0.6 shows 150 of
  // its 250 units.
  auto& fill = image(e, bar.object(), Vec2(0.5f), Vec2(0.0f), {250, 20}, yellow, 10);
  fill.fill = engine::ImageFill::Horizontal;
  fill.set_fill_amount(0.6f);
  rect(e, cv, {0.5f, 1}, {0, -44}, {300, 30}).add_component<engine::Slider>().set_value(0.4f);
}

// Chooses between two results only: p of 0.99 or more gives the 99th percentile, anything lower
// the median. The samples come in by value, so the caller can pass the same vector twice.
double percentile(std::vector<double> s, double p) {
  auto sum = engine::FrameStats::summarize(std::move(s));
  return p >= 0.99 ? sum.p99_ms : sum.median_ms;
}

void BM_StartupToFirstPresentedFrame(benchmark::State& state, const char* disable_shader_cache) {
  // Must be set before the context is created, which is when Mesa reads its environment.
  ScopedEnv cache("MESA_SHADER_CACHE_DISABLE", disable_shader_cache);
  for (auto _ : state) {
    auto start = Clock::now();
    engine::WindowSystem* window = nullptr;
    std::string error;
    auto eng = open_engine(window, error);
    if (!eng) {
      state.SkipWithError(("no GL context: " + error).c_str());
      return;
    }
    build_level(*eng);
    build_hud(*eng);
    eng->frame(1.0f / 60.0f);
    // Recorded before the engine is torn down, so the time covers everything from opening the
    // window to the end of the first frame and nothing of the shutdown.
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    eng.reset();
  }
}

void BM_LevelFrame(benchmark::State& state, const char* lp_threads) {
  ScopedEnv cache("MESA_SHADER_CACHE_DISABLE", "true");
  // Null unsets the variable and leaves the thread count to llvmpipe. Both settings are declared
  // before the engine, so they are put back only after it is destroyed.
  ScopedEnv threads("LP_NUM_THREADS", lp_threads);
  engine::WindowSystem* window = nullptr;
  std::string error;
  auto eng = open_engine(window, error);
  if (!eng) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  build_level(*eng);
  build_hud(*eng);
  for (int i = 0; i < 10; ++i) eng->frame(1.0f / 60.0f);  // uploads and first-use costs
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = Clock::now();
    eng->frame(1.0f / 60.0f);
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    // The library takes seconds while the samples are kept in milliseconds: 0.016 s is stored as
    // 16. The push comes after the clock is read, so growth of the vector is not timed.
    state.SetIterationTime(s);
    ms.push_back(s * 1000.0);
  }
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["draw_calls"] = window->draw_calls();
  state.counters["scene_calls"] = window->scene_renderer()->draw_calls();
  state.counters["ui_calls"] = window->ui_renderer()->draw_calls();
  state.counters["peak_rss_mb"] = double(engine::FrameStats::peak_rss_kb()) / 1024.0;
}

}  // namespace

// Cold: nothing compiled yet. Warm: Mesa's shader cache holds the last run's shaders, as on a player's second start.
BENCHMARK_CAPTURE(BM_StartupToFirstPresentedFrame, cold, "true")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_StartupToFirstPresentedFrame, warm_shader_cache, "false")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Three seconds of measured frames give the 99th percentile something to rest on: at 10 ms a frame
// that is about 300 samples, with three of them in the slowest hundredth.
BENCHMARK_CAPTURE(BM_LevelFrame, default_threads, nullptr)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
// Differs from the run above only in the thread count, so the two can be compared directly.
BENCHMARK_CAPTURE(BM_LevelFrame, lp_threads_2, "2")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
