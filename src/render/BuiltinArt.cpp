/*
 * Paints the built-in pictures in code. A table made on first use ties each name to a painter and
 * says whether the picture has its own colours or is a plain white shape, and paint_builtin_art
 * looks the name up and runs its painter. Shapes are distance functions, negative inside, over a
 * square from -1 to 1 with y running down; patterns take uv from 0 to 1 instead. The batch version
 * runs the same lookup on several threads where it can, so painters must not share state that
 * changes.
 */
#include "render/BuiltinArt.h"

#include <cmath>
#include <cstdint>
#include <future>
#include <system_error>

#include "engine/host/Threads.h"
#include "render/PixelPainter.h"
#include "render/PromotionArt.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Side in pixels for icons and the coin when the caller passes zero or less.
constexpr int kIcon = 128;
const Vec4 kWhite{1.0f};

// A fixed pseudo-random value from 0 to 1, both ends included. It keeps no state, so a picture
// comes out the same each time and on any thread. The arithmetic is unsigned because overflow is
// expected and must wrap.
float hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Value noise on a grid of `cells` that wraps at the picture's edges.
float tiled_noise(Vec2 uv, int cells, int seed) {
  Vec2 p = uv * float(cells);
  int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
  Vec2 f = p - Vec2(float(x0), float(y0));
  // Flattens the blend at cell borders, so the grid doesn't show as creases: 0.25 becomes 0.0625 *
  // 2.5 = 0.156.
  f = f * f * (3.0f - 2.0f * f);
  // The remainder of a negative number is negative in C++, hence the second step. With 8 cells, -1
  // becomes 7 and 8 becomes 0, so the right edge blends into the left one.
  auto at = [&](int x, int y) { return hash(((x % cells) + cells) % cells, ((y % cells) + cells) % cells, seed); };
  float a = glm::mix(at(x0, y0), at(x0 + 1, y0), f.x);
  float b = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), f.x);
  return glm::mix(a, b, f.y);
}

// Takes 0xRRGGBB: 0xFFC83D is 255, 200, 61, or about (1.0, 0.78, 0.24). Channels are only divided
// by 255, with no gamma step.
Vec4 rgb(uint32_t hex, float a = 1.0f) {
  return Vec4(float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, a);
}

std::shared_ptr<Texture> icon(const char* name, const Sdf& shape, int side) {
  PixelPainter p(side, side);
  p.fill(shape, kWhite);
  return p.texture(name);
}

std::shared_ptr<Texture> asphalt() {
  PixelPainter p(256, 256);
  p.pattern([](Vec2 uv) {
    // Mostly fine grain: large ground planes stretch the picture, and coarse blotches would show.
    float n = 0.25f * tiled_noise(uv, 8, 1) + 0.3f * tiled_noise(uv, 32, 2) + 0.45f * tiled_noise(uv, 128, 3);
    int x = static_cast<int>(uv.x * 256.0f), y = static_cast<int>(uv.y * 256.0f);
    float grit = hash(x, y, 4);
    // The noise weights add up to 1, so the base stays within 0.86 to 0.96. Grit then lightens
    // about 1.5% of the pixels and darkens about 2%, by 0.12 each.
    float v = 0.86f + 0.1f * n;
    if (grit > 0.985f) v += 0.12f;
    if (grit < 0.02f) v -= 0.12f;
    return Vec4(Vec3(v), 1.0f);
  });
  return p.texture("asphalt");
}

std::shared_ptr<Texture> stripes(const char* name, Vec4 a, Vec4 b) {
  PixelPainter p(128, 128);
  p.pattern([&](Vec2 uv) {
    // Four diagonal stripe pairs across the tile, so it repeats seamlessly; edges softened by a pixel.
    float t = std::fmod((uv.x + uv.y) * 4.0f, 1.0f);
    // t grows by 4/128 per pixel along a row, so this is 0.0625, or two pixels.
    float edge = 4.0f * 2.0f / 128.0f;
    // 0 gives colour a, 1 gives b: t = 0.25 is a and t = 0.75 is b. The second factor brings k
    // back to 0 just before t jumps from 1 to 0, so that border is soft as well.
    float k =
        glm::smoothstep(0.5f - edge * 0.5f, 0.5f + edge * 0.5f, t) * (1.0f - glm::smoothstep(1.0f - edge, 1.0f, t));
    return glm::mix(a, b, k);
  });
  return p.texture(name);
}

std::shared_ptr<Texture> bay_lines() {
  // A painted outline on a transparent floor; the back line is left open for the entry.
  PixelPainter p(128, 256);
  float t = 0.1f;
  p.fill(
      [t](Vec2 q) {
        float left = sdf::box(q, {-1.0f + t * 0.5f, 0.0f}, {t * 0.5f, 1.0f});
        float right = sdf::box(q, {1.0f - t * 0.5f, 0.0f}, {t * 0.5f, 1.0f});
        // Half as thick in q as the side lines because the picture is twice as tall: 0.1 of 2
        // across 128 px and 0.05 of 2 across 256 px are both 6.4 px.
        float front = sdf::box(q, {0.0f, -1.0f + t * 0.25f}, {1.0f, t * 0.25f});
        float back = sdf::box(q, {0.0f, 1.0f - t * 0.25f}, {1.0f, t * 0.25f});
        return sdf::unite(sdf::unite(left, right), sdf::unite(front, back));
      },
      kWhite);
  return p.texture("bay_lines");
}

std::shared_ptr<Texture> glow() {
  PixelPainter p(128, 128);
  p.pattern([](Vec2 uv) {
    Vec2 q = glm::abs(uv * 2.0f - 1.0f);
    // The larger of the two distances gives square contours, so the light follows the tile's edges
    // rather than a circle.
    float edge = std::max(q.x, q.y);
    float v = 1.0f - glm::smoothstep(0.55f, 1.0f, edge);
    // The fade is in brightness, from 1 in the middle to 0.35 at the rim; the picture stays
    // opaque.
    return Vec4(Vec3(0.35f + 0.65f * v), 1.0f);
  });
  return p.texture("glow");
}

std::shared_ptr<Texture> coin(int side) {
  PixelPainter p(side, side, rgb(0xC98A14));
  p.fill([](Vec2 q) { return sdf::circle(q, {0, 0}, 0.94f); }, rgb(0xC98A14));
  // The face covers the rim colour except for a ring. Its gradient runs light to dark downwards;
  // as the face reaches only 0.78, the blend goes from 0.11 to 0.89.
  p.fill(
      [](Vec2 q) {
        return sdf::circle(q, {0, 0}, 0.78f);
      },
      [](Vec2 q) { return glm::mix(rgb(0xFFDA6A), rgb(0xF2B22A), (q.y + 1.0f) * 0.5f); });
  p.fill([](Vec2 q) { return sdf::arc(q, {0, 0}, 0.66f, 0.05f, 0.0f, 2.0f * kPi); }, rgb(0xD99A1E));
  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    // Starts at -90 degrees, which is up because y runs down, and steps by 36 degrees between
    // outer and inner corners, making five points. The 0.02 shift balances the star, whose lower
    // points reach less far than its top.
    float a = -0.5f * kPi + float(i) * kPi / 5.0f;
    float r = (i % 2 == 0) ? 0.46f : 0.2f;
    star.push_back({std::cos(a) * r, std::sin(a) * r + 0.02f});
  }
  p.fill([star](Vec2 q) { return sdf::polygon(q, star); }, rgb(0xFFF1C2));
  // A highlight from about 206 to 264 degrees, the upper left of the rim.
  p.fill([](Vec2 q) { return sdf::arc(q, {0, 0}, 0.86f, 0.05f, 3.6f, 4.6f); }, rgb(0xFFE9A8, 0.8f));
  return p.texture("coin");
}

float padlock(Vec2 q) {
  // Angles from pi to 2 pi are the upper half here. The legs carry on from the arc's ends at x =
  // -0.36 and 0.36 with the same 0.16 width, and run into the body, whose top is at -0.1.
  float shackle = sdf::arc(q, {0.0f, -0.22f}, 0.36f, 0.16f, kPi, 2.0f * kPi);
  float legs = sdf::unite(sdf::box(q, {-0.36f, -0.08f}, {0.08f, 0.16f}), sdf::box(q, {0.36f, -0.08f}, {0.08f, 0.16f}));
  float body = sdf::box(q, {0.0f, 0.36f}, {0.62f, 0.46f}, 0.14f);
  float hole = sdf::unite(sdf::circle(q, {0.0f, 0.28f}, 0.12f), sdf::box(q, {0.0f, 0.45f}, {0.05f, 0.16f}));
  // The keyhole is cut from the body alone, before the union.
  return sdf::unite(sdf::unite(shackle, legs), sdf::subtract(body, hole));
}

float arrow(Vec2 q, float dir) {
  // Mirrors the point instead of the shape: 1 points right, -1 left. Other values would also scale
  // the distances.
  Vec2 p{q.x * dir, q.y};
  float head = sdf::polygon(p, {{0.75f, 0.0f}, {0.05f, -0.68f}, {0.05f, 0.68f}});
  float shaft = sdf::box(p, {-0.3f, 0.0f}, {0.42f, 0.2f}, 0.06f);
  return sdf::unite(head, shaft);
}

float speaker(Vec2 q) {
  // Stays left of x = 0.05, leaving the right side for the sound waves or the cross.
  return sdf::polygon(
      q, {{-0.75f, -0.25f}, {-0.4f, -0.25f}, {0.05f, -0.65f}, {0.05f, 0.65f}, {-0.4f, 0.25f}, {-0.75f, 0.25f}});
}

float gear(Vec2 q) {
  float a = std::atan2(q.y, q.x);
  // cos(8a) peaks eight times per turn, one tooth each; the radius runs from 0.62 in the gaps to
  // 0.82 on the teeth.
  float tooth = glm::smoothstep(-0.3f, 0.3f, std::cos(a * 8.0f));
  float outer = glm::length(q) - (0.62f + 0.2f * tooth);
  // A radius that changes with the angle overstates the distance along the tooth flanks; the 0.8
  // scales it back.
  return sdf::subtract(outer * 0.8f, sdf::circle(q, {0, 0}, 0.26f));
}

// The gas pedal: a tall rounded tapered plate with ribs, standing on its hinge.
float gas_pedal(Vec2 q) {
  // Taking 0.06 off the distance grows the plate by that much and rounds its corners.
  float plate = sdf::polygon(q, {{-0.3f, -0.74f}, {0.3f, -0.74f}, {0.22f, 0.52f}, {-0.22f, 0.52f}}) - 0.06f;
  // A distance larger than any shape's, so the first union simply takes the rib.
  float ribs = 1e9f;
  for (int i = 0; i < 4; ++i)
    ribs = sdf::unite(ribs, sdf::box(q, {0.0f, -0.5f + float(i) * 0.3f}, {0.17f, 0.04f}, 0.03f));
  float hinge = sdf::box(q, {0.0f, 0.76f}, {0.34f, 0.08f}, 0.04f);
  return sdf::unite(sdf::subtract(plate, ribs), hinge);
}

// The brake warning sign: a ring with an exclamation mark between two brackets.
float brake_sign(Vec2 q) {
  float ring = sdf::arc(q, {0, 0}, 0.44f, 0.13f, 0.0f, 2.0f * kPi);
  float mark = sdf::unite(sdf::segment(q, {0.0f, -0.2f}, {0.0f, 0.06f}, 0.12f), sdf::circle(q, {0.0f, 0.2f}, 0.07f));
  // Angles are measured from the right, so the left bracket is centred on pi and the right one on
  // 0, each spanning about 43 degrees either way.
  float left = sdf::arc(q, {0, 0}, 0.72f, 0.11f, kPi - 0.75f, kPi + 0.75f);
  float right = sdf::arc(q, {0, 0}, 0.72f, 0.11f, -0.75f, 0.75f);
  return sdf::unite(sdf::unite(ring, mark), sdf::unite(left, right));
}

using Colouring = BuiltinArt::Colouring;

}  // namespace

const std::vector<BuiltinArt>& builtin_art() {
  // C++ makes this initialisation safe even when several painting threads arrive first at once.
  // The table is not changed afterwards, and references to its entries stay valid.
  static const std::vector<BuiltinArt> art = [] {
    std::vector<BuiltinArt> out;
    // For pictures of a fixed size: the requested side is ignored. Painters are plain function
    // pointers, so a lambda passed here can't capture anything.
    auto picture = [&out](const char* name, std::shared_ptr<Texture> (*paint)()) {
      out.push_back({name, Colouring::own, [paint](int) { return paint(); }});
    };
    // The name is kept as a raw pointer inside the painter, so it must outlive the table, as a
    // string literal does.
    auto white_icon = [&out](const char* name, Sdf shape) {
      out.push_back({name, Colouring::white, [name, shape = std::move(shape)](int side) {
                       return icon(name, shape, side > 0 ? side : kIcon);
                     }});
    };
    picture("asphalt", asphalt);
    picture("bay_lines", bay_lines);
    picture("hazard_stripes", [] { return stripes("hazard_stripes", rgb(0xFFC83D), rgb(0x202020)); });
    picture("hatch_red", [] { return stripes("hatch_red", rgb(0xE5484D), rgb(0xF4F4F4)); });
    picture("glow", glow);
    out.push_back({"coin", Colouring::own, [](int side) { return coin(side > 0 ? side : kIcon); }});
    white_icon("padlock", padlock);
    white_icon("icon_home", [](Vec2 q) {
      float roof = sdf::polygon(q, {{-0.85f, -0.02f}, {0.0f, -0.8f}, {0.85f, -0.02f}});
      float body = sdf::box(q, {0.0f, 0.36f}, {0.56f, 0.42f}, 0.04f);
      // The door ends at 0.56 + 0.26 = 0.82, below the wall's 0.78, so no sliver of wall is left
      // under it.
      float door = sdf::box(q, {0.0f, 0.56f}, {0.16f, 0.26f}, 0.03f);
      float chimney = sdf::box(q, {0.48f, -0.5f}, {0.1f, 0.22f});
      return sdf::unite(sdf::unite(roof, chimney), sdf::subtract(body, door));
    });
    white_icon("icon_restart", [](Vec2 q) {
      // Covers 5.5 of the full 6.28 radians; the gap of about 45 degrees leaves room for the arrow
      // head.
      float ring = sdf::arc(q, {0, 0}, 0.56f, 0.18f, -1.1f, 4.4f);
      // Must use the arc's radius and start angle, or the head comes loose from the ring.
      Vec2 tip{0.56f * std::cos(-1.1f), 0.56f * std::sin(-1.1f)};
      float head = sdf::polygon(q, {tip + Vec2(-0.34f, -0.18f), tip + Vec2(0.3f, -0.16f), tip + Vec2(-0.02f, 0.36f)});
      return sdf::unite(ring, head);
    });
    white_icon("icon_next", [](Vec2 q) {
      float tri = sdf::polygon(q, {{-0.6f, -0.62f}, {0.3f, 0.0f}, {-0.6f, 0.62f}});
      return sdf::unite(tri, sdf::box(q, {0.48f, 0.0f}, {0.12f, 0.62f}, 0.04f));
    });
    white_icon("icon_play", [](Vec2 q) { return sdf::polygon(q, {{-0.45f, -0.68f}, {0.7f, 0.0f}, {-0.45f, 0.68f}}); });
    white_icon("icon_pause", [](Vec2 q) {
      return sdf::unite(sdf::box(q, {-0.3f, 0.0f}, {0.15f, 0.62f}, 0.05f),
                        sdf::box(q, {0.3f, 0.0f}, {0.15f, 0.62f}, 0.05f));
    });
    white_icon("icon_siren", [](Vec2 q) {
      // q.y - 0.28 is negative above that line, so the intersection keeps the circle's upper half.
      float dome = sdf::intersect(sdf::circle(q, {0.0f, 0.28f}, 0.48f), q.y - 0.28f);
      float base = sdf::box(q, {0.0f, 0.42f}, {0.66f, 0.13f}, 0.05f);
      float rays = 1e9f;
      for (float a : {-90.0f, -140.0f, -40.0f, -180.0f, 0.0f}) {
        float r = glm::radians(a);
        Vec2 d{std::cos(r), std::sin(r)};
        rays = sdf::unite(rays, sdf::segment(q, Vec2(0.0f, 0.2f) + d * 0.66f, Vec2(0.0f, 0.2f) + d * 0.88f, 0.11f));
      }
      return sdf::unite(sdf::unite(dome, base), rays);
    });
    white_icon("icon_gear", gear);
    white_icon("icon_gas", gas_pedal);
    white_icon("icon_brake", brake_sign);
    white_icon("icon_left", [](Vec2 q) { return arrow(q, -1.0f); });
    white_icon("icon_right", [](Vec2 q) { return arrow(q, 1.0f); });
    // Picture y runs down: the up arrow is the left one turned a quarter clockwise.
    white_icon("icon_up", [](Vec2 q) { return arrow({q.y, q.x}, -1.0f); });
    white_icon("icon_down", [](Vec2 q) { return arrow({q.y, q.x}, 1.0f); });
    white_icon("icon_back", [](Vec2 q) {
      return sdf::unite(sdf::segment(q, {0.25f, -0.6f}, {-0.35f, 0.0f}, 0.22f),
                        sdf::segment(q, {-0.35f, 0.0f}, {0.25f, 0.6f}, 0.22f));
    });
    white_icon("icon_wheel", [](Vec2 q) {
      float ring = sdf::arc(q, {0, 0}, 0.7f, 0.16f, 0.0f, 2.0f * kPi);
      float hub = sdf::circle(q, {0, 0}, 0.2f);
      float spokes = sdf::unite(sdf::segment(q, {-0.7f, -0.05f}, {0.7f, -0.05f}, 0.14f),
                                sdf::segment(q, {0, 0}, {0.0f, 0.7f}, 0.14f));
      return sdf::unite(sdf::unite(ring, hub), spokes);
    });
    white_icon("icon_joystick", [](Vec2 q) {
      float ring = sdf::arc(q, {0, 0}, 0.78f, 0.08f, 0.0f, 2.0f * kPi);
      float knob = sdf::circle(q, {0, 0}, 0.36f);
      float marks = 1e9f;
      for (int i = 0; i < 4; ++i) {
        float a = float(i) * 0.5f * kPi;
        // s is d turned a quarter, so each mark is a triangle pointing outwards: tip at 0.64, base
        // at 0.5, between the knob's edge at 0.36 and the ring.
        Vec2 d{std::cos(a), std::sin(a)}, s{-d.y, d.x};
        marks = sdf::unite(marks, sdf::polygon(q, {d * 0.64f, d * 0.5f + s * 0.1f, d * 0.5f - s * 0.1f}));
      }
      return sdf::unite(sdf::unite(ring, knob), marks);
    });
    white_icon("icon_close", [](Vec2 q) {
      return sdf::unite(sdf::segment(q, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.22f),
                        sdf::segment(q, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.22f));
    });
    white_icon("icon_check", [](Vec2 q) {
      return sdf::unite(sdf::segment(q, {-0.62f, 0.02f}, {-0.18f, 0.46f}, 0.22f),
                        sdf::segment(q, {-0.18f, 0.46f}, {0.64f, -0.4f}, 0.22f));
    });
    white_icon("icon_star", [](Vec2 q) {
      std::vector<Vec2> star;
      for (int i = 0; i < 10; ++i) {
        float a = -0.5f * kPi + float(i) * kPi / 5.0f;
        float r = (i % 2 == 0) ? 0.86f : 0.36f;
        // Built like the coin's star but larger; the shift puts its top at -0.8 and its lowest
        // points near 0.76.
        star.push_back({std::cos(a) * r, std::sin(a) * r + 0.06f});
      }
      return sdf::polygon(q, star);
    });
    white_icon("icon_sound_on", [](Vec2 q) {
      float waves = sdf::unite(sdf::arc(q, {0.05f, 0.0f}, 0.3f, 0.1f, -0.8f, 0.8f),
                               sdf::arc(q, {0.05f, 0.0f}, 0.58f, 0.1f, -0.8f, 0.8f));
      return sdf::unite(speaker(q), waves);
    });
    white_icon("icon_sound_off", [](Vec2 q) {
      float cross = sdf::unite(sdf::segment(q, {0.3f, -0.25f}, {0.8f, 0.25f}, 0.12f),
                               sdf::segment(q, {0.3f, 0.25f}, {0.8f, -0.25f}, 0.12f));
      return sdf::unite(speaker(q), cross);
    });
    white_icon("icon_gift", [](Vec2 q) {
      float box = sdf::box(q, {0.0f, 0.28f}, {0.62f, 0.44f}, 0.06f);
      float lid = sdf::box(q, {0.0f, -0.28f}, {0.72f, 0.14f}, 0.05f);
      // A ribbon down the box and a slot from -0.12 to -0.02 that parts it from the lid. The bow
      // joins after the cut, so it stays whole.
      float gap = sdf::unite(sdf::box(q, {0.0f, 0.28f}, {0.08f, 0.5f}), sdf::box(q, {0.0f, -0.07f}, {0.8f, 0.05f}));
      float bow = sdf::unite(sdf::arc(q, {-0.2f, -0.58f}, 0.16f, 0.09f, 0.0f, 2.0f * kPi),
                             sdf::arc(q, {0.2f, -0.58f}, 0.16f, 0.09f, 0.0f, 2.0f * kPi));
      return sdf::unite(sdf::subtract(sdf::unite(box, lid), gap), bow);
    });
    white_icon("icon_sliders", [](Vec2 q) {
      // Three sliders, each with its knob at another place: the settings.
      float shape = 1e9f;
      const float knobs[] = {-0.3f, 0.35f, -0.05f};
      for (int i = 0; i < 3; ++i) {
        // Rows at -0.55, 0 and 0.55.
        const float y = -0.55f + 0.55f * float(i);
        shape = sdf::unite(shape, sdf::segment(q, {-0.75f, y}, {0.75f, y}, 0.08f));
        shape = sdf::unite(shape, sdf::circle(q, {knobs[i], y}, 0.2f));
      }
      return shape;
    });
    for (auto& [name, paint] : promotion_painters())
      out.push_back({name, Colouring::own, [paint = std::move(paint)](int) { return paint(); }});
    return out;
  }();
  return art;
}

// Returns null for an unknown name. The first match wins if a name appears twice.
std::shared_ptr<Texture> paint_builtin_art(std::string_view name, int side) {
  for (const BuiltinArt& art : builtin_art())
    if (art.name == name) return art.paint(side);
  return nullptr;
}

// Results keep the order of `names`: an unknown name leaves a null in its place, and a repeated
// name is painted again.
std::vector<std::shared_ptr<Texture>> paint_builtin_art(const std::vector<std::string>& names, int side) {
  std::vector<std::future<std::shared_ptr<Texture>>> jobs;
  const bool threads = threads_available();
  for (const std::string& name : names) {
    // Captures the name by value, so the job doesn't depend on the caller's vector.
    auto job = [name, side] { return paint_builtin_art(name, side); };
    if (threads) {
      try {
        jobs.push_back(std::async(std::launch::async, job));
        // Reached only if the thread started. When std::async throws, nothing was added to jobs,
        // so the deferred version below takes the same place in the order.
        continue;
      } catch (const std::system_error&) {  // no threads to spare: paint when collected
      }
    }
    // A deferred job runs on the calling thread, inside get().
    jobs.push_back(std::async(std::launch::deferred, job));
  }
  std::vector<std::shared_ptr<Texture>> out;
  // get() rethrows what a painter threw; the remaining futures then wait for their threads as they
  // are destroyed.
  for (auto& j : jobs) out.push_back(j.get());
  return out;
}

}  // namespace engine
