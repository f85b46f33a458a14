// The 3D passes drawn for real (offscreen Mesa) and judged by tolerant pixel statistics.
#include <stb_image.h>

#include "RenderTestKit.h"
#include "engine/Log.h"

namespace {

using namespace rtk;
using engine::MeshShape;

// Draws small scenes and checks lighting, shadows, emission, flares, instancing, culling, coarse
// meshes, texture uploads, camera choice and screenshots. A test fills the scene through the
// fixture's helpers, calls frame() to draw it and get the picture, then finds world points in it
// with project() and compares brightness or colour there. What a picture can't show, such as draw
// calls or culled objects, is read from the window and its render queue after the frame. Several
// tests share the yard, and build_yard() must run before they use glow_, which is null until then.
class SceneRenderTest : public RenderTest {
 protected:
  // A sunny yard: a grey box lit from its right (+x) and from behind, so the face turned to the
  // camera (-z) is in shade and the shadows fall towards the camera; an emissive box; a red flare.
  void build_yard() {
    camera({4.0f, 4.0f, -8.0f}, {0.0f, 0.6f, 0.0f});
    sun(glm::normalize(Vec3(-1.0f, -1.2f, -0.5f)));
    mesh("Ground", MeshShape::Plane, {30.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 0.0f}, material({0.5f, 0.52f, 0.55f, 1.0f}));
    // Both boxes rest on the ground with their centres at half their height. This one spans x from
    // -2.25 to -0.75 and z from -0.75 to 0.75, and the tests aim at its faces by those numbers, so
    // moving or resizing it means changing their points too.
    lit_box_ = &mesh("LitBox", MeshShape::Box, Vec3(1.5f), {-1.5f, 0.75f, 0.0f}, material({0.85f, 0.85f, 0.85f, 1.0f}));
    glow_ = material({0.25f, 0.25f, 0.3f, 1.0f});
    // The colour alone doesn't make the box glow: the material also needs the "_EMISSION" keyword,
    // which is left off here so that a test can draw the yard before and after enabling it.
    glow_->emission_color = {1.0f, 0.55f, 0.1f};
    mesh("GlowBox", MeshShape::Box, Vec3(1.5f), {1.5f, 0.75f, 0.0f}, glow_);
    auto& flare = engine_->create_object("Flare");
    flare.transform().set_position(flare_at_);
    auto& f = flare.add_component<engine::Flare>();
    f.color = {1.0f, 0.15f, 0.15f};
    f.size = 1.2f;
  }

  // Averages a small patch around the pixel where the world point lands, so one odd pixel can't
  // decide a test. The point must be in view with nothing in front of it, and the camera must not
  // have moved since the frame was drawn, or another surface gets measured.
  float face_luma(const Frame& f, Vec3 world) {
    Vec2 p = project(world);
    return Frame::luma(f.mean(int(p.x), int(p.y), 3));
  }

  engine::MeshRenderer* lit_box_ = nullptr;
  std::shared_ptr<engine::Material> glow_;
  Vec3 flare_at_{0.0f, 3.2f, 1.0f};
};

TEST_F(SceneRenderTest, SunlitFaceIsBrighterThanTheShadedOne) {
  build_yard();
  Frame f = frame();
  float sunlit = face_luma(f, {-0.75f, 0.75f, 0.0f});  // +x face
  float shaded = face_luma(f, {-1.5f, 0.75f, -0.75f});  // -z face
  EXPECT_GT(sunlit, shaded + 0.15f) << "sunlit " << sunlit << ", shaded " << shaded;
  window_->save_screenshot((shot_dir() / "yard.png").string());
}

TEST_F(SceneRenderTest, BoxCastsASoftShadowOnTheGround) {
  build_yard();
  Frame f = frame();
  // The sun travels towards -x and -z: ground left of and in front of the lit box is in its shadow.
  float in_shadow = face_luma(f, {-2.9f, 0.0f, -0.6f});
  // Followed back towards the sun, the shadow point meets the lit box's left side (x = -2.25) at y
  // = 0.78 and z = -0.275, inside the box. From this open point the same line climbs away towards
  // +x, past neither box.
  float open = face_luma(f, {3.5f, 0.0f, -3.0f});
  EXPECT_LT(in_shadow, open - 0.1f) << "shadow " << in_shadow << ", open ground " << open;
}

TEST_F(SceneRenderTest, OpenGLESStandsInWhenTheDesktopVersionIsMissing) {
  engine::WindowOptions o;
  o.gl_major = 9;  // no driver offers this: the ES 3.0 context and "#version 300 es" shaders take over
  o.gl_minor = 9;
  o.allow_gles = true;
  open(kWidth, kHeight, o);
  // A skip raised inside a helper ends only that helper, so the test body has to return by itself
  // before it touches the window.
  if (IsSkipped()) return;
  // rfind with position 0 can match only at the start of the string, so this is a prefix test.
  EXPECT_EQ(window_->description().rfind("OpenGL ES", 0), 0u) << window_->description();
  build_yard();
  auto& cv = canvas();
  widget(cv, "Label", {40, 40}, {400, 80}).add_component<engine::Text>().text = "LEVEL 3";
  frame();
  Frame f = frame();
  EXPECT_GT(face_luma(f, {-0.75f, 0.75f, 0.0f}), face_luma(f, {-1.5f, 0.75f, -0.75f}) + 0.15f);
  // The rectangle is the label's own: it starts at 40, 40 and is 400 by 80, so it ends at 440,
  // 120, and px() turns those units into pixels. Thin glyphs fill little of it, hence one bright
  // pixel in a hundred is enough.
  EXPECT_GT(f.share(int(px(40)), int(px(40)), int(px(440)), int(px(120)), [](Vec3 c) { return Frame::luma(c) > 0.9f; }),
            0.01f);
  window_->save_screenshot((shot_dir() / "yard_gles.png").string());
  // Every preset's shaders build on ES too, with the sky, a spot light and a contact shadow in view.
  auto& air = engine_->create_object("Air");
  air.add_component<engine::SkySettings>();
  auto& lamp = engine_->create_object("Lamp");
  lamp.transform().set_position({0.0f, 2.0f, -3.0f});
  lamp.add_component<engine::SpotLight>();
  engine_->create_object("Car").add_component<engine::ContactShadow>();
  // Capturing starts after the earlier frames, so the check below judges just the messages logged
  // while the presets are switched and drawn.
  engine::LogCapture logs;
  for (auto preset : {engine::QualityPreset::Low, engine::QualityPreset::High, engine::QualityPreset::Medium}) {
    window_->set_quality(preset);
    frame();
  }
  EXPECT_FALSE(logs.contains("shaders failed")) << logs.all();
}

TEST_F(SceneRenderTest, EmissionKeywordBrightensTheGlowingBox) {
  build_yard();
  Vec3 face{1.5f, 0.75f, -0.75f};
  Frame off = frame();
  float dark = face_luma(off, face);
  // Nothing else changes between the two frames, so the difference in brightness comes from the
  // keyword.
  glow_->enable_keyword("_EMISSION");
  Frame on = frame();
  float bright = face_luma(on, face);
  EXPECT_GT(bright, dark + 0.2f) << "off " << dark << ", on " << bright;
  Vec2 p = project(face);
  EXPECT_GT(on.mean(int(p.x), int(p.y), 3).x, 0.9f) << "the emission colour is orange";
  window_->save_screenshot((shot_dir() / "yard_emission.png").string());
}

TEST_F(SceneRenderTest, EmissionMapLimitsTheGlowToItsBrightTexels) {
  build_yard();
  auto map = std::make_shared<engine::Texture>();
  map->name = "half";
  map->width = 2;
  map->height = 1;
  // One row of two texels, four bytes each: eight bytes for 2 x 1.
  map->rgba = {255, 255, 255, 255, 0, 0, 0, 255};  // left texel glows, right one does not
  glow_->set_texture("_EmissionMap", map);
  glow_->enable_keyword("_EMISSION");
  Frame f = frame();
  // On the -z face u runs from +x to -x as seen from outside; compare the two ends of the face.
  float a = face_luma(f, {1.5f + 0.5f, 0.75f, -0.75f});
  // The face spans x from 0.75 to 2.25, so the points at 2.0 and 1.0 have u of about 0.17 and
  // 0.83, one in each texel. The absolute difference keeps the check independent of which end
  // glows.
  float b = face_luma(f, {1.5f - 0.5f, 0.75f, -0.75f});
  EXPECT_GT(std::abs(a - b), 0.2f) << "the two halves glow differently: " << a << " vs " << b;
}

TEST_F(SceneRenderTest, FlareGlowsAdditivelyAgainstTheSky) {
  build_yard();
  Frame f = frame();
  // The line from the camera through the flare passes the ground's far edge (z = 15) about 2 units
  // up, so the flare is seen against the sky and a corner pixel can serve as its background.
  Vec2 p = project(flare_at_);
  Vec3 centre = f.mean(int(p.x), int(p.y), 1);
  Vec3 sky = f.at(5, 5);
  EXPECT_GT(centre.x, sky.x + 0.25f) << "red light is added to the sky";
  EXPECT_NEAR(centre.z, sky.z, 0.2f) << "additive: the sky's blue stays";
  // Soft falloff: half-way out the glow is weaker than at the centre but still there.
  Vec2 q = project(flare_at_ + window_->scene_renderer()->queue().view().right * 0.3f);
  // The offset of 0.3 is a quarter of the flare's size of 1.2, and half of the way from its centre
  // to its edge. Moving along the view's right vector keeps the depth the same, so only the
  // falloff changes.
  Vec3 half_way = f.mean(int(q.x), int(q.y), 1);
  EXPECT_LT(half_way.x, centre.x);
  EXPECT_GT(half_way.x, sky.x + 0.02f);
}

TEST_F(SceneRenderTest, ThreeHundredEqualBoxesTakeFewDrawCalls) {
  camera({0.0f, 30.0f, -40.0f}, {0.0f, 0.0f, 0.0f});
  sun(glm::normalize(Vec3(-0.4f, -1.0f, 0.3f)));
  auto shared = material({0.8f, 0.4f, 0.2f, 1.0f});
  // Twenty boxes to a row and fifteen rows, 1.5 apart: box 45 has column 5 and row 2, so x = -7.5
  // and z = -7. They share one material as well as shape and size, which lets them be drawn as
  // instances.
  for (int i = 0; i < 300; ++i)
    mesh("Box", MeshShape::Box, Vec3(0.8f), {float(i % 20) * 1.5f - 15.0f, 0.4f, float(i / 20) * 1.5f - 10.0f}, shared);
  frame();
  EXPECT_LE(window_->draw_calls(), 3) << "one instanced draw for the view and one for the shadow map";
  EXPECT_EQ(window_->scene_renderer()->queue().renderer_count(), 300);
  EXPECT_EQ(window_->scene_renderer()->queue().culled_count(), 0);
}

TEST_F(SceneRenderTest, RenderersOutsideTheViewAreCulled) {
  // The camera looks towards +z. One box lies 20 units behind it and another about 87 degrees to
  // the side, which leaves a single box in view.
  camera({0.0f, 2.0f, -10.0f}, {0.0f, 1.0f, 0.0f});
  auto shared = material({0.8f, 0.8f, 0.8f, 1.0f});
  mesh("InView", MeshShape::Box, Vec3(1.0f), {0.0f, 0.5f, 0.0f}, shared);
  mesh("Behind", MeshShape::Box, Vec3(1.0f), {0.0f, 0.5f, -30.0f}, shared);
  mesh("FarLeft", MeshShape::Box, Vec3(1.0f), {-200.0f, 0.5f, 0.0f}, shared);
  frame();
  EXPECT_EQ(window_->scene_renderer()->queue().culled_count(), 2);
}

TEST_F(SceneRenderTest, DetailedMeshesFarAwayDrawTheirCoarseCopyAndNearOnesInFull) {
  camera({0.0f, 2.0f, -10.0f}, {0.0f, 2.0f, 0.0f});
  auto shared = material({0.8f, 0.8f, 0.8f, 1.0f});
  auto sphere = std::make_shared<engine::Mesh>(MeshShape::Sphere, Vec3(2.0f), 48);
  // `far` is the expected choice of the coarse copy. It takes both distance and detail: the sphere
  // 90 units away has it set, while the box at the same depth doesn't.
  struct Case {
    const char* what;
    float z;
    bool detailed, far;
  };
  const Case cases[] = {{"a detailed sphere near", -4.0f, true, false},
                        {"the same far away", 80.0f, true, true},
                        {"a plain box far away: nothing to spare", 80.0f, false, false}};
  for (const Case& c : cases) {
    // The far box is moved to x = 8 so that it stands beside the far sphere instead of inside it.
    // Each object starts as a box, and the detailed ones then get the shared sphere mesh.
    auto& r = mesh(c.what, MeshShape::Box, Vec3(2.0f), {c.z > 0.0f && !c.detailed ? 8.0f : 0.0f, 2.0f, c.z}, shared);
    if (c.detailed) r.mesh = sphere;
  }
  // No shadow map: the triangles counted are the view's (casters draw in full into the map).
  window_->set_quality(engine::QualityPreset::Low);
  frame();
  frame();  // the first also fills the cached map of still shadow casters
  const auto& groups = window_->scene_renderer()->queue().groups();
  for (const Case& c : cases) {
    bool found = false;
    // An instance is matched to its case by the z of its model matrix's translation column. Two
    // cases share z = 80, so the mesh must tell them apart; a far group still names the full
    // sphere as its mesh and differs by its flag.
    for (const engine::DrawGroup* g : groups)
      for (const auto& inst : g->instances)
        if (std::abs(inst.model[3].z - c.z) < 0.01f && (g->mesh == sphere) == c.detailed) {
          found = true;
          EXPECT_EQ(g->far, c.far) << c.what;
        }
    EXPECT_TRUE(found) << c.what;
  }
  // Three indices make a triangle. Two spheres in full would reach twice this count before the box
  // is added, so staying below it means the far sphere saved more than the box cost.
  const size_t full = sphere->geometry().indices.size() / 3;
  EXPECT_LT(window_->scene_renderer()->triangles(), static_cast<long>(full * 2)) << "the far sphere drew fewer";
}

// A view of many triangles is drawn in batches (flushed, and on a software renderer each waits
// for the one before): every shading shows whole across them, each by its mode of the one program.
TEST_F(SceneRenderTest, EveryShadingDrawsWholeAcrossTheBatchesOfAViewOfManyTriangles) {
  camera({0.0f, 0.0f, -14.0f}, {0.0f, 0.0f, 0.0f});
  sun(glm::normalize(Vec3(0.3f, -0.5f, 1.0f)));
  auto sphere = std::make_shared<engine::Mesh>(MeshShape::Sphere, Vec3(1.6f), 48);
  struct Case {
    engine::Shading shading;
    Vec4 color;
  };
  // Shadings and colours alternate along the row, so a mode or colour carried over from a
  // neighbouring ball would show in the checks below.
  const Case cases[] = {{engine::Shading::Lit, {0.9f, 0.1f, 0.1f, 1.0f}},    {engine::Shading::Lit, {0.1f, 0.9f, 0.1f, 1.0f}},
                        {engine::Shading::Unlit, {0.1f, 0.1f, 0.9f, 1.0f}},  {engine::Shading::Lit, {0.9f, 0.1f, 0.1f, 1.0f}},
                        {engine::Shading::Unlit, {0.9f, 0.9f, 0.1f, 1.0f}},  {engine::Shading::Lit, {0.1f, 0.9f, 0.1f, 1.0f}},
                        {engine::Shading::Additive, {0.6f, 0.0f, 0.0f, 1.0f}}, {engine::Shading::Lit, {0.9f, 0.1f, 0.1f, 1.0f}}};
  const int n = static_cast<int>(std::size(cases));
  // Centres the row on x = 0 with a spacing of 2: eight balls run from -7 to 7, and at 1.6 wide
  // they leave gaps of 0.4.
  auto x_of = [&](int i) { return (float(i) - float(n - 1) * 0.5f) * 2.0f; };
  for (int i = 0; i < n; ++i) {
    auto m = material(cases[i].color);
    m->shading = cases[i].shading;
    mesh("Ball", MeshShape::Sphere, Vec3(1.6f), {x_of(i), 0.0f, 0.0f}, m).mesh = sphere;
  }
  Frame f = frame();
  // A precondition, not a result: with fewer triangles the view would not cross enough batch
  // borders for the colour checks to mean anything.
  ASSERT_GT(window_->scene_renderer()->triangles(), 2 * engine::GlRenderer::kFlushTriangles) << "more than two batches";
  const Vec3 sky = f.at(2, 2);
  for (int i = 0; i < n; ++i) {
    Vec2 p = project({x_of(i), 0.0f, 0.0f});
    Vec3 c = f.mean(int(p.x), int(p.y), 1);
    // An unlit ball can be held to its exact colour. A lit one varies with the light, so only the
    // lead of its main channel, red or green, is checked.
    const Vec4& want = cases[i].color;
    if (cases[i].shading == engine::Shading::Unlit)
      EXPECT_TRUE(near_color(c, Vec3(want))) << "unlit ball " << i << " shows as authored";
    else if (cases[i].shading == engine::Shading::Additive)
      EXPECT_GT(c.x, sky.x + 0.1f) << "the additive ball " << i << " adds its red to the sky";
    else
      EXPECT_GT(want.x > want.y ? c.x - c.y : c.y - c.x, 0.2f) << "lit ball " << i << " keeps its colour";
  }
}

TEST_F(SceneRenderTest, TextureWithoutPixelsDrawsAsTheBuiltInPictureOfItsName) {
  // Looks almost straight down. The small z offset keeps the view from being parallel to the
  // vertical, where a look-at matrix has no defined right vector.
  camera({0.0f, 6.0f, -0.01f}, {0.0f, 0.0f, 0.0f});
  auto striped = material(Vec4(1.0f));
  striped->shading = engine::Shading::Unlit;
  auto named = std::make_shared<engine::Texture>();
  named->name = "hazard_stripes";
  striped->set_texture("_MainTex", named);
  mesh("Floor", MeshShape::Plane, {8.0f, 0.0f, 8.0f}, Vec3(0.0f), striped);
  Frame f = frame();
  // No pixel can count as both dark and yellow, so a picture of one flat colour would fail one of
  // the two shares.
  float dark = f.share(kWidth / 2 - 60, kHeight / 2 - 60, kWidth / 2 + 60, kHeight / 2 + 60,
                       [](Vec3 c) { return Frame::luma(c) < 0.25f; });
  float yellow = f.share(kWidth / 2 - 60, kHeight / 2 - 60, kWidth / 2 + 60, kHeight / 2 + 60,
                         [](Vec3 c) { return c.x > 0.8f && c.y > 0.6f && c.z < 0.4f; });
  EXPECT_GT(dark, 0.25f);
  EXPECT_GT(yellow, 0.25f);
}

TEST_F(SceneRenderTest, ChangedPixelsShowOnlyAfterTheVersionIsBumped) {
  camera({0.0f, 6.0f, -0.01f}, {0.0f, 0.0f, 0.0f});
  auto tex = std::make_shared<engine::Texture>();
  tex->name = "paint";
  tex->width = tex->height = 1;
  tex->rgba = {255, 0, 0, 255};
  auto m = material(Vec4(1.0f));
  m->shading = engine::Shading::Unlit;
  m->set_texture("_MainTex", tex);
  mesh("Floor", MeshShape::Plane, {8.0f, 0.0f, 8.0f}, Vec3(0.0f), m);
  // Each call draws a new frame, so every check below also gives the renderer a chance to upload
  // again.
  auto centre = [&] { return frame().at(kWidth / 2, kHeight / 2); };
  EXPECT_TRUE(near_color(centre(), {1, 0, 0}));
  tex->rgba = {0, 0, 255, 255};
  EXPECT_TRUE(near_color(centre(), {1, 0, 0})) << "same version: the uploaded copy stays";
  ++tex->version;
  EXPECT_TRUE(near_color(centre(), {0, 0, 1}));
}

// A picture that paints itself is painted for its first upload only, drawn, and holds no pixels
// afterwards; a new version paints it again.
TEST_F(SceneRenderTest, PaintedPicturesArePaintedForTheUploadAndDroppedAfterIt) {
  camera({0.0f, 6.0f, -0.01f}, {0.0f, 0.0f, 0.0f});
  auto tex = std::make_shared<engine::Texture>();
  tex->name = "painted";
  tex->width = tex->height = 2;
  int paints = 0;
  uint8_t blue = 0;
  // The painter refers to locals of this test, so they must outlive its last frame. It clears the
  // pixels first, so each run leaves exactly 2 x 2 x 4 = 16 bytes.
  tex->paint = [&](engine::Texture& t) {
    ++paints;
    t.rgba.clear();
    for (int i = 0; i < 4; ++i) t.rgba.insert(t.rgba.end(), {uint8_t(255 - blue), 0, blue, 255});
  };
  auto m = material(Vec4(1.0f));
  m->shading = engine::Shading::Unlit;
  m->set_texture("_MainTex", tex);
  mesh("Floor", MeshShape::Plane, {8.0f, 0.0f, 8.0f}, Vec3(0.0f), m);
  auto centre = [&] { return frame().at(kWidth / 2, kHeight / 2); };
  EXPECT_TRUE(near_color(centre(), {1, 0, 0}));
  EXPECT_TRUE(near_color(centre(), {1, 0, 0}));
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(tex->rgba.empty()) << "the GPU holds the picture";
  // Changing the value doesn't repaint by itself; the version bump does, and the painter then
  // reads the new blue.
  blue = 255;
  ++tex->version;
  EXPECT_TRUE(near_color(centre(), {0, 0, 1}));
  EXPECT_EQ(paints, 2);
}

TEST_F(SceneRenderTest, NoCameraClearsToTheDefaultSky) {
  Frame f = frame();
  EXPECT_TRUE(near_color(f.at(kWidth / 2, kHeight / 2), {0.55f, 0.75f, 0.95f}, 0.03f));
  EXPECT_EQ(window_->draw_calls(), 0);
}

TEST_F(SceneRenderTest, CameraWithTheHighestDepthDraws) {
  auto& low = camera({0.0f, 2.0f, -5.0f}, Vec3(0.0f));
  // Both cameras stand and look alike, so the clear colour alone tells which one drew. This one
  // keeps the default depth, which has to be below 2.
  low.get_component<engine::Camera>()->clear_color = {1.0f, 0.0f, 0.0f, 1.0f};
  auto& high = camera({0.0f, 2.0f, -5.0f}, Vec3(0.0f));
  high.get_component<engine::Camera>()->clear_color = {0.0f, 0.0f, 1.0f, 1.0f};
  high.get_component<engine::Camera>()->depth = 2;
  Frame f = frame();
  EXPECT_TRUE(near_color(f.at(4, 4), {0.0f, 0.0f, 1.0f}, 0.03f));
}

TEST_F(SceneRenderTest, ScreenshotIsAPngOfTheDrawableSize) {
  auto path = (shot_dir() / "nothing_yet.png").string();
  std::filesystem::remove(path);
  EXPECT_FALSE(window_->save_screenshot(path)) << "no frame has been drawn";
  build_yard();
  frame();
  auto shot = (shot_dir() / "screenshot.png").string();
  ASSERT_TRUE(window_->save_screenshot(shot));
  int w = 0, h = 0, n = 0;
  // The 4 asks for four channels whatever the file holds, so pixels are four bytes apart and
  // data[2] is the blue of the top left one. The buffer belongs to the caller until
  // stbi_image_free.
  unsigned char* data = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  // The top rows are sky (rows were flipped from GL's bottom-up order).
  EXPECT_GT(data[2], data[0]);
  stbi_image_free(data);
  // A frame exists by now, so the failure comes from the folder that can't be written to.
  EXPECT_FALSE(window_->save_screenshot("/nonexistent-dir/shot.png"));
}

}  // namespace
