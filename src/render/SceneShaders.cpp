/*
 * Holds the GLSL sources that draw a frame, in vertex and fragment pairs: meshes, sky, depth only,
 * contact shadows and flares. The strings carry no version line, and kMeshFragment tests SHADOWS,
 * DETAIL, SPOTS, REFLECTIONS, CLEARCOAT and GLOW without defining them, so the code that compiles
 * them has to put those in front. Lit meshes and the sky work in linear colour and end with the
 * same tone curve and a square root, so a change to one tone_map belongs in the other too. With
 * the glow on, alpha of opaque pixels carries glow strength instead of opacity, an agreement the
 * mesh, sky and flare shaders share.
 */
#include "render/SceneShaders.h"

namespace engine::scene_shaders {

// Locations 3 to 8 follow InstanceData: four matrix columns, colour, emission. The cofactor matrix
// keeps normals perpendicular under uneven scale: for scale (2, 1, 1) it is diagonal (1, 2, 2),
// the inverse transpose (0.5, 1, 1) times the determinant 2, and normalize removes that factor. A
// mirrored model has a negative determinant, which would turn the normals inwards, hence the sign
// flip. The shadow lookup point is moved along the normal so that a surface does not shade itself.
// v_shadow is passed on without a divide by w, so u_shadow_matrix must be affine and already map
// to the 0..1 range.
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

const char* const kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in vec3 v_shadow;
uniform sampler2D u_main_tex;
uniform sampler2D u_emission_tex;
uniform sampler2D u_detail_tex;
uniform sampler2DShadow u_shadow_map;
// Built once per preset (SHADOWS, DETAIL, SPOTS, REFLECTIONS, CLEARCOAT), so a cheap preset runs
// none of the richer code. 0 lit, 1 unlit, 2 additive, 3 glass: one program for all, as
// llvmpipe keeps megabytes for each program.
uniform int u_mode;
uniform int u_shadow_mode;  // 0: no shadow map this frame
uniform bool u_opaque;      // drawn without blending: alpha is free to mark the glow (GLOW)
uniform bool u_detail;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky_up;      // ambient light from the sky, linear
uniform vec3 u_sky_down;    // ambient light bounced from the ground, linear
uniform vec3 u_zenith;      // the sky's colours for reflections, linear
uniform vec3 u_horizon;
uniform vec2 u_shadow_texel;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;   // start, end; end <= start: no fog
uniform float u_smoothness;
uniform float u_metallic;
uniform float u_clearcoat;
uniform vec4 u_spot_pos[4];    // xyz, range
uniform vec4 u_spot_dir[4];    // xyz, cosine of the half angle
uniform vec3 u_spot_color[4];
out vec4 o_color;

// SHADOWS: 0 none, 1 one sample through the depth texture's comparison filter (a 2x2 texel
// penumbra), 2 four such samples (a soft 4x4 texel penumbra).
float sun_visibility(vec3 s) {
#if SHADOWS == 0
  return 1.0;
#else
  if (u_shadow_mode == 0 || s.z >= 1.0) return 1.0;
  vec2 edge = min(s.xy, vec2(1.0) - s.xy);
  float fade = smoothstep(0.0, 0.04, min(edge.x, edge.y));
#if SHADOWS == 1
  float lit = texture(u_shadow_map, s);
#else
  vec2 o = u_shadow_texel;
  float lit = texture(u_shadow_map, vec3(s.xy + vec2(-o.x, -o.y), s.z));
  lit += texture(u_shadow_map, vec3(s.xy + vec2(o.x, -o.y), s.z));
  lit += texture(u_shadow_map, vec3(s.xy + vec2(-o.x, o.y), s.z));
  lit += texture(u_shadow_map, vec3(s.xy + vec2(o.x, o.y), s.z));
  lit *= 0.25;
#endif
  return mix(1.0, lit, fade);
#endif
}

vec3 sky_color(vec3 dir) {
  float up = clamp(dir.y, -1.0, 1.0);
  return up >= 0.0 ? mix(u_horizon, u_zenith, sqrt(up)) : mix(u_horizon, u_sky_down, min(-up * 4.0, 1.0));
}

vec3 detail_normal(vec3 n, vec3 p, vec2 uv) {
  // The tangent frame from screen derivatives: meshes carry no tangents.
  vec3 dp1 = dFdx(p), dp2 = dFdy(p);
  vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
  vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
  vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
  float len = max(dot(t, t), dot(b, b));
  if (len <= 1e-20) return n;
  float k = inversesqrt(len);
  vec3 m = texture(u_detail_tex, uv).xyz * 2.0 - 1.0;
  return normalize(mat3(t * k, b * k, n) * m);
}

// A filmic curve (a fitted ACES): highlights roll off instead of clipping.
vec3 tone_map(vec3 x) {
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

// Unlit and additive colours show as authored.
void flat_colour(vec4 base) {
  vec3 rgb = base.rgb + v_emission * texture(u_emission_tex, v_uv).rgb;
  float fog = u_fog_range.y > u_fog_range.x ? smoothstep(u_fog_range.x, u_fog_range.y, length(v_world - u_camera_pos)) : 0.0;
  if (u_mode == 2) {
    rgb *= base.a * (1.0 - fog);
    // With the glow on, alpha marks what glows: added light glows by its brightness.
    o_color = vec4(rgb, GLOW == 1 ? clamp(max(rgb.r, max(rgb.g, rgb.b)) * 0.6, 0.0, 1.0) : 1.0);
  } else {
    o_color = vec4(mix(rgb, sqrt(tone_map(u_fog_color)), fog), GLOW == 1 && u_opaque ? 0.0 : base.a);
  }
}

void main() {
  vec4 base = v_color * texture(u_main_tex, v_uv);
  if (u_mode == 1 || u_mode == 2) {
    flat_colour(base);
    return;
  }
  // Authored colours are sRGB: light them in linear space (a square is close enough to the curve).
  vec3 albedo = base.rgb * base.rgb;
  float alpha = base.a;
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
#if DETAIL
  if (u_detail) n = detail_normal(n, v_world, v_uv);
#endif
  vec3 to_eye = u_camera_pos - v_world;
  float dist = length(to_eye);
  vec3 v = to_eye / max(dist, 1e-4);
  float ndl = max(dot(n, u_sun_dir), 0.0);
  float sun = ndl > 0.0 ? sun_visibility(v_shadow) : 0.0;
  vec3 ambient = mix(u_sky_down, u_sky_up, n.y * 0.5 + 0.5);
  vec3 light = ambient + u_sun_color * (ndl * sun);
#if SPOTS > 0
  // A fixed count (unused ones are black): a loop of uniform length is slow on CPU renderers.
  for (int i = 0; i < SPOTS; ++i) {
    vec3 l = u_spot_pos[i].xyz - v_world;
    float d = length(l);
    l /= max(d, 1e-4);
    float cone = smoothstep(u_spot_dir[i].w, mix(u_spot_dir[i].w, 1.0, 0.35), dot(-l, u_spot_dir[i].xyz));
    float fall = clamp(1.0 - d / u_spot_pos[i].w, 0.0, 1.0);
    light += u_spot_color[i] * (cone * fall * fall * max(dot(n, l), 0.0));
  }
#endif
  vec3 f0 = mix(vec3(0.04), albedo, u_metallic);
  vec3 h = normalize(v + u_sun_dir);
  float ndh = max(dot(n, h), 0.0);
  float power = exp2(2.0 + 9.0 * u_smoothness);
  float lobe = pow(ndh, power) * (power + 8.0) * 0.04 * ndl * sun;
#if REFLECTIONS
  float k = 1.0 - max(dot(n, v), 0.0);
  float k2 = k * k;
  float edge = k2 * k2 * k;
  vec3 fresnel = f0 + (vec3(1.0) - f0) * (edge * u_smoothness);
  // Rough surfaces see a blur of the sky: towards its average colour.
  vec3 sky = mix(ambient, sky_color(reflect(-v, n)), u_smoothness * u_smoothness);
#else
  float edge = 0.0;
  vec3 fresnel = f0;
  vec3 sky = ambient;
#endif
  vec3 specular = fresnel * (sky * u_smoothness + u_sun_color * lobe);
  vec3 rgb = albedo * (1.0 - u_metallic) * light + specular;
#if CLEARCOAT
  if (u_clearcoat > 0.0) {
    vec3 g = normalize(v_normal);
    float coat = (0.04 + 0.96 * edge) * u_clearcoat;
    float coat_lobe = pow(max(dot(g, h), 0.0), 512.0) * 20.0 * ndl * sun;
    rgb = rgb * (1.0 - coat) + coat * (sky_color(reflect(-v, g)) + u_sun_color * coat_lobe);
  }
#endif
  if (u_mode == 3) {
    // Glass: the see-through share is the opacity, the reflection adds to it.
    float reflect_share = clamp(max(fresnel.r, 0.08) + lobe * 0.1, 0.0, 1.0);
    float a = clamp(alpha + reflect_share * (1.0 - alpha), 0.0, 1.0);
    rgb = (albedo * light * alpha + specular) / max(a, 1e-3);
    alpha = a;
  }
  vec3 glow = v_emission * texture(u_emission_tex, v_uv).rgb;
  glow *= glow * 2.2;
  rgb += glow;
  float fog = u_fog_range.y > u_fog_range.x ? smoothstep(u_fog_range.x, u_fog_range.y, dist) : 0.0;
#if GLOW
  // Opaque surfaces write how much they glow into alpha, which the glow pass picks out.
  if (u_opaque) alpha = clamp(dot(glow, vec3(0.5)) * (1.0 - fog), 0.0, 1.0);
#endif
  o_color = vec4(sqrt(tone_map(mix(rgb, u_fog_color, fog))), alpha);
}
)";

// The sky dome: one triangle over the screen at the far plane, behind everything drawn.
const char* const kSkyVertex = R"(
uniform mat4 u_inverse_view_proj;
out vec3 v_ray;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = u_inverse_view_proj * vec4(p, 1.0, 1.0);
  vec4 near = u_inverse_view_proj * vec4(p, -1.0, 1.0);
  v_ray = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray is normalized per pixel because interpolation changes its length. The sun's edges are
// cosines, and 1 - cos grows with the square of the angle, so squaring u_sun_size makes the disc's
// radius grow in proportion: size 1 ends about 0.9 degrees from the centre, size 2 about 1.8. Size
// 0 must skip the sun, as the exponents divide by it. The 0.08 added to d.y bounds the cloud
// coordinates near the horizon, where the clouds also fade out. The noise weights add up to 1, so
// cover 0.35 starts clouds at noise 0.65. With u_alpha 0, only the sun's surroundings get alpha,
// up to 0.7.
const char* const kSkyFragment = R"(
in vec3 v_ray;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_dir;     // towards the sun
uniform vec3 u_sun_color;
uniform float u_sun_size;
uniform float u_cloud_cover;
uniform float u_time;
uniform float u_alpha;  // 1, or 0 when alpha marks what glows (the sun disc does)
out vec4 o_color;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0)), u.x), u.y);
}

vec3 tone_map(vec3 x) {
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
  vec3 d = normalize(v_ray);
  vec3 rgb;
  if (d.y >= 0.0) {
    rgb = mix(u_horizon, u_zenith, sqrt(d.y));
    float s = max(dot(d, u_sun_dir), 0.0);
    if (u_sun_size > 0.0) {
      float disc = smoothstep(1.0 - 0.00012 * u_sun_size * u_sun_size, 1.0 - 0.00006 * u_sun_size * u_sun_size, s);
      rgb += u_sun_color * (disc * 6.0 + pow(s, 200.0 / u_sun_size) * 0.6 + pow(s, 8.0) * 0.12);
    }
    if (u_cloud_cover > 0.0 && d.y > 0.01) {
      // Clouds on a plane high above: two octaves of value noise, drifting slowly.
      vec2 p = d.xz / (d.y + 0.08) * 1.5 + vec2(u_time * 0.01, 0.0);
      float c = noise(p) * 0.65 + noise(p * 2.7 + 3.1) * 0.35;
      float cover = smoothstep(1.0 - u_cloud_cover, 1.15 - u_cloud_cover * 0.5, c) * smoothstep(0.01, 0.25, d.y);
      vec3 cloud = mix(u_horizon, vec3(1.0), 0.6) * (0.75 + 0.35 * max(u_sun_dir.y, 0.0));
      rgb = mix(rgb, cloud, cover * 0.85);
    }
  } else {
    rgb = mix(u_horizon, u_ground, min(-d.y * 6.0, 1.0));
  }
  float sun_glow = d.y >= 0.0 && u_sun_size > 0.0 ? pow(max(dot(d, u_sun_dir), 0.0), 400.0 / u_sun_size) : 0.0;
  o_color = vec4(sqrt(tone_map(rgb)), max(u_alpha, sun_glow * 0.7));
}
)";

// Uses the same attribute locations as kMeshVertex for position and model columns, so the two can
// share buffers; a change of layout must be made in both. The matrix passed as u_view_proj decides
// whose depth is drawn, the sun's for a shadow map. The brackets transform the vertex by the model
// first, which costs two matrix-by-vector products instead of a full matrix product per vertex.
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

// Depth is written from gl_Position without any help from the fragment stage, so main stays empty
// and no colour attachment is needed. Nothing is sampled or discarded, so a mesh with see-through
// texels still casts a solid shadow.
const char* const kDepthFragment = R"(
void main() {}
)";

// Contact shadows: one quad on the ground per car, multiplied over what is drawn there.
const char* const kContactVertex = R"(
layout(location = 0) in vec4 i_centre;   // xyz on the ground, strength
layout(location = 1) in vec4 i_shape;    // forward x, z, half width, half length
uniform mat4 u_view_proj;
out vec2 v_local;
out vec2 v_half;
out float v_strength;
const float kSpread = 0.5;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec2 half_size = i_shape.zw + vec2(kSpread);
  vec2 local = corner * half_size;
  vec2 f = i_shape.xy;
  vec2 right = vec2(f.y, -f.x);
  vec2 xz = i_centre.xz + right * local.x + f * local.y;
  v_local = local;
  v_half = i_shape.zw;
  v_strength = i_centre.w;
  gl_Position = u_view_proj * vec4(xz.x, i_centre.y + 0.015, xz.y, 1.0);
}
)";

const char* const kContactFragment = R"(
in vec2 v_local;
in vec2 v_half;
in float v_strength;
out vec4 o_color;
void main() {
  // Darkest under the middle, fading out past the body's outline.
  vec2 outside = max(abs(v_local) - v_half * 0.75, vec2(0.0));
  float k = clamp(1.0 - length(outside) / (0.5 + 0.25 * min(v_half.x, v_half.y)), 0.0, 1.0);
  o_color = vec4(vec3(1.0 - v_strength * k * k), 1.0);
}
)";

// Takes no corner buffer: vertex numbers 0 to 3 become (-1, -1), (1, -1), (-1, 1) and (1, 1), the
// order of a triangle strip, while both attributes must advance once per instance. The size is
// metres across and corners span 2, hence the half. A flare of 0.5 metres moves 0.2 metres towards
// the eye. Camera right and up have to be unit vectors of the same view as u_view_proj, or the
// quad no longer faces the camera.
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

// v_corner is 1 from the centre at the quad's sides, so the discard cuts the square to a disc. The
// factor 1 - r2 brings the halo to zero at the rim, where exp(-5) alone would leave a faint
// visible edge. The centre reaches 0.85 + 1.2 = 2.05 times the flare's colour, so lamps clip to a
// bright core. Alpha is half the brightest channel, the glow mark: a colour of 0.4 gives 0.82 in
// the centre and alpha 0.41. No tone curve is applied.
const char* const kFlareFragment = R"(
in vec2 v_corner;
in vec3 v_color;
out vec4 o_color;
void main() {
  float r2 = dot(v_corner, v_corner);
  if (r2 >= 1.0) discard;
  float halo = exp(-r2 * 5.0) * (1.0 - r2);
  float core = exp(-r2 * 40.0);
  vec3 rgb = v_color * (halo * 0.85 + core * 1.2);
  o_color = vec4(rgb, clamp(max(rgb.r, max(rgb.g, rgb.b)) * 0.5, 0.0, 1.0));
}
)";

}  // namespace engine::scene_shaders
