// Whole frames as the game shows them (a parking level with the HUD, a result panel, the
// level pages) at 1280x720, kept as PNGs for looking at, with checks that they draw cleanly.
#include <epoxy/gl.h>

#include "RenderTestKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiClip.h"
#include "render/TextureLibrary.h"
#include "render/UiRenderer.h"

namespace {

using namespace rtk;
using engine::MeshShape;

// Takes the colour as 0xRRGGBB and the alpha apart from it. 0xFFC83D gives (255, 200, 61) / 255,
// about (1.0, 0.78, 0.24). Bits above the low 24 are masked off, so an alpha byte put into the
// number would be lost.
Vec4 hex(uint32_t v, float a = 1.0f) {
  return Vec4(float((v >> 16) & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f, float(v & 0xff) / 255.0f, a);
}
const Vec4 kNavy = hex(0x1B2A4A), kYellow = hex(0xFFC83D), kGreen = hex(0x3DDC84), kRed = hex(0xE5484D),
           kWhite = hex(0xFFFFFF);

class ShowcaseTest : public RenderTest {
 protected:
  static constexpr int kW = 1280, kH = 720;
  // The tests below sample pixels straight from canvas offsets without any scaling, so they hold
  // only while the window opens at this size.
  void SetUp() override { open(kW, kH); }

  // Each call returns its own material. Parts meant to share one must be given the same pointer,
  // as the car does with its paint, tyre and rim.
  std::shared_ptr<engine::Material> mat(Vec4 color, const char* texture = nullptr, float smooth = 0.2f) {
    auto m = material(color);
    m->smoothness = smooth;
    if (texture) m->set_texture("_MainTex", engine::builtin_texture(texture));
    return m;
  }
  engine::SceneObject& part(const char* name, MeshShape shape, Vec3 size, Vec3 at, std::shared_ptr<engine::Material> m,
                            engine::SceneObject* parent = nullptr, float param = 0.0f, int detail = 16) {
    // mesh() is not told the detail or the extra shape parameter, so its mesh is replaced at once
    // by one built from all four values. Mind the order: part() takes param before detail, the
    // Mesh constructor takes detail first.
    auto& r = mesh(name, shape, size, at, std::move(m), parent);
    r.mesh = std::make_shared<engine::Mesh>(shape, size, detail, param);
    return r.object();
  }

  // The root sits on the ground at `at` and carries the heading in degrees about the vertical
  // axis. The parts hang from it at local offsets, so the whole car moves and turns with the root.
  // The nose points along +z, as the brake lights at -z show.
  engine::SceneObject& car(Vec3 at, float heading, Vec4 body, bool police) {
    auto& root = engine_->create_object(police ? "PoliceCar" : "ParkedCar");
    root.transform().set_position(at);
    root.transform().set_rotation(engine::euler_degrees({0.0f, heading, 0.0f}));
    auto paint = mat(body, nullptr, 0.6f);
    part("Body", MeshShape::RoundedBox, {1.8f, 0.62f, 4.3f}, {0, 0.62f, 0}, paint, &root, 0.16f);
    // The pieces overlap a little so no gap shows between them: the body reaches up to 0.62 + 0.31
    // = 0.93, the cabin starts at 1.18 - 0.275 = 0.905 and ends at 1.455, and the roof starts at
    // 1.44.
    part("Cabin", MeshShape::RoundedBox, {1.56f, 0.55f, 2.1f}, {0, 1.18f, -0.25f}, mat(hex(0x2A3446), nullptr, 0.8f), &root, 0.14f);
    part("Roof", MeshShape::RoundedBox, {1.5f, 0.08f, 1.7f}, {0, 1.48f, -0.3f}, paint, &root, 0.04f);
    if (police) {
      // At 1.82 against the body's 1.8 the stripe stands 0.01 proud on both sides, which keeps its
      // faces from lying in the same plane as the paint.
      part("Stripe", MeshShape::Box, {1.82f, 0.16f, 2.4f}, {0, 0.68f, 0.1f}, mat(kWhite), &root);
      part("LightBar", MeshShape::LightBar, {1.1f, 0.12f, 0.28f}, {0, 1.58f, -0.1f}, mat(hex(0x202530)), &root);
      // The step of 2 makes side -1 and then +1, giving a blue flare at x = -0.35 and a red one at
      // +0.35, both inside the height of the light bar (1.52 to 1.64).
      for (int side = -1; side <= 1; side += 2) {
        auto& f = engine_->create_object("Flare", &root);
        f.transform().set_local_position({0.35f * float(side), 1.62f, -0.1f});
        auto& fl = f.add_component<engine::Flare>();
        fl.color = side < 0 ? Vec3(0.18f, 0.42f, 1.0f) : Vec3(1.0f, 0.23f, 0.23f);
        fl.size = 1.1f;
      }
      auto glow = mat(hex(0x400000));
      glow->emission_color = {1.0f, 0.1f, 0.1f};
      glow->enable_keyword("_EMISSION");
      // The body ends at z = -2.15, so lights 0.05 deep centred on -2.16 reach out to -2.185 and
      // stay visible from behind.
      for (int side = -1; side <= 1; side += 2)
        part("BrakeLight", MeshShape::Box, {0.36f, 0.12f, 0.05f}, {0.62f * float(side), 0.78f, -2.16f}, glow, &root);
    }
    auto tyre = mat(hex(0x1E1E22), nullptr, 0.1f);
    auto rim = mat(hex(0xC9CED6), nullptr, 0.9f);
    for (int i = 0; i < 4; ++i) {
      // The parity of i picks the side and i < 2 the front axle: 0 is front -x, 1 front +x, 2 rear
      // -x, 3 rear +x. The centre height of 0.34 is half the wheel's 0.68 diameter, so the wheels
      // just touch the ground.
      float x = (i % 2 ? 0.82f : -0.82f), z = (i < 2 ? 1.35f : -1.35f);
      auto& w = part("Wheel", MeshShape::Wheel, {0.26f, 0.68f, 0.68f}, {x, 0.34f, z}, tyre, &root, 0.0f, 18);
      // The rim is a child of its wheel, so its position is relative to the hub. Turning the
      // cylinder 90 degrees about z lays its axis along the axle. With the 0.01 shift outwards it
      // reaches 0.135 + 0.01 = 0.145 from the hub, past the tyre's 0.13, so it shows on the outer
      // side.
      part("Rim", MeshShape::Cylinder, {0.4f, 0.27f, 0.4f}, {0.01f * (x > 0 ? 1.0f : -1.0f), 0, 0}, rim, &w, 0.0f, 12)
          .transform()
          .set_local_rotation(engine::euler_degrees({0, 0, 90}));
    }
    return root;
  }

  // `at` is the point on the ground. The band is a child of the cone, so its 0.06 counts from the
  // cone's centre; the base has no parent and must add `at` itself.
  void cone(Vec3 at) {
    auto& c = part("Cone", MeshShape::Cone, {0.36f, 0.62f, 0.36f}, at + Vec3(0, 0.33f, 0), mat(hex(0xFF7A1A)), nullptr, 0.12f, 14);
    part("Band", MeshShape::Cylinder, {0.25f, 0.1f, 0.25f}, {0, 0.06f, 0}, mat(kWhite), &c, 0.0f, 14);
    part("Base", MeshShape::Box, {0.44f, 0.04f, 0.44f}, at + Vec3(0, 0.02f, 0), mat(hex(0xFF7A1A)));
  }

  // A parking yard seen from the chase camera.
  void build_level() {
    // The clear colour is the sky that the result panel test samples to see the backdrop's
    // dimming.
    camera({1.2f, 4.6f, -10.5f}, {0.0f, 0.6f, 2.5f}).get_component<engine::Camera>()->clear_color = hex(0x8FC6F2);
    sun(glm::normalize(Vec3(-0.8f, -0.9f, -0.25f)));
    part("Ground", MeshShape::Plane, {160, 0, 160}, {0, 0, 0}, mat(hex(0x6E7177), "asphalt"));
    auto line = mat(hex(0xF2F2F2));
    for (int i = -3; i <= 3; ++i) part("BayLine", MeshShape::Box, {0.14f, 0.012f, 5.2f}, {float(i) * 2.9f, 0.006f, 9.0f}, line);
    // The bay: a yellow outline round a softly glowing green floor.
    auto yellow = mat(kYellow);
    part("BayFront", MeshShape::Box, {2.9f, 0.014f, 0.16f}, {1.45f, 0.007f, 6.4f}, yellow);
    part("BayBack", MeshShape::Box, {2.9f, 0.014f, 0.16f}, {1.45f, 0.007f, 11.6f}, yellow);
    // The side strips sit 0.001 higher than the front and back ones. Their tops at 0.015 therefore
    // clear both the corner overlaps (0.014) and the white lines under them at x = 0 and 2.9
    // (0.012), so no two tops share a plane.
    part("BayLeft", MeshShape::Box, {0.16f, 0.014f, 5.2f}, {0.0f, 0.008f, 9.0f}, yellow);
    part("BayRight", MeshShape::Box, {0.16f, 0.014f, 5.2f}, {2.9f, 0.008f, 9.0f}, yellow);
    auto bay = mat(hex(0x3DDC84, 0.45f));
    bay->shading = engine::Shading::Unlit;
    bay->emission_color = {0.1f, 0.35f, 0.18f};
    bay->enable_keyword("_EMISSION");
    bay->set_texture("_EmissionMap", engine::builtin_texture("glow"));
    // Lifted 0.01 off the ground plane so the two do not fight for the same depth, and kept
    // smaller than the outline: 2.6 wide inside strips whose inner edges are 2.74 apart.
    part("BayGlow", MeshShape::Plane, {2.6f, 0, 4.9f}, {1.45f, 0.01f, 9.0f}, bay);
    // Kerbs and walls.
    auto concrete = mat(hex(0xB9BCC2));
    part("WallBack", MeshShape::RoundedBox, {24, 1.1f, 0.5f}, {0, 0.55f, 13.5f}, concrete, nullptr, 0.06f);
    part("WallLeft", MeshShape::RoundedBox, {0.5f, 1.1f, 30}, {-11.5f, 0.55f, 0}, concrete, nullptr, 0.06f);
    part("WallRight", MeshShape::RoundedBox, {0.5f, 1.1f, 30}, {11.5f, 0.55f, 0}, concrete, nullptr, 0.06f);
    part("Kerb", MeshShape::RoundedBox, {6, 0.18f, 0.35f}, {-5, 0.09f, 3.5f}, concrete, nullptr, 0.05f);
    // Parked cars in muted colours either side of the bay, cones, a speed bump, a failure zone.
    car({-1.45f, 0, 9.0f}, 180.0f, hex(0x8B98A8), false);
    car({4.35f, 0, 9.2f}, 0.0f, hex(0xA89A86), false);
    car({-7.25f, 0, 8.8f}, 180.0f, hex(0x7E8F82), false);
    for (float x : {-3.0f, -2.2f, 3.4f, 4.2f}) cone({x, 0, 3.0f});
    part("SpeedBump", MeshShape::RoundedBox, {4.0f, 0.14f, 0.5f}, {1.0f, 0.07f, 1.0f}, mat(Vec4(1.0f), "hazard_stripes"), nullptr, 0.06f);
    part("FailZone", MeshShape::Plane, {3.5f, 0, 3.5f}, {7.5f, 0.01f, 1.0f}, mat(Vec4(1.0f), "hatch_red"));
    car({0.6f, 0, -5.0f}, 4.0f, kNavy, true);
  }

  // The anchor is a fraction of the parent with y running downwards, so {0, 0} is top left and {1,
  // 1} bottom right; pos is the offset from there in canvas units. Hence negative offsets for
  // things on the right or bottom edge.
  engine::SceneObject& rect(engine::SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& o = engine_->create_object(name, &parent);
    o.add_component<engine::UiRect>().place(anchor, pos, size);
    return o;
  }
  engine::Image& panel(engine::SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                       float radius) {
    auto& img = rect(parent, name, anchor, pos, size).add_component<engine::Image>();
    img.color = color;
    img.corner_radius = radius;
    return img;
  }
  engine::Text& label(engine::SceneObject& parent, const char* name, std::string s, Vec2 anchor, Vec2 pos, Vec2 size,
                      float font, Vec4 color = kWhite, bool bold = false) {
    auto& t = rect(parent, name, anchor, pos, size).add_component<engine::Text>();
    t.text = std::move(s);
    t.font_size = font;
    t.color = color;
    t.bold = bold;
    return t;
  }
  // A corner radius of half the side turns the square panel into a disc. The Button goes on the
  // object that holds the disc's Image, with the icon and label as its children.
  engine::Button& icon_button(engine::SceneObject& parent, const char* name, const char* text, const char* picture,
                              Vec2 anchor, Vec2 pos, float d, Vec4 color) {
    auto& img = panel(parent, name, anchor, pos, Vec2(d), color, d * 0.5f);
    auto& icon = panel(img.object(), "Icon", Vec2(0.5f), Vec2(0.0f), Vec2(d * 0.58f), kNavy, 0.0f);
    icon.picture = picture;
    // An empty string means no label, but text must not be null because its first character is
    // read. Moving the pivot to the label's top centre hangs it 6 units below the disc instead of
    // over it.
    if (*text) label(img.object(), "Label", text, {0.5f, 1.0f}, {0, 6}, {d * 1.6f, 30}, 22, kWhite, true)
                    .object().get_component<engine::UiRect>()->pivot = {0.5f, 0.0f};
    return img.object().add_component<engine::Button>();
  }

  void build_hud() {
    auto& hud = canvas(0);
    panel(hud, "LevelBack", {0.5f, 0.0f}, {0, 18}, {230, 60}, hex(0x1B2A4A, 0.85f), 30);
    label(hud, "Level", "LEVEL 12", {0.5f, 0.0f}, {0, 18}, {230, 60}, 34, kWhite, true);
    icon_button(hud, "Pause", "", "icon_pause", {0, 0}, {24, 24}, 76, kWhite);
    icon_button(hud, "Siren", "", "icon_siren", {1, 0}, {-24, 24}, 76, kWhite);
    // The top row is spaced by hand from the right edge: the siren covers 24 to 100, the wheel 116
    // to 192, and the coins start at 210. Changing one size means moving its neighbours.
    icon_button(hud, "Mode", "", "icon_wheel", {1, 0}, {-116, 24}, 76, kWhite);
    auto& coins = panel(hud, "Coins", {1, 0}, {-210, 30}, {150, 62}, hex(0x1B2A4A, 0.85f), 31);
    panel(coins.object(), "CoinIcon", {0, 0.5f}, {8, 0}, {46, 46}, kWhite, 0).picture = "coin";
    label(coins.object(), "Amount", "1 250", {1, 0.5f}, {-16, 0}, {90, 50}, 30, kYellow, true).align = engine::TextAlign::Right;
    icon_button(hud, "Left", "", "icon_left", {0, 1}, {40, -40}, 124, hex(0xFFFFFF, 0.9f));
    icon_button(hud, "Right", "", "icon_right", {0, 1}, {184, -40}, 124, hex(0xFFFFFF, 0.9f));
    icon_button(hud, "Brake", "", "icon_brake", {1, 1}, {-184, -40}, 124, hex(0xE5484D, 0.95f));
    icon_button(hud, "Gas", "", "icon_gas", {1, 1}, {-40, -40}, 124, hex(0x3DDC84, 0.95f));
    auto& sensor = panel(hud, "Sensor", {0.5f, 1.0f}, {0, -40}, {260, 22}, hex(0x000000, 0.35f), 11);
    auto& fill = panel(sensor.object(), "Fill", {0.5f, 0.5f}, {0, 0}, {260, 22}, kYellow, 11);
    fill.fill = engine::ImageFill::Horizontal;
    // The amount counts along the full width, so 0.65 of 260 shows 169 units of yellow over the
    // dark track.
    fill.set_fill_amount(0.65f);
  }

  void build_result_panel() {
    // Order 10 puts this canvas above the HUD's order 0, so the backdrop dims the HUD as well as
    // the level.
    auto& ui = canvas(10);
    auto& dim = rect(ui, "Backdrop", {0.5f, 0.5f}, {0, 0}, {0, 0});
    dim.get_component<engine::UiRect>()->stretch();
    // With plain alpha blending 45% of what lies behind remains: the sky's brightest channel,
    // 0.95, drops to about 0.43, under the 0.5 the test allows.
    dim.add_component<engine::Image>().color = hex(0x000000, 0.55f);
    auto& card = panel(ui, "Card", {0.5f, 0.5f}, {0, 0}, {620, 520}, kNavy, 28).object();
    label(card, "Title", "LEVEL COMPLETE", {0.5f, 0}, {0, 34}, {560, 70}, 50, kWhite, true);
    label(card, "Earned", "<size=30>COINS EARNED</size>\n<color=yellow><size=64>+120</size></color>", {0.5f, 0}, {0, 118},
          {560, 130}, 40, hex(0xC9D3E6));
    auto& bal = panel(card, "Balance", {0.5f, 0}, {0, 250}, {260, 54}, hex(0x0F1830), 27);
    panel(bal.object(), "Coin", {0, 0.5f}, {8, 0}, {40, 40}, kWhite, 0).picture = "coin";
    // The three amounts agree: 1 250 in the HUD plus the 120 earned makes 1 370.
    label(bal.object(), "Amount", "1 370", {0.5f, 0.5f}, {18, 0}, {180, 50}, 30, kYellow, true);
    // The 62 units below the discs leave room for the label: a gap of 6 and a height of 30.
    icon_button(card, "Home", "HOME", "icon_home", {0.5f, 1.0f}, {-160, -62}, 96, kYellow);
    icon_button(card, "Restart", "RETRY", "icon_restart", {0.5f, 1.0f}, {0, -62}, 96, kYellow);
    icon_button(card, "Next", "NEXT", "icon_next", {0.5f, 1.0f}, {160, -62}, 96, kGreen);
  }

  void build_level_pages() {
    auto& ui = canvas(0);
    auto& bg = rect(ui, "Back", {0.5f, 0.5f}, {0, 0}, {0, 0});
    bg.get_component<engine::UiRect>()->stretch();
    bg.add_component<engine::Image>().color = hex(0x22355C);
    label(ui, "Title", "SELECT LEVEL", {0.5f, 0}, {0, 30}, {600, 70}, 48, kWhite, true);
    label(ui, "Done", "COMPLETED <color=yellow>38%</color>", {0.5f, 0}, {0, 96}, {600, 40}, 28, hex(0xC9D3E6));
    icon_button(ui, "Back", "", "icon_back", {0, 0}, {28, 28}, 76, kWhite);
    auto& page = rect(ui, "Page", {0.5f, 0.5f}, {0, 50}, {1000, 470});
    page.add_component<engine::UiClip>();
    for (int i = 0; i < 15; ++i) {
      int level = i + 1;
      // Column and row are centred on the page: i = 0 lands at (-400, -160), i = 7 at (0, 0), i =
      // 14 at (400, 160). The outermost tiles end at 475 and 225, inside the clip's half size of
      // 500 by 235.
      Vec2 pos{float(i % 5) * 200.0f - 400.0f, float(i / 5) * 160.0f - 160.0f};
      // Levels 1 to 7 are done and get stars, 8 is the next one to play, and 9 to 15 are locked.
      bool done = level < 8, next = level == 8;
      auto& tile = panel(page, "Tile", {0.5f, 0.5f}, pos, {150, 130}, next ? kYellow : (done ? kWhite : hex(0x5A6784)), 22);
      if (done || next) {
        label(tile.object(), "Number", std::to_string(level), {0.5f, 0.5f}, {0, -10}, {150, 80}, 52, kNavy, true);
        if (done)
          for (int s = 0; s < 3; ++s)
            panel(tile.object(), "Star", {0.5f, 1.0f}, {float(s - 1) * 30.0f, -12}, {26, 26}, kYellow, 0).picture = "icon_star";
      } else {
        panel(tile.object(), "Lock", {0.5f, 0.5f}, {0, 0}, {60, 60}, hex(0xC5CCDA), 0).picture = "padlock";
        tile.object().add_component<engine::Button>().set_interactable(false);
      }
    }
  }

  // A failed GL check is recorded but does not stop the test, so the frame is still returned and
  // the screenshot still gets saved.
  Frame checked_frame() {
    Frame f = frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return f;
  }
};

TEST_F(ShowcaseTest, ParkingLevelWithTheHudDrawsInFewCalls) {
  build_level();
  build_hud();
  // Two frames are drawn and both are checked for GL errors; the pixels and the draw groups are
  // judged on the second.
  checked_frame();
  Frame f = checked_frame();
  window_->save_screenshot((shot_dir() / "level_hud.png").string());
  // Parts sharing a mesh and material draw together: far fewer calls than renderers, shadows included.
  int renderers = window_->scene_renderer()->queue().renderer_count();
  // The division is on integers: 80 renderers would give 26, so at most 25 groups pass. The draw
  // call counts only appear in the message on failure.
  EXPECT_LT(int(window_->scene_renderer()->queue().groups().size()), renderers / 3) << renderers << " renderers; scene " << window_->scene_renderer()->draw_calls() << ", ui " << window_->ui_renderer()->draw_calls();
  // The HUD's level label is white on its dark pill at the top centre.
  EXPECT_GT(f.share(kW / 2 - 100, 24, kW / 2 + 100, 72, [](Vec3 c) { return Frame::luma(c) > 0.9f; }), 0.05f);
}

// The sky sample at (1275, 130) lies right of and below the siren button, which ends at (1256,
// 100). The card sample at (350, 360) is 20 units inside the card's left edge at 330 and left of
// its texts and buttons.
TEST_F(ShowcaseTest, ResultPanelDimsTheLevelBehindIt) {
  build_level();
  build_hud();
  build_result_panel();
  Frame f = checked_frame();
  window_->save_screenshot((shot_dir() / "level_complete.png").string());
  // The backdrop darkens the sky in the corner.
  EXPECT_LT(Frame::luma(f.at(kW - 5, 130)), 0.5f);
  // The card is navy where nothing is written on it.
  EXPECT_TRUE(near_color(f.at(kW / 2 - 290, kH / 2), Vec3(kNavy), 0.05f));
}

TEST_F(ShowcaseTest, LevelPagesShowLockedTilesGreyed) {
  build_level_pages();
  Frame f = checked_frame();
  window_->save_screenshot((shot_dir() / "level_pages.png").string());
  // A locked tile is darker and greyer than an open one.
  Vec3 open = f.mean(kW / 2 - 400 + 40, kH / 2 + 50 - 160 + 40, 2);
  // The page is centred at (640, 410), so tile 15 is centred at (1040, 570). The sample at (990,
  // 525) is on the tile but clear of the padlock, which starts at (1010, 540).
  Vec3 locked = f.mean(kW / 2 + 400 - 50, kH / 2 + 50 + 160 - 45, 2);
  EXPECT_GT(Frame::luma(open), Frame::luma(locked) + 0.3f);
}

}  // namespace
