// Shared pieces of the render tests: an engine with an offscreen window (the test is
// skipped when no GL context can be made), scene builders, and pixel statistics.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "render/GlRenderer.h"
#include "render/WindowSystem.h"

namespace rtk {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// A captured frame with statistics over pixel rectangles (x, y from the top-left).
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  Vec3 at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Vec3(p[0], p[1], p[2]) / 255.0f;
  }
  static float luma(Vec3 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }
  // Mean colour of the pixels within `half` of (cx, cy).
  Vec3 mean(int cx, int cy, int half) const {
    Vec3 sum(0.0f);
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x, ++n) sum += at(x, y);
    return sum / float(n);
  }
  // Share of the pixels of the rectangle [x0, x1) x [y0, y1) for which `pred` holds.
  template <class Pred>
  float share(int x0, int y0, int x1, int y1, Pred pred) const {
    int hits = 0, n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n)
        if (pred(at(x, y))) ++hits;
    return n ? float(hits) / float(n) : 0.0f;
  }
};

inline bool near_color(Vec3 a, Vec3 b, float tolerance = 0.08f) {
  return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance && std::abs(a.z - b.z) < tolerance;
}

// Where the test PNGs go.
inline std::filesystem::path shot_dir() {
  auto dir = std::filesystem::temp_directory_path() / "marvane_render_tests";
  std::filesystem::create_directories(dir);
  return dir;
}

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  void SetUp() override { open(kWidth, kHeight); }
  void TearDown() override {
    window_ = nullptr;
    engine_.reset();
  }

  void open(int width, int height, engine::WindowOptions options = {}) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    window_ = nullptr;
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    auto ws = std::make_unique<engine::WindowSystem>(*engine_);
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    options.target_frame_rate = 0;
    // A fixed preset: Auto judges the first frames' times, so on a loaded machine it would
    // turn shadows and effects off and a picture test would judge another picture.
    if (!options.quality) options.quality = engine::QualityPreset::Medium;
    if (!ws->create(options)) GTEST_SKIP() << "no GL context: " << ws->error();
    window_ = &engine_->add_system(std::move(ws));
  }

  // Runs one frame and captures it.
  Frame frame() {
    engine_->frame(1.0f / 60.0f);
    Frame f;
    EXPECT_TRUE(window_->read_pixels(f.rgba, f.width, f.height));
    return f;
  }

  // The pixel where a world point appears in the last frame.
  Vec2 project(Vec3 world) const {
    const auto& view = window_->scene_renderer()->queue().view();
    Vec4 clip = view.view_projection * Vec4(world, 1.0f);
    Vec2 ndc = Vec2(clip) / clip.w;
    return Vec2((ndc.x * 0.5f + 0.5f) * float(kWidth), (0.5f - ndc.y * 0.5f) * float(kHeight));
  }

  engine::SceneObject& camera(Vec3 position, Vec3 target) {
    auto& o = engine_->create_object("Camera");
    o.transform().set_position(position);
    o.transform().look_at(target);
    o.add_component<engine::Camera>();
    return o;
  }

  engine::SceneObject& sun(Vec3 direction) {
    auto& o = engine_->create_object("Sun");
    o.transform().set_rotation(engine::look_rotation(direction));
    o.add_component<engine::Light>();
    return o;
  }

  engine::MeshRenderer& mesh(const char* name, engine::MeshShape shape, Vec3 size, Vec3 position,
                             std::shared_ptr<engine::Material> material, engine::SceneObject* parent = nullptr) {
    auto& o = engine_->create_object(name, parent);
    o.transform().set_local_position(position);
    auto& r = o.add_component<engine::MeshRenderer>();
    r.mesh = std::make_shared<engine::Mesh>(shape, size);
    r.set_shared_material(std::move(material));
    return r;
  }

  static std::shared_ptr<engine::Material> material(Vec4 color) {
    auto m = std::make_shared<engine::Material>();
    m->color = color;
    return m;
  }

  engine::SceneObject& canvas(int sort_order = 0) {
    auto& o = engine_->create_object("Canvas");
    o.add_component<engine::Canvas>().sort_order = sort_order;
    return o;
  }

  // A widget at canvas position `min` (top-left corner, canvas units) of `size`.
  engine::SceneObject& widget(engine::SceneObject& parent, const char* name, Vec2 min, Vec2 size) {
    auto& o = engine_->create_object(name, &parent);
    auto& r = o.add_component<engine::UiRect>();
    r.anchor_min = r.anchor_max = Vec2(0.0f);
    r.pivot = Vec2(0.0f);
    r.anchored_position = min;
    r.size = size;
    return o;
  }

  // Canvas units to pixels of the test window.
  static float px(float canvas_units) { return canvas_units * float(kHeight) / 720.0f; }

  std::unique_ptr<engine::Engine> engine_;
  engine::WindowSystem* window_ = nullptr;
};

}  // namespace rtk
