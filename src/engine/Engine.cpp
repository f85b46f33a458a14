/*
 * Drives the game one frame at a time and moves components through creation, enabling, start,
 * per-frame steps and destruction. Work asked for in the middle of a frame is queued: starts wait
 * for run_starts, destructions for run_destroys and scene changes for run_scene_load, so the
 * component walks never lose an entry under them. Scenes and parents own objects through shared
 * pointers, while components_ holds plain pointers that must be erased before their objects are
 * freed. Two scenes exist side by side, the active one, replaced on each load, and the kept one,
 * which lasts as long as the engine.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiRouter.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}
}  // namespace

Engine::Engine()
    : ui_router_(std::make_unique<UiRouter>()), clips_(std::make_unique<AudioClips>()), device_(std::make_unique<Device>()) {
  // Remembers the engine that was current, so that the destructor can put it back when a second
  // engine lived for a while inside the first one's lifetime.
  previous_current_ = g_current;
  g_current = this;
  components_.reserve(4096);
  // Both start lists get the same reserve because run_starts swaps them.
  starts_.reserve(1024);
  starts_running_.reserve(1024);
  kept_ = std::make_unique<Scene>(*this, "Kept", -1);
}

Engine::~Engine() {
  // Tear down scene objects while every system still exists.
  unload_active();
  if (kept_) {
    for (auto& r : kept_->roots_) r->destroy_now();
    kept_->roots_.clear();
  }
  routines_.clear();
  invocations_.clear();
  systems_.clear();
  // Saved after the objects are gone, so values their teardown steps put in the store are
  // included.
  if (store_) store_->save();
  if (g_current == this) g_current = previous_current_;
}

Engine* Engine::current() { return g_current; }

void Engine::audio_source_enabled(AudioSource& source, bool enabled) {
  if (enabled) {
    audio_sources_.push_back(&source);
  } else {
    std::erase(audio_sources_, &source);
  }
}

// ---------------------------------------------------------------- frame

void Engine::frame(float unscaled_dt) {
  assert(!in_frame_ && "Engine::frame is not re-entrant");
  in_frame_ = true;
  if (unscaled_dt < 0.0f) unscaled_dt = 0.0f;
  time_.unscaled_delta_ = unscaled_dt;
  // Only the scaled delta feeds game time and physics: at a time scale of 0 on_update still runs
  // each frame, but with a delta of 0.
  time_.delta_ = unscaled_dt * time_.time_scale_;
  time_.time_ += time_.delta_;
  time_.unscaled_time_ += unscaled_dt;
  ++time_.frame_count_;

  for (auto& s : systems_) s->poll_input(input_);
  while (auto focused = device_->next_focus_change()) send_app_focus(*focused);
  ui_router_->route(*this, input_);

  // Starts come before physics and updates, so on_start precedes a component's first
  // on_fixed_update and on_update. A component enabled later in the frame starts in the next one.
  run_starts();
  run_physics();
  for_each_component(&Component::on_update);
  invocations_.run_due(time_.time());
  routines_.run(time_);
  for_each_component(&Component::on_late_update);
  for (auto& s : systems_) s->late_frame();
  run_destroys();
  run_scene_load();
  // Rendering follows the scene switch, so a newly loaded scene is drawn once before its
  // components have had on_start.
  for (auto& s : systems_) s->render();
  // Edges last one frame; input fed between frames (tests, scripts) is seen by the next one.
  input_.end_frame();
  in_frame_ = false;
}

void Engine::simulate(float seconds, float frame_dt) {
  // Adding 0.5 rounds to the nearest count: a quotient of 59.99 gives 60 frames, where plain
  // truncation would give 59. frame_dt must be above zero.
  int frames = static_cast<int>(seconds / frame_dt + 0.5f);
  for (int i = 0; i < frames; ++i) frame(frame_dt);
}

void Engine::for_each_component(void (Component::*step)()) {
  // Components added during the walk wait for their first-frame step, so the size is fixed here.
  size_t n = components_.size();
  // Walks by index because a step may add components and make the vector reallocate, which would
  // break iterators. Entries are erased only in run_destroys and unload_active, which a frame
  // reaches after its walks.
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->active_and_enabled()) (c->*step)();
  }
}

void Engine::run_starts() {
  // Starts queued by these starts run in the same phase, after these.
  while (!starts_.empty()) {
    starts_running_.swap(starts_);
    starts_.clear();
    for (auto& w : starts_running_) {
      auto c = w.lock();
      if (!c) continue;
      // Cleared even when the start is skipped below: a component switched off before its start
      // can then be queued again by create_and_enable when it comes back.
      c->start_queued_ = false;
      if (c->started_ || !c->active_and_enabled()) continue;
      // Set before the call, so an on_start that disables and re-enables its own component does
      // not queue a second start.
      c->started_ = true;
      c->on_start();
    }
    starts_running_.clear();
  }
}

void Engine::run_physics() {
  time_.accumulator_ += time_.delta_;
  int steps = 0;
  const double fixed = time_.fixed_delta_;
  // Runs as many fixed steps as the accumulated time covers and carries the rest over: with a step
  // of 0.02, a delta of 0.05 on an empty accumulator gives two steps and leaves 0.01. The small
  // tolerance lets a sum that rounding left just under a full step still count.
  while (time_.accumulator_ + 1e-9 >= fixed) {
    // With a limit of 8 and a step of 0.02, a frame of 1 second simulates 0.16 seconds and forgets
    // the remainder.
    if (steps == max_physics_steps_) {
      time_.accumulator_ = 0.0;  // drop the backlog of a long frame rather than spiral
      break;
    }
    time_.in_fixed_step_ = true;
    // Components go first, so what they set in on_fixed_update is in place when the systems take
    // this same step.
    for_each_component(&Component::on_fixed_update);
    for (auto& s : systems_) s->physics_step(time_.fixed_delta_);
    time_.in_fixed_step_ = false;
    time_.accumulator_ -= fixed;
    ++steps;
  }
}

// ---------------------------------------------------------------- components

void Engine::component_attached(Component& c) {
  // A component without frame_steps_ gets no update steps and no app pause or focus calls, since
  // those all walk this list; its creation, enabling and start do not depend on it.
  if (c.frame_steps_) components_.push_back(&c);
}

void Engine::component_became_active(Component& c) {
  if (!build_batches_.empty()) {
    build_batches_.back().push_back(c.weak_from_this());
    return;
  }
  create_and_enable(c);
}

// on_create runs once, as soon as the object is active, even for a disabled component; on_enable
// runs on each change to active and enabled. Both flags are set before their callbacks, so a
// callback that toggles the component cannot trigger the same step twice.
void Engine::create_and_enable(Component& c) {
  if (!c.alive() || !c.object_->active_in_hierarchy()) return;
  if (!c.created_) {
    c.created_ = true;
    c.on_create();
  }
  // Checked again because on_create may have disabled the component, or deactivated or destroyed
  // its object.
  if (c.enabled_ && !c.enabled_called_ && c.alive() && c.object_->active_in_hierarchy()) {
    c.enabled_called_ = true;
    c.on_enable();
    if (!c.started_ && !c.start_queued_) {
      c.start_queued_ = true;
      starts_.push_back(c.weak_from_this());
    }
  }
}

void Engine::component_became_inactive(Component& c) {
  if (c.enabled_called_) {
    c.enabled_called_ = false;
    c.on_disable();
  }
  // Deactivating the object stops the component's routines; merely disabling the component, in
  // component_enabled_changed, leaves them running.
  routines_.stop_owned_by(c);
}

void Engine::component_enabled_changed(Component& c) {
  // Before creation only the flag changes; create_and_enable reads it when the object becomes
  // active.
  if (!c.object_->active_in_hierarchy() || !c.created_) return;
  if (c.enabled_) {
    create_and_enable(c);
  } else if (c.enabled_called_) {
    c.enabled_called_ = false;
    c.on_disable();
  }
}

void Engine::begin_build() { build_batches_.emplace_back(); }

void Engine::end_build() {
  assert(!build_batches_.empty() && "end_build without begin_build");
  // The batch leaves the stack before its steps run, so components they add join the outer build,
  // or are created at once if there is none.
  auto batch = std::move(build_batches_.back());
  build_batches_.pop_back();
  for (auto& w : batch)
    // Inside an outer build too: this tree is complete, so an instantiation made during
    // another component's creation sees its objects ready.
    if (auto c = w.lock()) create_and_enable(*c);
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::create_object(std::string name, SceneObject* parent) {
  auto o = std::make_shared<SceneObject>(*this, std::move(name));
  SceneObject& ref = *o;
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
    // A child of an inactive parent starts inactive too.
    o->active_in_hierarchy_ = parent->active_in_hierarchy_;
  } else {
    if (!active_) {
      log("an object was created with no scene loaded; it joins the kept objects");
      kept_->add_root(o);
    } else {
      active_->add_root(o);
    }
    o->active_in_hierarchy_ = true;
  }
  return ref;
}

SceneObject* Engine::find(std::string_view name) const {
  if (active_)
    if (auto* f = active_->find(name)) return f;
  return kept_->find(name);
}

void Engine::find_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const {
  kept_->find_with_tag(tag, out);
  if (active_) active_->find_with_tag(tag, out);
}

SceneObject* Engine::instantiate(const Template* tmpl, SceneObject* parent) {
  if (!tmpl) {
    log("instantiate: no template");
    return nullptr;
  }
  begin_build();
  SceneObject& root = tmpl->build(*this, parent);
  end_build();
  return &root;
}

SceneObject* Engine::instantiate(std::string_view path, SceneObject* parent) {
  auto t = templates_.load(path);
  return t ? instantiate(t.get(), parent) : nullptr;
}

void Engine::for_each_root(const std::function<void(SceneObject&)>& fn) const {
  for (auto& r : kept_->roots_)
    if (r->alive()) fn(*r);
  if (active_)
    for (auto& r : active_->roots_)
      if (r->alive()) fn(*r);
}

void Engine::queue_destroy(SceneObject& o) { destroy_queue_.push_back(o.shared_from_this()); }

void Engine::kept_objects_adopt(SceneObject& o) {
  if (o.scene_ == kept_.get()) return;
  // remove_root hands back the owning pointer, so the object stays alive while it moves between
  // scenes.
  std::shared_ptr<SceneObject> self = o.scene_ ? o.scene_->remove_root(&o) : o.shared_from_this();
  kept_->add_root(self);
}

void Engine::run_destroys() {
  if (destroy_queue_.empty()) return;
  // Destruction steps may queue more; everything destroyed stays owned here until the
  // component list no longer points at it.
  size_t done = 0;
  while (!destroy_queue_.empty()) {
    for (auto& o : destroy_queue_) destroying_.push_back(std::move(o));
    destroy_queue_.clear();
    // done carries over between rounds, so each entry is handled once. Destructions queued
    // meanwhile go to destroy_queue_, never to destroying_, which keeps the reference o valid.
    for (; done < destroying_.size(); ++done) {
      auto& o = destroying_[done];
      o->destroy_now();
      if (o->parent_) {
        auto& siblings = o->parent_->children_;
        std::erase_if(siblings, [&](const auto& c) { return c.get() == o.get(); });
        o->parent_ = nullptr;
      } else if (o->scene_) {
        o->scene_->remove_root(o.get());
      }
    }
  }
  std::erase_if(components_, [](Component* c) { return !c->alive(); });
  destroying_.clear();
}

// ---------------------------------------------------------------- scenes

void Engine::set_build_order(std::vector<SceneDefinition> scenes) { build_order_ = std::move(scenes); }

void Engine::load_scene(int index) {
  if (index < 0 || index >= scene_count()) {
    log("no scene at build index " + std::to_string(index) + "; the load is ignored");
    return;
  }
  // The latest direct request wins: load_scene(1) and then load_scene(2) in one frame loads scene
  // 2 and raises the counter by one.
  if (pending_load_ >= 0 || async_load_) ++repeated_scene_loads_;
  pending_load_ = index;
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(int index) {
  auto op = std::make_shared<AsyncLoad>();
  if (index < 0 || index >= scene_count()) {
    log("no scene at build index " + std::to_string(index) + "; the load is ignored");
    // Marked done at once, so code waiting on the operation does not wait forever.
    op->done_ = true;
    return op;
  }
  if (pending_load_ >= 0 || async_load_) ++repeated_scene_loads_;
  op->index_ = index;
  async_load_ = op;
  return op;
}

void Engine::load_scene_now(int index) {
  assert(!in_frame_ && "load_scene_now is for start-up and tests; use load_scene inside a frame");
  if (index < 0 || index >= scene_count()) {
    log("no scene at build index " + std::to_string(index) + "; the load is ignored");
    return;
  }
  switch_scene(index);
}

void Engine::run_scene_load() {
  if (pending_load_ >= 0) {
    int index = pending_load_;
    // Cleared before the switch, so a load requested by the new scene's creation steps survives
    // until the next frame and is not counted as repeated.
    pending_load_ = -1;
    if (async_load_) {
      async_load_->done_ = true;  // a direct load supersedes a pending asynchronous one
      async_load_.reset();
    }
    switch_scene(index);
    return;
  }
  if (async_load_) {
    auto op = async_load_;
    ++op->frames_;
    // With 3 frames progress reads 0.3, 0.6 and 0.9, and the switch comes in the same call as 0.9.
    // The cap matters when the frame count is lowered during a load.
    op->progress_ = std::min(0.9f, 0.9f * static_cast<float>(op->frames_) / static_cast<float>(async_frames_));
    if (op->frames_ >= async_frames_) {
      async_load_.reset();
      switch_scene(op->index_);
      op->done_ = true;
    }
  }
}

void Engine::unload_active() {
  if (!active_) return;
  // Systems hear of the unload first, while the scene's objects are still intact.
  for (auto& s : systems_) s->scene_unloading(*active_);
  auto roots = active_->roots_;  // owns the scene's objects until nothing points at them
  for (auto& r : roots) r->destroy_now();
  active_->roots_.clear();
  active_.reset();
  std::erase_if(components_, [](Component* c) { return !c->alive(); });
  // Pending destructions of kept objects still happen at the end of the frame.
  std::erase_if(destroy_queue_, [](const auto& o) { return !o->alive(); });
}

void Engine::switch_scene(int index) {
  unload_active();
  // The scene change already costs a pause: the store's write-ahead log goes into its file then.
  if (store_) store_->checkpoint();
  const SceneDefinition& def = build_order_[static_cast<size_t>(index)];
  active_ = std::make_unique<Scene>(*this, def.name, index);
  log("scene loaded: " + def.name + " (index " + std::to_string(index) + ") at " + seconds_text(time_.time()) +
      " s");
  // The whole scene is one build, so any on_create can already find every object the build
  // function made.
  begin_build();
  if (def.build) def.build(*this);
  end_build();
  // By now on_create and on_enable have run, but on_start waits for the next run_starts.
  for (auto& s : systems_) s->scene_loaded(*active_);
}

// ---------------------------------------------------------------- services

void Engine::set_store(std::shared_ptr<KeyValueStore> store) {
  store_ = std::move(store);
  KeyValueStore::set_current(store_.get());
}

void Engine::set_audio_levels(const AudioLevels& levels) {
  audio_levels_.master = std::clamp(levels.master, 0.0f, 1.0f);
  audio_levels_.effects = std::clamp(levels.effects, 0.0f, 1.0f);
  audio_levels_.music = std::clamp(levels.music, 0.0f, 1.0f);
}

void Engine::set_device(std::unique_ptr<Device> device) {
  // A null device is replaced by the default one, because frame and device() dereference it
  // unchecked.
  device_ = device ? std::move(device) : std::make_unique<Device>();
}

void Engine::send_app_pause(bool paused) {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (components_[i]->started_ && components_[i]->active_and_enabled()) components_[i]->on_app_pause(paused);
}

void Engine::send_app_focus(bool focused) {
  // Only started components are told, and frame sends focus changes before run_starts, so a
  // component still waiting for its start misses that change.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (components_[i]->started_ && components_[i]->active_and_enabled()) components_[i]->on_app_focus(focused);
}

}  // namespace engine
