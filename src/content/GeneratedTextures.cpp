#include "content/GeneratedTextures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace content {

using engine::Texture;
using engine::Vec2;
using engine::Vec4;

namespace {

// Pictures are shared by every engine in the process; creation is guarded, use is read-only.
std::mutex& cache_mutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, std::shared_ptr<Texture>>& cache() {
  static std::map<std::string, std::shared_ptr<Texture>> c;
  return c;
}

std::atomic<bool> g_pictures_wanted{true};

template <class Fill>
void fill_pixels(Texture& t, const Fill& fill) {
  t.rgba.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const Vec4 col = glm::clamp(fill(x, y), Vec4(0.0f), Vec4(1.0f));
      uint8_t* p = &t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4];
      for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::lround(col[k] * 255.0f));
    }
}

// An optional picture is painted when first drawn (Texture::paint); the others at once.
template <class Fill>
std::shared_ptr<Texture> cached(const std::string& key, int w, int h, Fill fill, bool optional = true) {
  if (optional && !g_pictures_wanted.load(std::memory_order_relaxed)) return nullptr;
  std::lock_guard lock(cache_mutex());
  auto& c = cache();
  if (auto it = c.find(key); it != c.end()) return it->second;
  auto t = std::make_shared<Texture>();
  t->name = key;
  t->width = w;
  t->height = h;
  if (optional)
    t->paint = [fill](Texture& out) { fill_pixels(out, fill); };
  else
    fill_pixels(*t, fill);
  c.emplace(key, t);
  return t;
}

// A repeatable hash noise in 0..1.
float noise(int x, int y) {
  uint32_t n = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  n = (n ^ (n >> 13)) * 1274126177u;
  return static_cast<float>((n ^ (n >> 16)) & 0xFFFF) / 65535.0f;
}

// Stripe pictures: 16 pixels per metre, at most 512 on a side; sizes rounded to 0.5 m for sharing.
std::shared_ptr<Texture> stripes(const char* kind, Vec2 size_m, float stripe_m, Vec4 a, Vec4 b) {
  const float w_m = std::max(0.5f, std::round(size_m.x * 2.0f) / 2.0f);
  const float h_m = std::max(0.5f, std::round(size_m.y * 2.0f) / 2.0f);
  const float ppm = std::min(16.0f, 512.0f / std::max(w_m, h_m));
  const int w = std::max(4, static_cast<int>(w_m * ppm));
  const int h = std::max(4, static_cast<int>(h_m * ppm));
  char key[64];
  std::snprintf(key, sizeof key, "%s_%.1fx%.1f", kind, static_cast<double>(w_m), static_cast<double>(h_m));
  return cached(key, w, h, [=](int x, int y) {
    const float d = (static_cast<float>(x) + static_cast<float>(y)) / ppm;
    return std::fmod(d, 2.0f * stripe_m) < stripe_m ? a : b;
  });
}

}  // namespace

void set_pictures_wanted(bool wanted) { g_pictures_wanted.store(wanted, std::memory_order_relaxed); }
bool pictures_wanted() { return g_pictures_wanted.load(std::memory_order_relaxed); }

std::shared_ptr<Texture> cached_picture(const std::string& key, const std::function<std::shared_ptr<Texture>()>& make) {
  std::lock_guard lock(cache_mutex());
  auto& c = cache();
  if (auto it = c.find(key); it != c.end()) return it->second;
  auto t = make();
  c.emplace(key, t);
  return t;
}

std::shared_ptr<Texture> asphalt_texture() {
  // Fine, low-contrast grain with a little coarser mottling, seamless (the blocks of the coarse
  // noise divide the picture's side) so it repeats every kAsphaltTile metres.
  constexpr int kSize = 128;
  return cached("asphalt", kSize, kSize, [](int x, int y) {
    const float g = 0.96f + 0.06f * noise(x, y) - 0.02f * noise(x / 8, y / 8) - 0.015f * noise(x / 32 + 50, y / 32 + 50);
    return Vec4(g, g, g, 1.0f);
  });
}

std::shared_ptr<Texture> hatch_texture(Vec2 size_m) {
  return stripes("hatch", size_m, 0.5f, Vec4(0.9f, 0.16f, 0.18f, 1.0f), Vec4(0.97f, 0.97f, 0.97f, 1.0f));
}

std::shared_ptr<Texture> hazard_texture(Vec2 size_m) {
  return stripes("hazard", size_m, 0.25f, Vec4(1.0f, 0.78f, 0.1f, 1.0f), Vec4(0.08f, 0.08f, 0.08f, 1.0f));
}

std::shared_ptr<Texture> bump_texture(float length_m) {
  const float l = std::max(0.5f, std::round(length_m * 2.0f) / 2.0f);
  const int h = std::min(512, std::max(4, static_cast<int>(l * 16.0f)));
  char key[48];
  std::snprintf(key, sizeof key, "bump_%.1f", static_cast<double>(l));
  return cached(key, 4, h, [=](int, int y) {
    const float m = static_cast<float>(y) * l / static_cast<float>(h);
    return std::fmod(m, 1.0f) < 0.5f ? Vec4(1.0f, 0.78f, 0.1f, 1.0f) : Vec4(0.08f, 0.08f, 0.08f, 1.0f);
  });
}

std::shared_ptr<Texture> water_texture() {
  return cached("water", 128, 128, [](int x, int y) {
    const float fx = static_cast<float>(x) / 128.0f * 6.2831853f, fy = static_cast<float>(y) / 128.0f * 6.2831853f;
    const float r = 0.5f + 0.25f * std::sin(3.0f * fx + 2.0f * std::sin(2.0f * fy)) + 0.25f * std::sin(4.0f * fy);
    return Vec4(0.12f + 0.08f * r, 0.42f + 0.12f * r, 0.78f + 0.1f * r, 1.0f);
  });
}

std::shared_ptr<Texture> light_pool_texture() {
  // 8 pixels per metre; brightness falls off with the square of the distance to the lamp's
  // foot and reaches nothing at the picture's sides and front.
  constexpr float ppm = 8.0f, reach = 3.4f;
  const int w = static_cast<int>(kLightPoolSize.x * ppm), h = static_cast<int>(kLightPoolSize.y * ppm);
  return cached("light_pool", w, h, [=](int x, int y) {
    const Vec2 at((static_cast<float>(x) + 0.5f) / ppm - kLightPoolSize.x * 0.5f,
                  (static_cast<float>(y) + 0.5f) / ppm - kLightPoolCentre);
    const float f = std::max(0.0f, 1.0f - glm::length(at) / reach);
    const float glow = 0.55f * f * f;
    return Vec4(glow, glow * 0.8f, glow * 0.5f, 1.0f);
  });
}

std::shared_ptr<Texture> facade_texture() {
  // One storey's cell: a window with a sill and a frame in a white wall.
  return cached("facade", 64, 64, [](int x, int y) {
    const bool window = x >= 14 && x < 50 && y >= 12 && y < 44;
    const bool frame = x >= 12 && x < 52 && y >= 10 && y < 46 && !window;
    const bool sill = x >= 10 && x < 54 && y >= 46 && y < 50;
    const float grain = 0.97f + 0.03f * noise(x, y);
    if (window) {
      const float sky = 0.25f + 0.25f * static_cast<float>(44 - y) / 32.0f;
      const bool bar = x == 31 || x == 32;
      return bar ? Vec4(0.85f, 0.85f, 0.85f, 1.0f) : Vec4(sky * 0.7f, sky * 0.85f, sky, 1.0f);
    }
    if (frame || sill) return Vec4(0.86f, 0.86f, 0.86f, 1.0f);
    return Vec4(grain, grain, grain, 1.0f);
  });
}

std::shared_ptr<Texture> window_glow_texture() {
  return cached("window_glow", 64, 64, [](int x, int y) {
    const bool window = x >= 14 && x < 50 && y >= 12 && y < 44 && x != 31 && x != 32;
    return window ? Vec4(1.0f, 0.78f, 0.42f, 1.0f) : Vec4(0.0f, 0.0f, 0.0f, 1.0f);
  });
}

std::shared_ptr<Texture> grass_texture() {
  return cached("grass", 128, 128, [](int x, int y) {
    const float g = 0.85f + 0.15f * noise(x, y) + 0.08f * (noise(x / 16, y / 16) - 0.5f);
    return Vec4(0.36f * g, 0.52f * g, 0.27f * g, 1.0f);
  });
}

std::shared_ptr<Texture> concrete_texture() {
  // Slabs with dark joints at the picture's edges (it tiles every 4 m).
  return cached("concrete", 128, 128, [](int x, int y) {
    const bool joint = x < 2 || y < 2;
    const float g = joint ? 0.62f : 0.9f + 0.07f * noise(x, y) - 0.04f * noise(x / 8, y / 8);
    return Vec4(g, g, g * 0.98f, 1.0f);
  });
}

std::shared_ptr<Texture> lot_concrete_texture() {
  // Four by four slabs of kLotSlab metres (16 pixels a metre): each its own tone, fine grain with
  // coarser mottling, saw-cut joints with a light worn lip, and soft oil stains in some slabs.
  constexpr int kSize = 256, kSlabPx = kSize / kLotSlabs;
  return cached("lot_concrete", kSize, kSize, [](int x, int y) {
    const int sx = x / kSlabPx, sy = y / kSlabPx, lx = x % kSlabPx, ly = y % kSlabPx;
    const int edge = std::min({lx, ly, kSlabPx - 1 - lx, kSlabPx - 1 - ly});
    const float tone = 0.9f + 0.07f * noise(sx + 11, sy + 5);
    float g = tone * (0.94f + 0.05f * noise(x, y) + 0.04f * (noise(x / 6, y / 6) - 0.5f) +
                      0.03f * (noise(x / 24 + 40, y / 24 + 40) - 0.5f));
    if (edge == 0) g *= 0.66f;  // the joint
    else if (edge == 1) g *= 1.04f;  // its worn lip
    // Stains: a soft dark patch in some slabs, off its middle.
    if (noise(sx + 3, sy + 17) > 0.45f) {
      const float cx = 16.0f + 32.0f * noise(sx + 7, sy + 1), cy = 16.0f + 32.0f * noise(sx + 2, sy + 9);
      const float r = 6.0f + 8.0f * noise(sx + 5, sy + 13);
      const float d = std::hypot(static_cast<float>(lx) - cx, (static_cast<float>(ly) - cy) * 1.4f) / r;
      const float blotch = d < 1.0f ? (1.0f - d * d) * (0.75f + 0.25f * noise(x / 3, y / 3)) : 0.0f;
      g *= 1.0f - 0.28f * blotch;
    }
    return Vec4(g, g * 0.995f, g * 0.975f, 1.0f);
  });
}

std::shared_ptr<Texture> corrugated_texture() {
  return cached("corrugated", 64, 16, [](int x, int) {
    const float g = 0.78f + 0.22f * std::abs(std::sin(static_cast<float>(x) * 3.14159265f / 4.0f));
    return Vec4(g, g, g, 1.0f);
  });
}

std::shared_ptr<Texture> flat_texture(const char* name, Vec4 color) {
  // Tiny, and the siren swaps them as its state: made even when pictures are off.
  return cached(name, 4, 4, [=](int, int) { return color; }, false);
}

}  // namespace content
