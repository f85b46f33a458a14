/*
 * Holds the shader text for three kinds of drawing: meshes, their depth alone, and glowing
 * billboards. The vertex stages take one set of attributes per instance, and what they pass on has
 * to match the inputs of their fragment stage by name and type. Uniforms and attribute locations
 * are the contract with the drawing code, so a rename or renumbering here must be made there too.
 */
#include "render/SceneShaders.h"

namespace engine::scene_shaders {

// The instance matrix arrives as four columns in locations 3 to 6. The cofactor matrix keeps
// normals upright under uneven scale: with a scale of (2, 1, 1) the normal (1, 1, 0) becomes (1,
// 2, 0) before normalising. It carries the sign of the determinant, so a mirrored instance needs
// the flip. The shadow position is first moved along the normal, which keeps a lit surface from
// shadowing itself. There is no division by w, so u_shadow_matrix has to be affine and end in the
// 0 to 1 range the map is sampled in.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_emission;
uniform mat4 u_view_proj;
uniform mat4 u_shadow_matrix;
uniform float u_normal_offset;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
out vec3 v_shadow;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  mat3 m = mat3(model);
  // Cofactor matrix: the normal matrix up to scale, without an inverse.
  vec3 n = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * a_normal;
  if (dot(m[0], cross(m[1], m[2])) < 0.0) n = -n;
  n = normalize(n);
  v_world = world.xyz;
  v_normal = n;
  v_uv = a_uv;
  v_color = i_color;
  v_emission = i_emission.rgb;
  v_shadow = (u_shadow_matrix * vec4(world.xyz + n * u_normal_offset, 1.0)).xyz;
  gl_Position = u_view_proj * world;
}
)";

// Shadows fade in over the outer 4% of the map, so its border does not show: at s.x = 0.02 the
// fade is 0.5, and with two of four taps lit at full strength the sun keeps 0.75. Beyond the map
// everything counts as lit. u_sun_dir points towards the sun. The highlight is scaled by
// smoothness and by sun, so matt, shaded and averted surfaces get none. Additive output fades to
// black in fog rather than to the fog colour, which would add light. u_fog_range.x must be below
// y, as smoothstep is undefined otherwise.
const char* const kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in vec3 v_shadow;
uniform sampler2D u_main_tex;
uniform sampler2D u_emission_tex;
uniform sampler2DShadow u_shadow_map;
uniform int u_mode;  // 0 lit, 1 unlit, 2 additive
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform float u_shadow_strength;
uniform vec2 u_shadow_texel;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform float u_smoothness;
out vec4 o_color;

float sun_visibility(vec3 s) {
  if (u_shadow_strength <= 0.0 || s.z >= 1.0) return 1.0;
  vec2 edge = min(s.xy, vec2(1.0) - s.xy);
  float fade = smoothstep(0.0, 0.04, min(edge.x, edge.y));
  if (fade <= 0.0) return 1.0;
  // Four hardware-filtered taps: a soft 4x4 texel penumbra.
  vec2 o = u_shadow_texel;
  float lit = texture(u_shadow_map, vec3(s.xy + vec2(-o.x, -o.y), s.z));
  lit += texture(u_shadow_map, vec3(s.xy + vec2(o.x, -o.y), s.z));
  lit += texture(u_shadow_map, vec3(s.xy + vec2(-o.x, o.y), s.z));
  lit += texture(u_shadow_map, vec3(s.xy + vec2(o.x, o.y), s.z));
  return mix(1.0, lit * 0.25, fade * u_shadow_strength);
}

void main() {
  vec4 base = v_color * texture(u_main_tex, v_uv);
  vec3 glow = v_emission * texture(u_emission_tex, v_uv).rgb;
  vec3 rgb;
  if (u_mode == 0) {
    vec3 n = normalize(v_normal);
    float ndl = max(dot(n, u_sun_dir), 0.0);
    float sun = ndl > 0.0 ? sun_visibility(v_shadow) : 0.0;
    float sky = 0.82 + 0.18 * n.y;
    vec3 light = u_ambient * sky + u_sun_color * (ndl * sun);
    vec3 view = normalize(u_camera_pos - v_world);
    vec3 h = normalize(view + u_sun_dir);
    float shine = pow(max(dot(n, h), 0.0), mix(12.0, 90.0, u_smoothness)) * u_smoothness * 0.45 * sun;
    rgb = base.rgb * light + u_sun_color * shine + glow;
  } else {
    rgb = base.rgb + glow;
  }
  float fog = smoothstep(u_fog_range.x, u_fog_range.y, length(v_world - u_camera_pos));
  if (u_mode == 2) {
    o_color = vec4(rgb * base.a * (1.0 - fog), 1.0);
  } else {
    o_color = vec4(mix(rgb, u_fog_color, fog), base.a);
  }
}
)";

// Uses the same locations as the mesh vertex shader, 0 and 3 to 6, so the same vertex layout fits
// both; the locations have to change together.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
uniform mat4 u_view_proj;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  gl_Position = u_view_proj * (model * vec4(a_position, 1.0));
}
)";

// Empty because the depth is written without any shader output.
const char* const kDepthFragment = R"(
void main() {}
)";

const char* const kFlareVertex = R"(
layout(location = 0) in vec4 i_position_size;
layout(location = 1) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_camera_pos;
uniform vec3 u_camera_right;
uniform vec3 u_camera_up;
out vec2 v_corner;
out vec3 v_color;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  float size = i_position_size.w;
  vec3 centre = i_position_size.xyz;
  // Pulled towards the camera so the lamp it sits on does not cut the glow in half.
  centre += normalize(u_camera_pos - centre) * size * 0.4;
  vec3 world = centre + (u_camera_right * corner.x + u_camera_up * corner.y) * (size * 0.5);
  v_corner = corner;
  v_color = i_color.rgb;
  gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

// The factor (1 - r2) takes the halo to exactly zero at the rim, where exp(-5) alone would leave a
// faint visible edge. In the centre both parts add up to 2.05 times the colour. The falloff is in
// the colour and alpha stays 1, so it suits blending that adds.
const char* const kFlareFragment = R"(
in vec2 v_corner;
in vec3 v_color;
out vec4 o_color;
void main() {
  float r2 = dot(v_corner, v_corner);
  if (r2 >= 1.0) discard;
  float halo = exp(-r2 * 5.0) * (1.0 - r2);
  float core = exp(-r2 * 40.0);
  o_color = vec4(v_color * (halo * 0.85 + core * 1.2), 1.0);
}
)";

}  // namespace engine::scene_shaders
