/*
 * Drives a material's emission with a sine of game time; the colour is worked out afresh each
 * update, so no phase is stored.
 */
#include "content/BayGlow.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/graphics/MeshRenderer.h"

namespace content {

void BayGlow::on_create() {
  if (auto* r = object().get_component<engine::MeshRenderer>()) r->material().enable_keyword("_EMISSION");
}

void BayGlow::on_update() {
  auto* r = object().get_component<engine::MeshRenderer>();
  if (!r || period <= 0.0f) return;
  const double phase = engine().time().time() / static_cast<double>(period);
  // Shifts the sine from -1..1 to 0..1: a quarter period in gives 1, so `high`.
  const float wave = 0.5f + 0.5f * static_cast<float>(std::sin(phase * 6.283185307179586));
  r->material().emission_color = color * (low + (high - low) * wave);
}

}  // namespace content
