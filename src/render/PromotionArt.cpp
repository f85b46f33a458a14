/*
 * Paints four small vehicle pictures from signed distance shapes and hands their painters out by
 * name. Three of them go through a common banner routine, which lays down a gradient and a road
 * and then a list of coloured parts, while the prize car fills its own square picture directly.
 * Later fills cover earlier ones, so the order of the parts is the order of depth: body, windows,
 * trim, then tyres and hubs. No state is shared between painters.
 */
#include "render/PromotionArt.h"

#include <cmath>

#include "render/PixelPainter.h"

namespace engine {
namespace {

// Shown at 320x128 canvas units; painted a little smaller, as it is the slowest picture of start-up.
constexpr int kBannerW = 256, kBannerH = 104;
// 256 / 104 is about 2.46, so a banner's shapes have x from -2.46 to 2.46.
constexpr float kAspect = float(kBannerW) / float(kBannerH);

// Takes 0xRRGGBB: 0xFF9A3D becomes (1.0, 0.604, 0.239). Alpha is a separate argument, opaque
// unless given.
Vec4 rgb(uint32_t hex, float a = 1.0f) {
  return Vec4(float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, a);
}

// Banner shapes are drawn in square units: x from -kAspect to kAspect, y from -1 to 1 (down).
Sdf banner_shape(std::function<float(Vec2)> f) {
  // The painter's x runs from -1 to 1 over a picture wider than high; stretching it by kAspect
  // first keeps circles round. The returned function owns its copy of f, so it does not depend on
  // the caller's.
  return [f = std::move(f)](Vec2 q) { return f(Vec2(q.x * kAspect, q.y)); };
}

// Both wheels as one shape. The painters call it twice with the same centres, first with the
// tyre's radius and then with the hub's smaller one on top.
float wheels(Vec2 p, float x0, float x1, float y, float r) {
  return sdf::unite(sdf::circle(p, {x0, y}, r), sdf::circle(p, {x1, y}, r));
}

// A banner: a vertical gradient, a road along the bottom with dashes, and the vehicle parts
// painted in order over it.
struct Part {
  // Distance in banner units, negative inside the shape; banner() adds the stretch, so parts must
  // not apply kAspect themselves.
  std::function<float(Vec2)> shape;
  Vec4 color;
};

std::shared_ptr<Texture> banner(const char* name, uint32_t top, uint32_t bottom, const std::vector<Part>& parts) {
  PixelPainter p(kBannerW, kBannerH);
  p.pattern([&](Vec2 uv) { return glm::mix(rgb(top), rgb(bottom), uv.y); });
  p.fill(banner_shape([](Vec2 q) { return sdf::box(q, {0.0f, 0.86f}, {kAspect, 0.14f}); }), rgb(0x3A3F4A));
  p.fill(banner_shape([](Vec2 q) {
           // Repeated parts test their bounding box first: most pixels lie far outside it.
           if (float bound = sdf::box(q, {0.0f, 0.86f}, {kAspect, 0.04f}); bound > 0.05f) return bound;
           // Larger than any distance in the picture, so the first dash replaces it in the union.
           float d = 1e9f;
           // Centres run from -2.4 to 2.4 in steps of 0.8. The outermost dashes reach 2.58, past
           // the edge at 2.46, so the picture cuts them and the road seems to go on.
           for (int i = -3; i <= 3; ++i) d = sdf::unite(d, sdf::box(q, {float(i) * 0.8f, 0.86f}, {0.18f, 0.025f}));
           return d;
         }),
         rgb(0xF4F4F4));
  // List order is paint order: a part moved up the list can vanish behind a later one.
  for (const Part& part : parts) p.fill(banner_shape(part.shape), part.color);
  return p.texture(name);
}

std::shared_ptr<Texture> tow_truck() {
  return banner("promo_tow_truck", 0x5AB0FF, 0xCFE8FF,
                {
                    {[](Vec2 q) { return sdf::box(q, {-0.2f, 0.38f}, {1.05f, 0.2f}, 0.05f); }, rgb(0xFF9A3D)},
                    {[](Vec2 q) { return sdf::box(q, {0.62f, 0.08f}, {0.3f, 0.28f}, 0.08f); }, rgb(0xFF9A3D)},
                    {[](Vec2 q) { return sdf::box(q, {0.68f, 0.02f}, {0.16f, 0.13f}, 0.04f); }, rgb(0xCFE8FF)},
                    // The boom and its hook over the bed.
                    {[](Vec2 q) { return sdf::segment(q, {-0.3f, 0.2f}, {-1.2f, -0.45f}, 0.06f); }, rgb(0x3A3F4A)},
                    {[](Vec2 q) {
                       // The cable hangs from the boom's upper end at (-1.2, -0.45). The hook's
                       // centre lies 0.08 left of the cable's lower end and its radius is 0.08, so
                       // the curve starts where the cable stops; 3.2 radians is just over half a
                       // turn.
                       return sdf::unite(sdf::segment(q, {-1.2f, -0.45f}, {-1.2f, 0.05f}, 0.025f),
                                         sdf::arc(q, {-1.28f, 0.05f}, 0.08f, 0.03f, 0.0f, 3.2f));
                     },
                     rgb(0x3A3F4A)},
                    {[](Vec2 q) { return wheels(q, -0.8f, 0.55f, 0.6f, 0.18f); }, rgb(0x1E1E24)},
                    {[](Vec2 q) { return wheels(q, -0.8f, 0.55f, 0.6f, 0.08f); }, rgb(0xC8CDD6)},
                });
}

std::shared_ptr<Texture> fire_engine() {
  return banner("promo_fire_rescue", 0xFFB36B, 0xFFE3C4,
                {
                    {[](Vec2 q) { return sdf::box(q, {-0.1f, 0.3f}, {1.2f, 0.28f}, 0.06f); }, rgb(0xE5484D)},
                    {[](Vec2 q) { return sdf::box(q, {0.95f, 0.08f}, {0.3f, 0.26f}, 0.08f); }, rgb(0xE5484D)},
                    {[](Vec2 q) { return sdf::box(q, {1.02f, 0.0f}, {0.16f, 0.12f}, 0.04f); }, rgb(0xDDEBFF)},
                    {[](Vec2 q) { return sdf::box(q, {-0.1f, 0.36f}, {1.15f, 0.035f}); }, rgb(0xFFFFFF)},
                    // The ladder on the roof: two rails and their rungs.
                    {[](Vec2 q) {
                       // The bound must enclose both rails and the rungs: it covers y from -0.2 to
                       // -0.04, they -0.198 to -0.042. Outside it the distance is too small but
                       // still positive, so nothing is filled there; within 0.05, or 2.6 pixels,
                       // the exact shape is measured. Widen it when the ladder grows, or its ends
                       // are cut off.
                       if (float bound = sdf::box(q, {-0.2f, -0.12f}, {0.97f, 0.08f}); bound > 0.05f) return bound;
                       float d = sdf::unite(sdf::box(q, {-0.2f, -0.06f}, {0.95f, 0.018f}),
                                            sdf::box(q, {-0.2f, -0.18f}, {0.95f, 0.018f}));
                       // Nine rungs from x = -1.05 to 0.63, inside rails that run from -1.15 to
                       // 0.75. Each is 0.12 high, the distance between the rails' centre lines, so
                       // it touches both.
                       for (int i = 0; i < 9; ++i)
                         d = sdf::unite(d, sdf::box(q, {-1.05f + float(i) * 0.21f, -0.12f}, {0.018f, 0.06f}));
                       return d;
                     },
                     rgb(0xE8E8E8)},
                    {[](Vec2 q) { return sdf::box(q, {0.95f, -0.22f}, {0.12f, 0.05f}, 0.03f); }, rgb(0x2F6BFF)},
                    {[](Vec2 q) { return wheels(q, -0.75f, 0.75f, 0.62f, 0.18f); }, rgb(0x1E1E24)},
                    {[](Vec2 q) { return wheels(q, -0.75f, 0.75f, 0.62f, 0.08f); }, rgb(0xC8CDD6)},
                });
}

std::shared_ptr<Texture> taxi() {
  return banner("promo_taxi_rush", 0x2F3A66, 0x6B7BB8,
                {
                    {[](Vec2 q) { return sdf::box(q, {0.0f, 0.36f}, {1.2f, 0.2f}, 0.1f); }, rgb(0xFFC83D)},
                    {[](Vec2 q) {
                       // A trapezoid whose lower edge at 0.18 lies just inside the body, which
                       // begins at 0.16, so no gap shows between them.
                       return sdf::polygon(q, {{-0.65f, 0.18f}, {-0.35f, -0.2f}, {0.4f, -0.2f}, {0.75f, 0.18f}});
                     },
                     rgb(0xFFC83D)},
                    {[](Vec2 q) {
                       // Two panes in one shape; the gap from x = 0 to 0.07 lets the yellow cabin
                       // show through as a door pillar.
                       return sdf::unite(sdf::polygon(q, {{-0.5f, 0.14f}, {-0.3f, -0.13f}, {0.0f, -0.13f}, {0.0f, 0.14f}}),
                                         sdf::polygon(q, {{0.07f, 0.14f}, {0.07f, -0.13f}, {0.36f, -0.13f}, {0.6f, 0.14f}}));
                     },
                     rgb(0xBFD4FF)},
                    // The checker band and the roof sign.
                    {[](Vec2 q) {
                       // The squares fill y from 0.23 to 0.43, exactly the height of this bound,
                       // so moving a row means changing it too.
                       if (float bound = sdf::box(q, {0.0f, 0.33f}, {1.2f, 0.1f}); bound > 0.05f) return bound;
                       float d = 1e9f;
                       // Squares 0.1 wide, 0.2 apart, alternately in the upper and lower row: i =
                       // 0 sits at (-1.1, 0.28), i = 1 at (-0.9, 0.38). Their corners meet at y =
                       // 0.33, which makes the checker.
                       for (int i = 0; i < 12; ++i)
                         d = sdf::unite(d, sdf::box(q, {-1.1f + float(i) * 0.2f, 0.33f + (i % 2 ? 0.05f : -0.05f)},
                                                    {0.05f, 0.05f}));
                       return d;
                     },
                     rgb(0x1E1E24)},
                    {[](Vec2 q) { return sdf::box(q, {0.02f, -0.3f}, {0.2f, 0.09f}, 0.03f); }, rgb(0xFFF1C2)},
                    {[](Vec2 q) { return wheels(q, -0.7f, 0.7f, 0.58f, 0.2f); }, rgb(0x1E1E24)},
                    {[](Vec2 q) { return wheels(q, -0.7f, 0.7f, 0.58f, 0.09f); }, rgb(0xC8CDD6)},
                });
}

// The calendar's car prize: a navy police car with its light bar, seen from the side.
std::shared_ptr<Texture> prize_car() {
  // The picture is square, so the shapes need no banner_shape: x and y already have the same
  // scale. There is no gradient or road behind the car.
  PixelPainter p(128, 128);
  p.fill([](Vec2 q) { return sdf::box(q, {0.0f, 0.2f}, {0.9f, 0.2f}, 0.1f); }, rgb(0x1B2A4A));
  p.fill([](Vec2 q) { return sdf::polygon(q, {{-0.5f, 0.02f}, {-0.28f, -0.3f}, {0.34f, -0.3f}, {0.6f, 0.02f}}); },
         rgb(0x1B2A4A));
  p.fill([](Vec2 q) { return sdf::polygon(q, {{-0.4f, 0.0f}, {-0.24f, -0.22f}, {0.02f, -0.22f}, {0.02f, 0.0f}}); },
         rgb(0xBFD4FF));
  p.fill([](Vec2 q) { return sdf::polygon(q, {{0.08f, 0.0f}, {0.08f, -0.22f}, {0.3f, -0.22f}, {0.48f, 0.0f}}); },
         rgb(0xBFD4FF));
  p.fill([](Vec2 q) { return sdf::box(q, {0.0f, 0.2f}, {0.88f, 0.04f}); }, rgb(0xFFFFFF));
  // Red lens, then blue, with 0.02 between them and just above the roof line at -0.3.
  p.fill([](Vec2 q) { return sdf::box(q, {-0.07f, -0.36f}, {0.08f, 0.05f}, 0.02f); }, rgb(0xFF3B3B));
  p.fill([](Vec2 q) { return sdf::box(q, {0.11f, -0.36f}, {0.08f, 0.05f}, 0.02f); }, rgb(0x2F6BFF));
  p.fill([](Vec2 q) { return wheels(q, -0.55f, 0.55f, 0.42f, 0.17f); }, rgb(0x1E1E24));
  p.fill([](Vec2 q) { return wheels(q, -0.55f, 0.55f, 0.42f, 0.08f); }, rgb(0xC8CDD6));
  return p.texture("prize_car");
}

}  // namespace

// Nothing is painted here; a picture is made when its function is called, and anew at each call.
// The names repeat those the painters give their textures, so change both together.
std::vector<std::pair<const char*, std::function<std::shared_ptr<Texture>()>>> promotion_painters() {
  return {{"promo_tow_truck", tow_truck}, {"promo_fire_rescue", fire_engine}, {"promo_taxi_rush", taxi},
          {"prize_car", prize_car}};
}

}  // namespace engine
