#include "render/WindowSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "render/FreedMemory.h"
#include "render/GlRenderer.h"
#include "render/PngWriter.h"
#include "render/PostPass.h"
#include "render/RenderTarget.h"
#include "render/ScenePath.h"
#include "render/TextureCache.h"
#include "render/TextureLibrary.h"
#include "render/UiRenderer.h"
#include "render/Window.h"
#include "render/host/VideoDriver.h"

namespace engine {
namespace {

// Below this many pixels on a side nothing is drawn.
constexpr float kMinDrawable = 8.0f;

}  // namespace

WindowSystem::WindowSystem(Engine& engine) : engine_(engine), governor_(frame_budget_ms()) {}

WindowSystem::~WindowSystem() {
  if (&engine_.display() == this) engine_.set_display(nullptr);
  destroy();
}

bool WindowSystem::fullscreen() const { return window_ && window_->fullscreen(); }

void WindowSystem::set_fullscreen(bool on) {
  if (window_ && window_->fullscreen() != on) window_->set_fullscreen(on);
}

void WindowSystem::set_window_size(int width, int height) {
  if (window_) window_->set_size(width, height);
}

void WindowSystem::destroy() {
  // GL objects go while their context is current.
  if (window_) window_->make_current();
  ui_.reset();
  post_.reset();
  scene_.reset();
  textures_.reset();
  target_.reset();
  window_.reset();
}

bool WindowSystem::create(const WindowOptions& options) {
  destroy();
  options_ = options;
  error_.clear();
  // The launch's window step, in three parts for the log: the context, the 3D programs, the interface.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  auto ms_since = [](Clock::time_point t) {
    return std::to_string(std::lround(std::chrono::duration<double, std::milli>(Clock::now() - t).count()));
  };
  window_ = std::make_unique<Window>();
  if (!window_->open(options, error_)) {
    log(error_);
    destroy();
    return false;
  }
  if (options.vsync && !window_->set_vsync(true))
    log("vsync is not available; the frame limiter holds " + std::to_string(options.target_frame_rate) + " fps");
  if (!options.vsync) window_->set_vsync(false);
  limiter_.set_target(options.target_frame_rate);

  textures_ = std::make_unique<TextureCache>();
  scene_ = std::make_unique<GlRenderer>(*textures_);
  ui_ = std::make_unique<UiRenderer>(*textures_, options.fonts);
  target_ = std::make_unique<RenderTarget>();
  Vec2 d = window_->drawable_size();
  std::string why;
  // The preset first, so the renderer compiles its programs and makes its shadow maps once.
  software_ = software_renderer();
  // A browser's renderer draws in another process, which a wait here would not bound.
  scene_->set_bounded_batches(software_ && !host_paces_frames());
  set_quality(options.quality.value_or(stored_quality(engine_.store())));
  post_failed_ = false;
  const std::string context_ms = ms_since(started);
  const Clock::time_point programs = Clock::now();
  const bool drawing = scene_->init(why);
  const std::string programs_ms = ms_since(programs);
  const Clock::time_point interface = Clock::now();
  if (!drawing || !ui_->init(std::max(d.y, 1.0f) / 720.0f, why)) {
    error_ = "the renderer could not start: " + why;
    log(error_);
    destroy();
    return false;
  }
  TextureLibrary::shared();  // the built-in pictures' painters (each paints only when wanted)
  log("window: " + window_->description() + ", " + std::to_string(static_cast<int>(d.x)) + "x" +
      std::to_string(static_cast<int>(d.y)) + " pixels, quality " + std::string(quality_name(quality_)) + " (" +
      std::string(quality_name(settings_.preset)) + "), ready in " + ms_since(started) + " ms (context " + context_ms +
      ", 3D programs " + programs_ms + ", interface " + ms_since(interface) + ")" +
      (window_->has_depth() ? ", the 3D view drawn straight into the window at full scale" : ""));
  engine_.input().set_screen_size(window_->window_size());
  engine_.set_display(this);
  return true;
}

void WindowSystem::set_quality(QualityPreset preset) {
  quality_ = preset;
  warm_pending_ = std::max(warm_pending_, 1);  // a scene loaded before the window keeps its first frame
  auto_stepped_down_ = false;
  governor_.set_aim(governor_.budget_ms());
  if (preset != QualityPreset::Auto) {
    // A software renderer settles at the smallest scale in play: starting there spares the first
    // frames a window-sized target (megabytes at the run's peak); the governor climbs when it can.
    use_preset(preset, false, software_ ? render_settings(preset, true).min_scale : 0.0f);
    return;
  }
  const KeyValueStore* store = engine_.store();
  auto remembered = store ? parse_quality(store->get_string(kQualityAutoKey, "")) : std::nullopt;
  if (remembered == QualityPreset::Auto) remembered.reset();
  // A browser's software renderer draws the page on a CPU or two in its own process, far slower
  // than one in the program's: Auto starts there at the cheapest preset and its smallest scale,
  // from where the governor raises the scale when the frames leave room.
  const bool browser_software = software_ && host_paces_frames();
  const QualityPreset start = browser_software ? QualityPreset::Low : auto_start_preset(software_);
  use_preset(remembered.value_or(start), true, software_ ? render_settings(start, true).min_scale : 0.0f);
  // Where the frames are timed before play, Auto keeps half the budget spare if the machine can.
  if (!host_paces_frames()) governor_.set_aim(governor_.budget_ms() * 0.5);
}

void WindowSystem::use_preset(QualityPreset preset, bool choosing, float scale) {
  settings_ = render_settings(preset, software_);
  scene_->set_settings(settings_);
  textures_->set_anisotropy(settings_.anisotropy);
  governor_.restart(scale > 0.0f ? scale : settings_.max_scale, settings_.min_scale, settings_.max_scale, choosing);
}

void WindowSystem::govern(double busy_ms) {
  if (!governor_.add(busy_ms)) return;
  int step = governor_.preset_step();
  if (quality_ != QualityPreset::Auto) return;
  // The cheapest preset cannot hold half the budget even at its smallest scale: it may use what its
  // frames need, up to the whole budget.
  if (step < 0 && settings_.preset == QualityPreset::Low) {
    governor_.aim_at_need();
    log("quality auto: low at its smallest scale, aiming at " + std::to_string(std::lround(governor_.aim_ms())) + " ms");
  }
  // Once a preset proved too slow, Auto never climbs back to it in the same run.
  if (step < 0) auto_stepped_down_ = true;
  if (step > 0 && auto_stepped_down_) step = 0;
  const int now = static_cast<int>(settings_.preset);
  const int next = std::clamp(now + step, static_cast<int>(QualityPreset::Low), static_cast<int>(QualityPreset::High));
  const bool still_choosing = governor_.choosing();
  if (next != now) {
    log(std::string("quality auto: ") + std::string(quality_name(static_cast<QualityPreset>(next))) +
        " (frames too " + (step < 0 ? "slow" : "fast") + " for " + std::string(quality_name(settings_.preset)) + ")");
    // A cheaper preset starts at the scale reached; from there the governor may raise it again.
    use_preset(static_cast<QualityPreset>(next), still_choosing, step < 0 ? governor_.scale() : 0.0f);
    if (step < 0) release_unused_passes();
  }
  if (KeyValueStore* store = engine_.store();
      store && (!still_choosing || next != now) &&
      store->get_string(kQualityAutoKey, "") != quality_name(settings_.preset))
    store->set_string(kQualityAutoKey, quality_name(settings_.preset));
}

bool WindowSystem::set_vsync(bool on) { return window_ && window_->set_vsync(on); }

Vec2 WindowSystem::window_size() const { return window_ ? window_->window_size() : Vec2(0.0f); }
Vec2 WindowSystem::drawable_size() const { return window_ ? window_->drawable_size() : Vec2(0.0f); }
std::string WindowSystem::description() const { return window_ ? window_->description() : std::string(); }

bool WindowSystem::software_renderer() const { return window_ && window_->software_renderer(); }

void WindowSystem::toggle_fullscreen() {
  if (window_) window_->set_fullscreen(!window_->fullscreen());
}

bool WindowSystem::paused() const {
  if (!window_ || minimized_) return true;
  Vec2 d = window_->drawable_size();
  return d.x < kMinDrawable || d.y < kMinDrawable;
}

void WindowSystem::poll_input(Input& input) {
  if (!window_) return;
  WindowEvents ev;
  input_.poll(input, window_->window_size(), ev);
  if (ev.close) engine_.quit();
  if (ev.focus_lost) {
    // Key releases that happen while another window has the focus are not delivered here, so held
    // keys would stay down.
    input.release_all();
    input_.release();
    engine_.send_app_focus(false);
  }
  if (ev.focus_gained) engine_.send_app_focus(true);
  // minimized_ makes pause and resume alternate, so a repeated event is not sent on twice.
  if (ev.minimized && !minimized_) {
    minimized_ = true;
    engine_.send_app_pause(true);
  } else if (ev.restored && minimized_) {
    minimized_ = false;
    engine_.send_app_pause(false);
  }
  if (ev.toggle_fullscreen) toggle_fullscreen();
  // Read again, since the full-screen switch above may have changed the size.
  input.set_screen_size(window_->window_size());
}

void WindowSystem::render() {
  if (!window_) return;
  if (paused()) {
    // Nothing to draw, but the loop must not spin.
    limiter_.wait();
    last_end_ = {};
    return;
  }
  Vec2 d = window_->drawable_size();
  // A scene's first frame is part of its load: drawn and shown at once, it compiles what it draws
  // (an unseen draw before it would show it no sooner), and it is not counted among the scene's frames.
  const bool loading = warm_pending_ == 2;
  if (loading)
    --warm_pending_;
  else if (warm_pending_ > 0)
    warm_up(static_cast<int>(d.x), static_cast<int>(d.y));
  auto start = std::chrono::steady_clock::now();
  if (last_end_ == std::chrono::steady_clock::time_point{}) last_end_ = start;
  draw_frame(0, static_cast<int>(d.x), static_cast<int>(d.y), governor_.scale());
  // A CPU renderer draws in its own threads: wait for them so the frame's time is its real cost.
  if (finish_frames_ || software_) glFinish();
  auto drawn = std::chrono::steady_clock::now();
  window_->swap();
  has_frame_ = true;
  ++frames_presented_;
  if (drew_scene_) scene_calls_ = scene_->draw_calls();
  if (covered_last_) scene_calls_ = 0;
  draw_calls_ = scene_calls_ + ui_->draw_calls();
  // Only frames that drew the 3D view tell what the preset and the scale cost. The swap is left out:
  // with vsync it waits for the display, which says nothing about the frame's own cost (a CPU
  // renderer's work is in the time up to `drawn`, after its glFinish; a GPU's is not measured).
  if (drew_scene_ && scene_->queue().view().has_camera && scene_->queue().renderer_count() > 0)
    govern(std::chrono::duration<double, std::milli>(drawn - last_end_).count());
  limiter_.wait();
  auto now = std::chrono::steady_clock::now();
  double frame_ms = last_present_ == std::chrono::steady_clock::time_point{}
                        ? 0.0
                        : std::chrono::duration<double, std::milli>(now - last_present_).count();
  last_present_ = now;
  last_end_ = now;
  if (!loading) stats_.add(frame_ms, std::chrono::duration<double, std::milli>(drawn - start).count(), draw_calls_);
}

double WindowSystem::draw_unseen(int w, int h, float scale) {
  auto start = std::chrono::steady_clock::now();
  unseen_ = true;
  draw_frame(0, w, h, scale);
  unseen_ = false;
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void WindowSystem::warm_up(int w, int h) {
  // The second frame of a scene is the first after its objects started (a menu's car appears in
  // it): it compiles what they add, and while Auto chooses it times the presets and picks.
  const bool pick = --warm_pending_ == 0;
  auto start = std::chrono::steady_clock::now();
  draw_unseen(w, h, governor_.scale());
  // Timing needs the 3D view under no opaque panel (warm-ups never show a dimmed view again).
  const bool has_view = !covered_ && scene_->queue().view().has_camera && scene_->queue().renderer_count() > 0;
  // A browser's glFinish waits for nothing, so its draws cannot be timed here: there the governor's
  // frame intervals choose.
  const bool choosing = quality_ == QualityPreset::Auto && governor_.choosing() && !host_paces_frames();
  std::string picked;
  if (choosing && pick && has_view) {
    // Each preset timed is built; the best so far stays beside it, the rest go as the next is built.
    scene_->set_program_sets_kept(2);
    const int first = static_cast<int>(settings_.preset);
    const AutoPick pick = pick_preset(settings_.preset, !auto_stepped_down_, governor_.budget_ms(), settings_.min_scale,
                                      settings_.max_scale, [&](QualityPreset p, float scale) {
                                        use_preset(p, true);
                                        draw_unseen(w, h, scale);  // compiles (a full-scale view may go straight to the window)
                                        return draw_unseen(w, h, scale);
                                      });
    if (static_cast<int>(pick.preset) < first) auto_stepped_down_ = true;
    // Only the chosen preset's programs stay: a later step down compiles then (one hitch).
    use_preset(pick.preset, true, pick.scale);
    governor_.set_aim(pick.aim_ms);
    scene_->set_program_sets_kept(1);
    release_unused_passes();
    picked = ", Auto starts at " + std::string(quality_name(pick.preset)) + ", scale " +
             std::to_string(governor_.scale()).substr(0, 4) + " (" + std::to_string(static_cast<int>(pick.at_min_ms)) +
             " ms a frame at " + std::to_string(settings_.min_scale).substr(0, 3) +
             (pick.at_max_ms >= 0.0 ? ", " + std::to_string(static_cast<int>(pick.at_max_ms)) + " ms at 1)" : ")") +
             ", aiming at " + std::to_string(pick.aim_ms).substr(0, 4) + " ms";
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  log("renderer warm-up: " + std::to_string(static_cast<int>(ms)) + " ms" + picked);
}

void WindowSystem::draw_frame(uint32_t destination, int w, int h, float scale) {
  const int samples = settings_.anti_aliasing == AntiAliasing::Msaa4 ? 4 : 0;
  const bool fxaa = settings_.anti_aliasing == AntiAliasing::Fxaa;
  const bool post = settings_.glow || fxaa;
  drew_scene_ = drew_direct_ = false;
  if (destination == 0) covered_last_ = covered_;
  if (covered_) {
    // An opaque panel over the whole screen: nothing of the 3D view would show.
    cached_scene_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  } else if (scene_path(window_->has_depth(), scale, samples, post, dimmed_) == ScenePath::Straight) {
    // No full-screen copy: the view is drawn afresh each frame (nothing kept to show again).
    cached_scene_ = false;
    drew_direct_ = drew_scene_ = true;
    scene_->render(engine_, destination, w, h);
  } else {
    int sw = std::max(1, static_cast<int>(std::lround(float(w) * scale)));
    int sh = std::max(1, static_cast<int>(std::lround(float(h) * scale)));
    bool fresh = target_->width() != sw || target_->height() != sh;
    target_->resize(sw, sh, samples);
    scene_->prepare(engine_, target_->width(), target_->height());
    // Still: nothing moved, and the camera (the garage's turns slowly by itself) moved the picture
    // less than half a pixel since the image kept was drawn.
    const RenderQueue& q = scene_->queue();
    const bool still = q.motion() == last_motion_ && q.view_drift(drawn_view_, target_->width(), target_->height()) < 0.5f;
    last_motion_ = q.motion();
    // Under a dimmed backdrop the view is only glimpsed: a fresh image every few frames is enough.
    // Where nothing moves (the garage, whose light bar only changes colour) every other frame is.
    const bool reusable = cached_scene_ && !fresh && destination == 0 && !unseen_;
    const bool reuse = reusable && (dimmed_ ? ++dimmed_frames_ % kDimmedEvery != 0 : still && ++still_frames_ % kStillEvery != 0);
    if (!reuse) {
      drawn_view_ = q.view().view_projection;
      scene_->draw(target_->scene_framebuffer(), target_->width(), target_->height());
      target_->resolve();
      cached_scene_ = drew_scene_ = true;
    }
    if (PostPass* pass = post ? post_pass() : nullptr)
      pass->draw(target_->scene_texture(), target_->width(), target_->height(), destination, w, h, settings_.glow,
                 fxaa);
    else
      target_->copy_to(destination, w, h);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, destination);
  glViewport(0, 0, w, h);
  ui_->render(engine_, w, h);
  if (destination == 0) {
    const UiRenderer::ScreenCover cover = ui_->screen_cover();
    covered_ = cover.opaque;
    dimmed_ = !cover.opaque && cover.dim >= 0.3f;
  }
}

void WindowSystem::release_unused_passes() {
  if (post_ && !settings_.glow && settings_.anti_aliasing != AntiAliasing::Fxaa) {
    post_.reset();
    return_freed_memory();
  }
}

PostPass* WindowSystem::post_pass() {
  if (!post_ && !post_failed_) {
    auto pass = std::make_unique<PostPass>();
    std::string why;
    if (pass->init(why))
      post_ = std::move(pass);
    else {
      post_failed_ = true;
      log("the glow and FXAA pass could not start (" + why + "); the 3D view is copied plainly");
    }
  }
  return post_.get();
}

void WindowSystem::scene_loaded(Scene& scene) {
  stats_.start_scene(scene.name());
  governor_.settle();
  // A browser drawing on the CPU takes many frames to lower a scale that a light scene (the menu)
  // raised: each scene starts there at the smallest one again, and climbs when its frames allow.
  if (software_ && host_paces_frames())
    governor_.restart(settings_.min_scale, settings_.min_scale, settings_.max_scale, governor_.choosing());
  warm_pending_ = 2;
  covered_ = dimmed_ = cached_scene_ = false;
  if (scene_) scene_->scene_loaded();
  if (ui_) ui_->forget_pictures();
  if (textures_) textures_->prune();
}

WindowFigures WindowSystem::figures() const {
  const FrameSummary r = stats_.render_times();
  WindowFigures f{r.frames, r.median_ms, r.p99_ms, draw_calls_, ui_ ? ui_->draw_calls() : 0};
  f.quality = quality_name(settings_.preset);
  f.resolution_scale = governor_.scale();
  for (const SceneFrames& s : stats_.finished_scenes())
    f.scenes.push_back({s.scene, s.render.frames, s.render.median_ms, s.render.p99_ms, s.draw_calls});
  if (r.frames > 0) f.scenes.push_back({stats_.scene(), r.frames, r.median_ms, r.p99_ms, draw_calls_});
  return f;
}

bool WindowSystem::read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!window_ || !has_frame_) return false;
  // The window's own buffer is gone after the swap: the same frame is drawn again, for reading.
  Vec2 d = window_->drawable_size();
  uint32_t fbo = target_->capture_framebuffer(static_cast<int>(d.x), static_cast<int>(d.y));
  if (!fbo) return false;
  draw_frame(fbo, static_cast<int>(d.x), static_cast<int>(d.y), governor_.scale());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return target_->read_capture(rgba, width, height);
}

bool WindowSystem::save_screenshot(const std::string& png_path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!read_pixels(rgba, w, h)) {
    log("screenshot not written: no frame has been drawn yet (" + png_path + ")");
    return false;
  }
  return write_png(png_path, w, h, rgba);
}

}  // namespace engine
