// Back ends that the engine's frame drives (physics world, renderer, audio mixer,
// window input). Each hook has an empty default.
#pragma once

namespace engine {

class Engine;
class Input;
class Scene;

class System {
 public:
  virtual ~System() = default;
  // Start of a frame, after the input edges were cleared: feed window or script input.
  virtual void poll_input(Input&) {}
  // One physics step of `dt` game seconds: step the world, then dispatch contacts.
  virtual void physics_step(float /*dt*/) {}
  // After the late steps, before destruction: follow transforms (audio, camera data).
  virtual void late_frame() {}
  // A scene is about to be unloaded (its objects are still alive) / has just been built.
  virtual void scene_unloading(Scene&) {}
  virtual void scene_loaded(Scene&) {}
  // End of the frame: draw and present.
  virtual void render() {}
};

}  // namespace engine
