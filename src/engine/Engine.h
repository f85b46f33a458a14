// The engine: one instance runs the game, windowed or headless. It owns the scenes
// and their objects, game time, input, timed invocations, routines, templates, the
// key-value store and the back-end systems, and runs one frame at a time in the
// documented order (see Component.h).
//
// A typical frame is allocation-free: objects, components and routines are created
// when scenes load; the per-frame walks reuse reserved storage.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Display.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Invocations.h"
#include "engine/Routines.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/System.h"
#include "engine/Templates.h"
#include "engine/Time.h"

namespace engine {

class KeyValueStore;
class UiRouter;
class AudioClips;
class AudioSource;

// A scene in the build order: its name and the function that builds its objects.
struct SceneDefinition {
  std::string name;
  std::function<void(Engine&)> build;
};

// Progress of an asynchronous scene load: 0 to 0.9 while loading, done once switched.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool done() const { return done_; }

 private:
  friend class Engine;
  float progress_ = 0.0f;
  bool done_ = false;
  int index_ = -1;
  int frames_ = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (the most recently constructed one still alive), for static game code.
  static Engine* current();

  // ---- frames
  // Runs one frame of `unscaled_dt` real seconds.
  void frame(float unscaled_dt);
  // Runs frames of `frame_dt` until `seconds` of real frame time have passed (tests).
  void simulate(float seconds, float frame_dt = 1.0f / 60.0f);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  // At most this many physics steps per frame; the rest of a long frame is dropped.
  void set_max_physics_steps(int n) { max_physics_steps_ = n; }

  // ---- scenes
  void set_build_order(std::vector<SceneDefinition> scenes);
  int scene_count() const { return static_cast<int>(build_order_.size()); }
  const std::string& scene_name(int index) const { return build_order_.at(static_cast<size_t>(index)).name; }
  // The active scene (null before the first load).
  Scene* active_scene() const { return active_.get(); }
  // Loads the scene at `index` at the end of this frame, replacing the active one. Logs and ignores bad indices.
  void load_scene(int index);
  // Loads it over a few frames (progress 0..0.9), then switches at the end of a frame.
  std::shared_ptr<AsyncLoad> load_scene_async(int index);
  // Loads a scene immediately (start-up and tests; never from inside a frame).
  void load_scene_now(int index);
  // Loads asked for while another was still under way (a scene change started twice); 0 in a sound game.
  int repeated_scene_loads() const { return repeated_scene_loads_; }
  // Frames an asynchronous load takes before it switches.
  void set_async_load_frames(int frames) { async_frames_ = frames < 1 ? 1 : frames; }

  // ---- objects
  // Creates an active object under `parent`, or as a root of the active scene.
  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  // The first active object with that name in the active scene or among the kept objects.
  SceneObject* find(std::string_view name) const;
  void find_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const;
  // Builds a template as a root of the active scene (or under `parent`); its components are
  // created when the whole tree is built. Null with a log line for a null template.
  SceneObject* instantiate(const Template* tmpl, SceneObject* parent = nullptr);
  // Loads and instantiates by path; null (logged) when missing.
  SceneObject* instantiate(std::string_view path, SceneObject* parent = nullptr);
  // Defers the creation steps of components added until end_build; nests.
  void begin_build();
  void end_build();
  // Visits every root object: kept objects first, then the active scene's.
  void for_each_root(const std::function<void(SceneObject&)>& fn) const;

  Templates& templates() { return templates_; }
  UiRouter& ui() { return *ui_router_; }
  // Named audio clips (synthesised at start-up by the audio back end).
  AudioClips& clips() { return *clips_; }
  // The audio sources active and enabled now, in the order they became so: the mixer's list,
  // kept here so no frame walks every object to find them.
  const std::vector<AudioSource*>& audio_sources() const { return audio_sources_; }
  // Called by each AudioSource as it becomes, or stops being, active and enabled.
  void audio_source_enabled(AudioSource& source, bool enabled);
  Invocations& invocations() { return invocations_; }
  Routines& routines() { return routines_; }

  // ---- services
  void set_store(std::shared_ptr<KeyValueStore> store);
  KeyValueStore* store() const { return store_.get(); }
  void set_device(std::unique_ptr<Device> device);
  Device& device() { return *device_; }
  // The window as game code may change it (a remembering stand-in without one); never null.
  Display& display() { return display_ ? *display_ : fallback_display_; }
  // The window back end registers itself here for its lifetime; null restores the stand-in.
  void set_display(Display* display) { display_ = display; }
  // Loudness of everything, of the sounds and of music (sources with `music` set), each 0..1.
  const AudioLevels& audio_levels() const { return audio_levels_; }
  void set_audio_levels(const AudioLevels& levels);
  // Global audio pause: every audio source is silent while set.
  bool audio_paused() const { return audio_paused_; }
  void set_audio_paused(bool p) { audio_paused_ = p; }
  // Asks the frame driver to end the run after this frame (the store is saved at exit).
  void quit() { quit_requested_ = true; }
  // Takes a quit request back (a test driver starting the game again as a player would).
  void cancel_quit() { quit_requested_ = false; }
  bool quit_requested() const { return quit_requested_; }
  // Delivers application pause/focus changes to every active component.
  void send_app_pause(bool paused);
  void send_app_focus(bool focused);

  // ---- systems
  // Adds a back-end system; the engine owns it and calls its hooks each frame.
  template <class T>
  T& add_system(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* system() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

 private:
  friend class SceneObject;
  friend class Component;
  void component_attached(Component& c);
  void component_became_active(Component& c);
  void component_became_inactive(Component& c);
  void component_enabled_changed(Component& c);
  void create_and_enable(Component& c);
  void queue_destroy(SceneObject& o);
  void kept_objects_adopt(SceneObject& o);
  void run_starts();
  void run_physics();
  void run_destroys();
  void run_scene_load();
  void switch_scene(int index);
  void unload_active();
  void for_each_component(void (Component::*step)());

  Time time_;
  Input input_;
  Invocations invocations_;
  Routines routines_;
  Templates templates_;
  std::vector<SceneDefinition> build_order_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;  // objects kept across loads
  int pending_load_ = -1;
  int repeated_scene_loads_ = 0;
  std::shared_ptr<AsyncLoad> async_load_;
  int async_frames_ = 3;
  int max_physics_steps_ = 8;

  std::vector<Component*> components_;  // every live component, in creation order
  std::vector<std::weak_ptr<Component>> starts_;
  std::vector<std::weak_ptr<Component>> starts_running_;
  std::vector<std::vector<std::weak_ptr<Component>>> build_batches_;
  std::vector<std::shared_ptr<SceneObject>> destroy_queue_;
  std::vector<std::shared_ptr<SceneObject>> destroying_;

  std::unique_ptr<UiRouter> ui_router_;
  std::unique_ptr<AudioClips> clips_;
  std::vector<AudioSource*> audio_sources_;
  std::shared_ptr<KeyValueStore> store_;
  std::unique_ptr<Device> device_;
  std::vector<std::unique_ptr<System>> systems_;
  bool audio_paused_ = false;
  Display* display_ = nullptr;
  Display fallback_display_;
  AudioLevels audio_levels_;
  bool quit_requested_ = false;
  bool in_frame_ = false;
  Engine* previous_current_ = nullptr;
};

}  // namespace engine
