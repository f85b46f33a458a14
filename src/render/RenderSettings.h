// What each quality preset spends: the 3D view's resolution scale, shadows, anti-aliasing,
// texture filtering and the lighting's extras. Software renderers (Mesa's llvmpipe) get no
// anisotropic filtering: its filter spins for minutes on some frames, at 8x and at 2x alike.
#pragma once

#include "engine/graphics/GraphicsQuality.h"

namespace engine {

enum class ShadowMode { Off, OneSample, Soft };
enum class AntiAliasing { Off, Fxaa, Msaa4 };

struct RenderSettings {
  QualityPreset preset = QualityPreset::Medium;
  float min_scale = 0.5f;  // the dynamic resolution's range for the 3D view
  float max_scale = 1.0f;
  ShadowMode shadows = ShadowMode::OneSample;
  int shadow_map_size = 1024;
  AntiAliasing anti_aliasing = AntiAliasing::Off;
  float anisotropy = 1.0f;      // 1: off
  bool detail_normals = false;  // "_DetailNormal" maps
  bool clear_coat = false;      // the second glossy layer on paint
  bool glow = false;            // a soft halo round emissive lamps
  bool spot_lights = false;     // headlights at night
  bool clouds = false;          // clouds in the sky dome
};

// The settings of Low, Medium or High (Auto is resolved before: it reads as Medium).
RenderSettings render_settings(QualityPreset preset, bool software_renderer);
// Where Auto starts on a machine with no remembered result.
QualityPreset auto_start_preset(bool software_renderer);

}  // namespace engine
