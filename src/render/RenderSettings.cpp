#include "render/RenderSettings.h"

#include <algorithm>

namespace engine {

RenderSettings render_settings(QualityPreset preset, bool software_renderer) {
  RenderSettings s;
  s.preset = preset == QualityPreset::Auto ? QualityPreset::Medium : preset;
  switch (s.preset) {
    case QualityPreset::Low:
      s.shadows = ShadowMode::Off;
      s.shadow_map_size = 0;
      s.anti_aliasing = AntiAliasing::Off;
      s.anisotropy = 1.0f;
      break;
    case QualityPreset::Medium:
      s.shadows = ShadowMode::OneSample;
      s.shadow_map_size = 1024;
      s.anti_aliasing = AntiAliasing::Fxaa;
      s.anisotropy = 2.0f;
      s.detail_normals = true;
      s.spot_lights = true;
      s.clouds = true;
      break;
    default:
      s.shadows = ShadowMode::Soft;
      s.shadow_map_size = 2048;
      s.anti_aliasing = AntiAliasing::Msaa4;
      s.anisotropy = 8.0f;
      s.detail_normals = s.clear_coat = s.glow = s.spot_lights = s.clouds = true;
      break;
  }
  if (software_renderer) {
    // Off: llvmpipe's anisotropic filter spins for minutes on some frames (seen at 8x in the menu,
    // and at 2x with 4x multisampling in a night level).
    s.anisotropy = 1.0f;
    // FXAA would be a full-screen pass more on a renderer that has no time for one.
    if (s.anti_aliasing == AntiAliasing::Fxaa) s.anti_aliasing = AntiAliasing::Off;
  }
  return s;
}

QualityPreset auto_start_preset(bool software_renderer) {
  // A software renderer starts from the cheapest and climbs while it leaves room: its first frames
  // (the launch) and its memory stay those of low where it cannot afford more.
  return software_renderer ? QualityPreset::Low : QualityPreset::High;
}

}  // namespace engine
