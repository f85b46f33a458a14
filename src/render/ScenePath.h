// Where the 3D view is drawn each frame: straight into the window, or into an offscreen target
// that is then copied (or passed through the glow and FXAA pass) into it.
#pragma once

namespace engine {

enum class ScenePath { Straight, Offscreen };

// Straight only where nothing needs the view as a picture first: the window has a depth buffer
// of its own (only on a GPU: on a software renderer it costs megabytes at the run's peak), the
// view fills it at full scale, without multisampling or a pass after it, and it is not under a
// dimmed backdrop (which shows the last image again between fresh ones).
constexpr ScenePath scene_path(bool window_depth, float scale, int samples, bool post_pass, bool dimmed) {
  return window_depth && scale >= 0.999f && samples == 0 && !post_pass && !dimmed ? ScenePath::Straight
                                                                                   : ScenePath::Offscreen;
}

}  // namespace engine
