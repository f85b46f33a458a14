// GLSL sources of the 3D passes (without version lines; see ShaderProgram).
#pragma once

namespace engine::scene_shaders {

// Lit, unlit and additive meshes, instanced: sun with PCF shadows, ambient, emission, fog.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// Camera-facing glowing quads with a soft radial falloff.
extern const char* const kFlareVertex;
extern const char* const kFlareFragment;

}  // namespace engine::scene_shaders
