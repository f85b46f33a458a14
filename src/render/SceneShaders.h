// GLSL sources of the 3D passes (without version lines; see ShaderProgram).
#pragma once

namespace engine::scene_shaders {

// Lit, unlit, additive and glass meshes, instanced, lit in linear space with a filmic tone map:
// the sun with filtered shadows, sky and ground ambient, specular and sky reflections (a clear
// coat), spot lights, detail normals, emission, fog of the sky's colour.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The sky dome: gradient, sun disc and halo, clouds, the ground's colour below the horizon.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Soft contact shadows under cars, multiplied over the ground.
extern const char* const kContactVertex;
extern const char* const kContactFragment;
// Camera-facing glowing quads with a soft radial falloff.
extern const char* const kFlareVertex;
extern const char* const kFlareFragment;

}  // namespace engine::scene_shaders
