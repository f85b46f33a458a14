// The quality presets: what each spends, the frame governor's resolution scale and Auto's
// steps, the stored choice, and a window that draws with them.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "RenderTestKit.h"
#include "engine/graphics/GraphicsQuality.h"
#include "engine/store/KeyValueStore.h"
#include "render/FrameGovernor.h"
#include "render/RenderSettings.h"
#include "render/ScenePath.h"
#include "render/UiRenderer.h"

namespace {

using rtk::Vec2;
using rtk::Vec3;
using rtk::Vec4;
using engine::AntiAliasing;
using engine::FrameGovernor;
using engine::QualityPreset;
using engine::ShadowMode;

TEST(QualityNames, RoundTripAndRefuseAnythingElse) {
  for (auto p : {QualityPreset::Low, QualityPreset::Medium, QualityPreset::High, QualityPreset::Auto})
    EXPECT_EQ(engine::parse_quality(engine::quality_name(p)), p);
  // Names must match exactly: a capital letter or a trailing space is enough to be refused.
  for (const char* bad : {"", "Low", "ultra", "medium "}) EXPECT_FALSE(engine::parse_quality(bad)) << bad;
  auto store = engine::KeyValueStore::in_memory();
  // An empty store, an unknown word and a null store each fall back to Auto instead of failing.
  EXPECT_EQ(engine::stored_quality(store.get()), QualityPreset::Auto);
  store->set_string("quality", "high");
  EXPECT_EQ(engine::stored_quality(store.get()), QualityPreset::High);
  store->set_string("quality", "shiny");
  EXPECT_EQ(engine::stored_quality(store.get()), QualityPreset::Auto);
  EXPECT_EQ(engine::stored_quality(nullptr), QualityPreset::Auto);
}

TEST(RenderSettingsTest, PresetsSpendMoreAsTheyRise) {
  auto low = engine::render_settings(QualityPreset::Low, false);
  auto medium = engine::render_settings(QualityPreset::Medium, false);
  auto high = engine::render_settings(QualityPreset::High, false);
  EXPECT_EQ(low.shadows, ShadowMode::Off);
  EXPECT_EQ(medium.shadows, ShadowMode::OneSample);
  EXPECT_EQ(high.shadows, ShadowMode::Soft);
  EXPECT_EQ(low.anti_aliasing, AntiAliasing::Off);
  EXPECT_EQ(medium.anti_aliasing, AntiAliasing::Fxaa);
  EXPECT_EQ(high.anti_aliasing, AntiAliasing::Msaa4);
  EXPECT_TRUE(high.clear_coat && high.glow && high.detail_normals && high.spot_lights);
  EXPECT_FALSE(low.clear_coat || low.glow || low.spot_lights);
  // Auto has no settings of its own; asked for directly, it gets Medium's.
  EXPECT_EQ(engine::render_settings(QualityPreset::Auto, false).preset, QualityPreset::Medium);
}

TEST(RenderSettingsTest, SoftwareRenderersNeverFilterAnisotropicallyAndSkipTheExtraPass) {
  for (auto p : {QualityPreset::Low, QualityPreset::Medium, QualityPreset::High}) {
    auto s = engine::render_settings(p, true);
    EXPECT_EQ(s.anisotropy, 1.0f) << engine::quality_name(p);
    EXPECT_NE(s.anti_aliasing, AntiAliasing::Fxaa) << engine::quality_name(p);
  }
  EXPECT_GT(engine::render_settings(QualityPreset::High, false).anisotropy, 2.0f);
  EXPECT_EQ(engine::auto_start_preset(true), QualityPreset::Low) << "a software renderer climbs from the cheapest";
  EXPECT_EQ(engine::auto_start_preset(false), QualityPreset::High);
}

// Feeds whole decision windows of one frame time (after the skipped frames).
void feed(FrameGovernor& g, double ms, int windows) {
  // After a restart the first decision falls on frame kSkip + kWindow, as the next test counts it,
  // so feeding one window gets past it with two frames to spare.
  for (int i = 0; i < FrameGovernor::kSkip + 2 + windows * FrameGovernor::kWindow; ++i) g.add(ms);
}

TEST(FrameGovernorTest, SlowFramesLowerTheScaleDownToItsFloorAndFastOnesRaiseIt) {
  FrameGovernor g(14.5);
  // The arguments are the starting scale, the lowest and highest scale, and whether Auto is
  // choosing. The constructor's 14.5 is the frame budget in milliseconds.
  g.restart(1.0f, 0.5f, 1.0f, false);
  // This stops one frame short of the first full window, so no call may report a change yet; the
  // next call completes the window and does.
  for (int i = 0; i < FrameGovernor::kSkip + FrameGovernor::kWindow - 1; ++i) EXPECT_FALSE(g.add(40.0));
  EXPECT_FLOAT_EQ(g.scale(), 1.0f) << "no decision before a whole window";
  EXPECT_TRUE(g.add(40.0));
  EXPECT_LT(g.scale(), 0.9f);
  // The times fed here do not shrink as the scale falls, unlike real frames, so steady slow frames
  // drive the scale all the way to the 0.5 floor.
  feed(g, 40.0, 10);
  EXPECT_FLOAT_EQ(g.scale(), 0.5f);
  EXPECT_EQ(g.preset_step(), 0) << "only Auto asks for another preset";
  feed(g, 5.0, 3);
  EXPECT_GT(g.scale(), 0.5f);
  EXPECT_LT(g.scale(), 0.75f) << "the scale climbs back in small steps";
  feed(g, 5.0, 20);
  EXPECT_FLOAT_EQ(g.scale(), 1.0f);
}

TEST(FrameGovernorTest, FramesInsideTheBudgetKeepTheScale) {
  FrameGovernor g(14.5);
  g.restart(0.8f, 0.5f, 1.0f, false);
  // 12 ms is under the 14.5 ms budget but not by enough to climb. This band between lowering and
  // raising keeps the scale from swinging to and fro.
  feed(g, 12.0, 10);
  EXPECT_FLOAT_EQ(g.scale(), 0.8f);
}

TEST(FrameGovernorTest, AutoAsksForACheaperPresetOnlyAtTheFloorAndARicherOneOnlyAtFullScale) {
  FrameGovernor slow(14.5);
  slow.restart(1.0f, 0.5f, 1.0f, true);
  // One slow window lowers the scale but does not reach the floor, so there is still room before a
  // cheaper preset is needed. The six windows at 60 ms use that room up.
  feed(slow, 25.0, 1);
  EXPECT_EQ(slow.preset_step(), 0) << "the scale goes down first";
  feed(slow, 60.0, 6);
  EXPECT_EQ(slow.preset_step(), -1);

  FrameGovernor fast(14.5);
  fast.restart(1.0f, 0.5f, 1.0f, true);
  // The scale already stands at its upper limit, so fast frames can be answered by a richer preset
  // alone.
  feed(fast, 4.0, 1);
  EXPECT_EQ(fast.preset_step(), +1);

  FrameGovernor settled(14.5);
  settled.restart(1.0f, 0.5f, 1.0f, true);
  // Auto's choosing time is counted in decision windows. Once kChoiceWindows of them have passed,
  // even 4 ms frames at full scale no longer ask for a richer preset.
  feed(settled, 12.0, FrameGovernor::kChoiceWindows);
  EXPECT_FALSE(settled.choosing());
  feed(settled, 4.0, 3);
  EXPECT_EQ(settled.preset_step(), 0) << "after its first seconds Auto stays";
}

TEST(FrameGovernorTest, HoldsItsAimAndAsksForACheaperPresetAtTheFloorEvenOnceSettled) {
  FrameGovernor g(14.5);
  g.restart(1.0f, 0.5f, 1.0f, false);
  g.set_aim(30.0);
  EXPECT_DOUBLE_EQ(g.aim_ms(), 14.5) << "never more than the budget";
  // With the aim at 7.25 ms, half the budget, the 10 ms frames below are too slow even though they
  // would fit the 14.5 ms budget.
  g.set_aim(7.25);
  feed(g, 10.0, 1);
  EXPECT_LT(g.scale(), 1.0f) << "inside the budget but over the aim";
  EXPECT_EQ(g.preset_step(), 0) << "the scale goes down first";
  feed(g, 10.0, 10);
  EXPECT_FLOAT_EQ(g.scale(), 0.5f);
  EXPECT_EQ(g.preset_step(), -1) << "a heavier scene after a light one: the aim asks for a cheaper preset";
  // What the cheapest preset does there: it aims at what its frames need.
  g.aim_at_need();
  // The new aim is set so that the last frames fill 90 % of it: 10 / 0.9 is about 11.11 ms.
  EXPECT_NEAR(g.aim_ms(), 10.0 / 0.9, 1e-9);
  EXPECT_EQ(g.preset_step(), 0);
  feed(g, 10.0, 20);
  EXPECT_FLOAT_EQ(g.scale(), 0.5f) << "the frames fill the raised aim: no climbing into it";
  EXPECT_EQ(g.preset_step(), 0) << "within its aim, a settled preset stays";
  // 14 ms is over the 11.11 ms aim, and the scale is already at its floor, so the request for a
  // cheaper preset returns at once.
  feed(g, 14.0, 1);
  EXPECT_EQ(g.preset_step(), -1) << "heavier still";
  g.aim_at_need();
  // 14 / 0.9 would be about 15.56 ms, so the budget caps the aim.
  EXPECT_DOUBLE_EQ(g.aim_ms(), 14.5) << "at most the whole budget";
  feed(g, 5.0, 20);
  EXPECT_FLOAT_EQ(g.scale(), 1.0f) << "lighter frames leave room for full scale again";
}

// Auto's pick before play, from frame times of the form fixed + per_pixel * scale^2 per preset,
// with a budget of 14.5 ms: the aim is half of it (7.25 ms) where the cheapest preset holds that.
TEST(AutoPickTest, StartsAtTheRichestPresetThatHoldsTheAimAndTheScaleThatFillsIt) {
  // Time of one frame in milliseconds: a part that the resolution does not change, and a part that
  // grows with the pixel count, hence with the square of the scale.
  struct Cost {
    double fixed, per_pixel;
  };
  struct Case {
    const char* what;
    QualityPreset start;
    bool may_rise;
    std::array<Cost, 3> cost;  // low, medium, high
    QualityPreset preset;
    float scale;
    double aim;
  };
  // At scale 0.5 / 1: tiny 1.5 / 3 ms, half 4 / 10, budget 8 / 20, heavy 30 / 60.
  const Cost tiny{1.0, 2.0}, half{2.0, 8.0}, budget{4.0, 16.0}, heavy{20.0, 40.0};
  // The scale 0.75 recurs because two costs solve alike. For half, 90 % of the 7.25 ms aim is
  // 6.525 ms, and 2 + 8 s² = 6.525 gives s of about 0.752. For budget, 90 % of 14.5 ms is 13.05
  // ms, and 4 + 16 s² = 13.05 gives the same. A preset misses the aim when it is over it at scale
  // 0.5, as budget is with 8 ms. Rising needs a full-scale frame within half the aim, 3.625 ms,
  // which tiny meets with 3 ms.
  const Case cases[] = {
      {"medium holds the aim: the scale where its frame is 90 % of it", QualityPreset::Medium, false,
       {tiny, half, heavy}, QualityPreset::Medium, 0.75f, 7.25},
      {"medium misses the aim even at half scale: low", QualityPreset::Medium, true, {half, budget, heavy},
       QualityPreset::Low, 0.75f, 7.25},
      {"even low misses the aim: low, within the whole budget", QualityPreset::Medium, true, {budget, budget, heavy},
       QualityPreset::Low, 0.75f, 14.5},
      {"from low on a slow machine: low, within the whole budget", QualityPreset::Low, true, {budget, budget, heavy},
       QualityPreset::Low, 0.75f, 14.5},
      {"nothing holds the budget: low at its smallest scale", QualityPreset::Medium, true, {heavy, heavy, heavy},
       QualityPreset::Low, 0.5f, 14.5},
      {"half the aim to spare at full scale: one richer", QualityPreset::Medium, true, {tiny, tiny, half},
       QualityPreset::High, 0.75f, 7.25},
      {"a richer preset that misses the aim is not taken", QualityPreset::Medium, true, {tiny, tiny, budget},
       QualityPreset::Medium, 1.0f, 7.25},
      {"after a step down Auto never rises", QualityPreset::Medium, false, {tiny, tiny, half}, QualityPreset::Medium,
       1.0f, 7.25},
      {"from low, two steps up", QualityPreset::Low, true, {tiny, tiny, tiny}, QualityPreset::High, 1.0f, 7.25},
  };
  for (const Case& c : cases) {
    auto frame_ms = [&](QualityPreset p, float scale) {
      // The cost array is indexed by the enum's value, so its order must stay that of Low, Medium
      // and High; Auto has no entry and must not be asked for.
      const Cost& k = c.cost[static_cast<size_t>(p)];
      return k.fixed + k.per_pixel * double(scale * scale);
    };
    engine::AutoPick pick = engine::pick_preset(c.start, c.may_rise, 14.5, 0.5f, 1.0f, frame_ms);
    EXPECT_EQ(pick.preset, c.preset) << c.what;
    // The tolerance covers the exact 0.752 against the 0.75 written in the table.
    EXPECT_NEAR(pick.scale, c.scale, 0.01f) << c.what;
    EXPECT_DOUBLE_EQ(pick.aim_ms, c.aim) << c.what;
  }
}

TEST(AutoPickTest, APresetThatMissesTheAimAtItsSmallestScaleIsNotTimedAtFullScale) {
  // Medium over the whole budget, and over the aim only: either way low is timed next.
  for (double medium_ms : {30.0, 10.0}) {
    // The scales are recorded in the order they are timed, so the comparison below checks both how
    // many measurements are made and their sequence.
    std::vector<float> scales;
    engine::pick_preset(QualityPreset::Medium, true, 14.5, 0.5f, 1.0f, [&](QualityPreset p, float scale) {
      scales.push_back(scale);
      // Low takes 10 ms at either scale: over the 7.25 ms aim but within the 14.5 ms budget, so it
      // is worth timing at full scale too.
      return p == QualityPreset::Medium ? medium_ms : 10.0;
    });
    // Medium at 0.5 only; low at 0.5 and 1.
    EXPECT_EQ(scales, (std::vector<float>{0.5f, 0.5f, 1.0f})) << medium_ms;
  }
}

// The 3D view goes straight into the window only where nothing needs it as a picture first.
TEST(ScenePathTest, StraightOnlyWithAWindowDepthBufferAtFullScaleAndNothingAfter) {
  using engine::ScenePath;
  struct Case {
    const char* what;
    bool window_depth;
    float scale;
    int samples;
    bool post;
    bool dimmed;
    ScenePath path;
  };
  // Each row after the first changes one input of the straight case, so each condition is shown to
  // force the offscreen path by itself.
  const Case cases[] = {
      {"a GPU at full scale", true, 1.0f, 0, false, false, ScenePath::Straight},
      {"a software renderer's window has no depth", false, 1.0f, 0, false, false, ScenePath::Offscreen},
      {"a smaller scale is drawn smaller and stretched", true, 0.75f, 0, false, false, ScenePath::Offscreen},
      {"just under full scale", true, 0.99f, 0, false, false, ScenePath::Offscreen},
      {"multisampled frames are resolved", true, 1.0f, 4, false, false, ScenePath::Offscreen},
      {"glow or FXAA reads the view as a texture", true, 1.0f, 0, true, false, ScenePath::Offscreen},
      {"a dimmed view is shown again from the last image", true, 1.0f, 0, false, true, ScenePath::Offscreen},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::scene_path(c.window_depth, c.scale, c.samples, c.post, c.dimmed), c.path) << c.what;
}
class QualityWindowTest : public rtk::RenderTest {
 protected:
  // The base class would open a window here. Leaving it empty lets a test prepare the engine's
  // store before a window exists; the other tests call open() themselves, which starts them on
  // Medium.
  void SetUp() override {}
  void scene() {
    camera({0.0f, 4.0f, -8.0f}, {0.0f, 0.0f, 0.0f});
    sun({-0.3f, -1.0f, 0.4f});
    // The box is 1 high and centred at 0.5, so it stands exactly on the floor at height 0.
    mesh("Box", engine::MeshShape::Box, Vec3(1.0f), Vec3(0.0f, 0.5f, 0.0f), material(Vec4(0.8f, 0.2f, 0.2f, 1.0f)));
    mesh("Floor", engine::MeshShape::Plane, {20.0f, 0.0f, 20.0f}, Vec3(0.0f), material(Vec4(0.6f, 0.6f, 0.6f, 1.0f)));
  }
};

TEST_F(QualityWindowTest, TheStoredChoiceAndAutosLastResultChooseThePreset) {
  struct Case {
    const char* quality;
    const char* auto_result;
    QualityPreset chosen, in_use;
  };
  for (const Case& c : {Case{"low", "", QualityPreset::Low, QualityPreset::Low},
                        Case{"auto", "high", QualityPreset::Auto, QualityPreset::High},
                        Case{"", "", QualityPreset::Auto, engine::auto_start_preset(true)}}) {
    // The raw pointer refers to a window owned by the old engine, so it is cleared before that
    // engine is replaced.
    window_ = nullptr;
    engine_ = std::make_unique<engine::Engine>();
    auto store = std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory());
    if (*c.quality) store->set_string("quality", c.quality);
    if (*c.auto_result) store->set_string("quality_auto", c.auto_result);
    // The store has to be in place before create(), where the window takes up the stored choice.
    engine_->set_store(store);
    // This window is never handed to the engine. It is destroyed at the end of each pass, before
    // the next pass replaces the engine it was built on.
    auto ws = std::make_unique<engine::WindowSystem>(*engine_);
    // Unlike open(), these options leave the quality unset, so that the stored keys decide.
    engine::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    o.target_frame_rate = 0;
    if (!ws->create(o)) GTEST_SKIP() << "no GL context: " << ws->error();
    // The last row expects the starting preset of a software renderer; on a GPU with nothing
    // stored Auto would begin elsewhere, so the row is passed over there.
    if (!ws->software_renderer() && !*c.auto_result && !*c.quality) continue;
    EXPECT_EQ(ws->quality(), c.chosen) << c.quality;
    EXPECT_EQ(ws->quality_in_use(), c.in_use) << c.quality;
  }
}

TEST_F(QualityWindowTest, GameCodeChangesThePresetLiveAndOnlyAGpusWindowHasADepthBuffer) {
  open(kWidth, kHeight);
  scene();
  auto* quality = engine_->system<engine::GraphicsQuality>();
  ASSERT_NE(quality, nullptr) << "the window is the quality's back end";
  quality->set_quality(QualityPreset::Low);
  rtk::Frame low = frame();
  EXPECT_EQ(quality->quality_in_use(), QualityPreset::Low);
  // A software renderer's window has no depth buffer (its memory), so its 3D view is always drawn
  // offscreen with a depth of its own; a GPU's window has one, for the straight path.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Starting from -1 keeps a query that writes nothing from being read as GL_NONE.
  GLint depth = -1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depth);
  const bool software = window_->software_renderer();
  EXPECT_EQ(depth == GL_NONE, software);
  if (software) {
    EXPECT_FALSE(window_->drew_direct());
  }
  // The box still hides the floor behind it.
  Vec2 box = project(Vec3(0.0f, 0.5f, 0.0f));
  Vec3 red = low.mean(int(box.x), int(box.y), 2);
  // The floor is grey, with equal red and green, so a clear excess of red can come from the box
  // alone.
  EXPECT_GT(red.x, red.y + 0.1f) << "the box is drawn in front of the floor";
  quality->set_quality(QualityPreset::High);
  rtk::Frame high = frame();
  EXPECT_EQ(window_->settings().shadows, ShadowMode::Soft);
  // The shadow of the box falls on the floor only where the preset draws shadows.
  Vec2 shade = project(Vec3(-0.65f, 0.0f, 0.2f));
  // The light moves by (-0.3, 0.4) in x and z for each unit it falls. The point lies 0.15 outside
  // the box's left side, so the upper half of the box, from height 0.5, shades it. The camera
  // stands still, so one pixel serves both frames.
  EXPECT_LT(rtk::Frame::luma(high.mean(int(shade.x), int(shade.y), 2)),
            rtk::Frame::luma(low.mean(int(shade.x), int(shade.y), 2)));
}

// Only the preset in use keeps its programs: one left is dropped, and asked for again it is built
// anew and draws as before.
TEST_F(QualityWindowTest, AnotherPresetDropsTheLastOnesProgramsWhichAreBuiltAgainWhenItReturns) {
  open(kWidth, kHeight);
  scene();
  auto* quality = engine_->system<engine::GraphicsQuality>();
  ASSERT_NE(quality, nullptr);
  engine::GlRenderer* renderer = window_->scene_renderer();
  quality->set_quality(QualityPreset::Low);
  const rtk::Frame low_frame = frame();
  EXPECT_EQ(renderer->program_sets(), 1u);
  const Vec2 shade = project(Vec3(-0.65f, 0.0f, 0.2f));  // once a frame has set the view
  auto shade_luma = [&](const rtk::Frame& f) { return rtk::Frame::luma(f.mean(int(shade.x), int(shade.y), 2)); };
  const float low = shade_luma(low_frame);
  quality->set_quality(QualityPreset::High);
  const float high = shade_luma(frame());
  EXPECT_EQ(renderer->program_sets(), 1u);
  quality->set_quality(QualityPreset::Low);
  // A frame drawn under Low comes between the two High frames, so the second one cannot simply go
  // on with the programs of the first.
  frame();
  quality->set_quality(QualityPreset::High);
  const float again = shade_luma(frame());
  EXPECT_EQ(renderer->program_sets(), 1u);
  EXPECT_LT(high, low) << "the box's shadow";
  EXPECT_NEAR(again, high, 0.02f);
}

// A scene keeps only the mesh program it draws with: a night scene (spot lights) drops the plain
// one before building its own, and a day scene after it the spot-lit one; within one scene both
// stay, so lights coming and going never rebuild a program each time.
TEST_F(QualityWindowTest, AScenesFramesKeepOnlyTheMeshProgramItDrawsWith) {
  open(kWidth, kHeight);
  scene();
  window_->set_quality(QualityPreset::Medium);
  engine::GlRenderer* renderer = window_->scene_renderer();
  frame();
  // The pair says whether the plain and the spot-lit mesh program exist, in that order.
  EXPECT_EQ(renderer->mesh_programs(), std::make_pair(true, false)) << "a day scene";
  auto& lamp = engine_->create_object("Lamp");
  lamp.transform().set_position({3.0f, 3.0f, 0.0f});
  lamp.transform().look_at({3.0f, 0.0f, 0.0f});
  auto& spot = lamp.add_component<engine::SpotLight>();
  spot.color = {1.0f, 0.1f, 0.1f};
  spot.intensity = 3.0f;
  frame();
  EXPECT_EQ(renderer->mesh_programs(), std::make_pair(true, true)) << "the same scene, lit at night too";
  // The scene's objects stay as they are; this call alone tells the renderer that a new scene
  // begins, so the next frame decides afresh which program to keep.
  renderer->scene_loaded();
  const rtk::Frame night = frame();
  EXPECT_EQ(renderer->mesh_programs(), std::make_pair(false, true)) << "a night scene";
  const Vec2 lit = project(Vec3(3.0f, 0.0f, 0.0f));
  const Vec3 floor = night.mean(int(lit.x), int(lit.y), 2);
  EXPECT_GT(floor.x, floor.y + 0.05f) << "the red spot light shines on the grey floor";
  // Disabling the light is enough to count as a scene without spot lights; the object itself
  // remains.
  spot.set_enabled(false);
  renderer->scene_loaded();
  frame();
  EXPECT_EQ(renderer->mesh_programs(), std::make_pair(true, false)) << "a day scene again";
}

TEST_F(QualityWindowTest, AViewWhereNothingMovesIsDrawnEveryOtherFrameAndVisibleMotionEveryFrame) {
  open(kWidth, kHeight);
  auto& cam = camera({0.0f, 4.0f, -8.0f}, {0.0f, 0.0f, 0.0f});
  sun({-0.3f, -1.0f, 0.4f});
  auto& box = mesh("Box", engine::MeshShape::Box, Vec3(1.0f), Vec3(0.0f, 0.5f, 0.0f), material(Vec4(0.8f, 0.2f, 0.2f, 1.0f)));
  engine_->system<engine::GraphicsQuality>()->set_quality(QualityPreset::High);  // drawn offscreen, so it can be shown again
  struct Case {
    const char* what;
    std::function<void(int)> change;
    int drawn;  // of 6 frames
  };
  // The rows run in order on one scene and each starts where the last left off. Over six frames,
  // drawing every other one gives 3 whichever frame comes first.
  const Case cases[] = {
      {"nothing moves", [](int) {}, 3},
      {"a box moves", [&](int i) { box.object().transform().set_position(Vec3(0.01f * float(i), 0.5f, 0.0f)); }, 6},
      {"the camera moves", [&](int i) { cam.transform().set_position(Vec3(0.2f * float(i), 4.0f, -8.0f)); }, 6},
      {"the camera creeps by a hundredth of a pixel a frame", [&](int i) {
         // The start, 0.2 * 6 = 1.2, is where the row before left the camera. From any other place
         // the first frame would jump, count as visible motion and spoil the 3.
         cam.transform().set_position(Vec3(0.2f * 6.0f + 1e-5f * float(i), 4.0f, -8.0f));
       }, 3},
  };
  // These frames let the new preset and the first drawing of the scene settle before anything is
  // counted.
  for (int i = 0; i < 3; ++i) engine_->frame(1.0f / 60.0f);
  for (const Case& c : cases) {
    int drawn = 0;
    for (int i = 0; i < 6; ++i) {
      c.change(i + 1);
      engine_->frame(1.0f / 60.0f);
      drawn += window_->drew_scene();
    }
    EXPECT_EQ(drawn, c.drawn) << c.what;
  }
}

// While Auto times presets two sets are kept: the one timed and the last used before it, which a
// return to it reuses; back to one, the set in use stays.
TEST_F(QualityWindowTest, KeptProgramSetsAreTheMostRecentlyUsedAndTheSetInUseStays) {
  open(kWidth, kHeight);
  scene();
  auto* quality = engine_->system<engine::GraphicsQuality>();
  engine::GlRenderer* renderer = window_->scene_renderer();
  renderer->set_program_sets_kept(2);
  struct Step {
    QualityPreset preset;
    size_t sets;
  };
  // The count is 2 from the first step because open() began on Medium. The kept pairs are then
  // Medium and Low, Low and High, the same pair again for the return to Low, and last Low and
  // Medium, with High dropped as the one used longest ago.
  const Step steps[] = {{QualityPreset::Low, 2}, {QualityPreset::High, 2}, {QualityPreset::Low, 2}, {QualityPreset::Medium, 2}};
  for (const Step& s : steps) {
    quality->set_quality(s.preset);
    engine_->frame(1.0f / 60.0f);
    EXPECT_EQ(quality->quality_in_use(), s.preset);
    EXPECT_EQ(renderer->program_sets(), s.sets) << engine::quality_name(s.preset);
  }
  quality->set_quality(QualityPreset::Low);  // kept beside Medium: chosen without a frame between
  // Medium drew the last frame, but Low is now the preset in use, so Low's set is the one that
  // must survive. The frame below then has to draw with it.
  renderer->set_program_sets_kept(1);
  EXPECT_EQ(renderer->program_sets(), 1u);
  frame();
  EXPECT_EQ(quality->quality_in_use(), QualityPreset::Low);
  EXPECT_EQ(renderer->program_sets(), 1u);
  }

TEST_F(QualityWindowTest, AnOpaqueFullScreenPanelHidesTheSceneWhichIsThenNotDrawn) {
  open(kWidth, kHeight);
  scene();
  auto& cv = canvas();
  // At 640 by 360 the canvas is 1280 by 720 units, so a panel from -2000 to 4000 reaches well past
  // both sides and covers the full height.
  auto& panel = widget(cv, "Panel", Vec2(-2000.0f, 0.0f), Vec2(6000.0f, 720.0f));
  auto& image = panel.add_component<engine::Image>();
  image.color = Vec4(0.1f, 0.2f, 0.3f, 1.0f);
  frame();
  // The covering is judged from the frame before, so the first frame may still draw the scene and
  // the second is the one checked.
  rtk::Frame f = frame();
  // The window's total equals the interface's own count, which leaves no draw call for the scene.
  EXPECT_EQ(window_->draw_calls(), window_->ui_renderer()->draw_calls()) << "the panel covered the last frame";
  EXPECT_TRUE(rtk::near_color(f.at(kWidth / 2, kHeight / 2), {0.1f, 0.2f, 0.3f}, 0.03f));
  image.color.w = 0.5f;
  int drawn = 0;
  // The view stands still and may be shown again from its last image, so a single frame might draw
  // nothing; one scene drawing among the four is enough.
  for (int i = 0; i < 4; ++i) {
    f = frame();
    drawn += window_->draw_calls() > window_->ui_renderer()->draw_calls();
  }
  EXPECT_GE(drawn, 1) << "a dimmed backdrop shows the scene, redrawn now and then";
  Vec2 box = project(Vec3(0.0f, 0.5f, -0.5f));
  // The panel alone gives a red of 0.1 * 0.5 = 0.05. Passing 0.2 therefore needs a red above 0.3
  // in the scene behind it, which the box supplies.
  EXPECT_GT(f.at(int(box.x), int(box.y)).x, 0.2f) << "the red box shows through the backdrop";
}

}  // namespace

namespace {

TEST_F(QualityWindowTest, StackedFullScreenBackdropsDrawAsOneOfTheirCombinedColour) {
  open(kWidth, kHeight);
  auto& cv = canvas();
  auto& white = widget(cv, "White", Vec2(-2000.0f, 0.0f), Vec2(6000.0f, 720.0f));
  white.add_component<engine::Image>().color = Vec4(1.0f);
  auto& first = widget(cv, "Dim", Vec2(-2000.0f, 0.0f), Vec2(6000.0f, 720.0f));
  first.add_component<engine::Image>().color = Vec4(0.0f, 0.0f, 0.0f, 0.5f);
  auto& second = widget(cv, "Tint", Vec2(-2000.0f, 0.0f), Vec2(6000.0f, 720.0f));
  second.add_component<engine::Image>().color = Vec4(1.0f, 0.0f, 0.0f, 0.5f);
  rtk::Frame f = frame();
  // Two of the three layers were folded into another one. Black at half strength turns white into
  // 0.5 in each channel; red at half strength then gives 0.25 + 0.5 = 0.75 for red and 0.25 for
  // the others. The order matters: with the two tints swapped, red would end at 0.5.
  EXPECT_EQ(window_->ui_renderer()->merged_rects(), 2) << "three full-screen layers, one rectangle";
  // White, half black over it, half red over that: (0.75, 0.25, 0.25).
  EXPECT_TRUE(rtk::near_color(f.at(kWidth / 2, kHeight / 2), {0.75f, 0.25f, 0.25f}, 0.03f))
      << f.at(kWidth / 2, kHeight / 2).x << " " << f.at(kWidth / 2, kHeight / 2).y;
}

}  // namespace
