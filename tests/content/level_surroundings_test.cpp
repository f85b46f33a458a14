// The world round the lot: one level of each theme builds its surroundings and sky, nothing of
// it collides, nothing of it stands on the lot, and the same level builds the same place again.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "content/LevelGenerator.h"
#include "content/LevelLibrary.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "physics/Collider.h"

namespace content::testing {
namespace {

struct ThemeCase {
  int level;
  Theme theme;
  const char* must_have;  // a prop only this theme has
};

// Empty fixture: each case creates its own engine in the test body, so the cases share no state.
class Surroundings : public ::testing::TestWithParam<ThemeCase> {};

TEST_P(Surroundings, StandOffTheLotWithoutCollidersAndRepeat) {
  const ThemeCase& t = GetParam();
  LevelDefinition def;
  // Levels 1 to 10 are read from their files and later ones generated, so of the cases below only
  // level 1 takes the file branch.
  if (t.level <= 10) {
    const auto parsed = LevelLibrary(source_assets() / "levels").load(t.level);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    def = parsed.level;
  } else {
    def = generate_level(t.level).level;
  }
  // Stops here if the level has another theme, since the night and prop checks below would then
  // judge it by the wrong case.
  ASSERT_EQ(def.theme, t.theme);
  // The ground is a 2D rectangle whose y is world z: centre (0, 10) and size (30, 50) give x from
  // -15 to 15 and z from -15 to 35.
  const engine::Vec2 lo = def.ground_center - def.ground_size * 0.5f;
  const engine::Vec2 hi = def.ground_center + def.ground_size * 0.5f;

  ContentEngine ce;
  engine::SceneObject* level = ce.engine.instantiate("Levels/Level_" + std::to_string(t.level));
  ASSERT_NE(level, nullptr);
  auto* sky = level->get_component<engine::SkySettings>();
  ASSERT_NE(sky, nullptr);
  // Checked both ways: level 350 must have a night sky and the other four must not.
  EXPECT_EQ(sky->night, t.theme == Theme::NightLot);
  engine::SceneObject* place = level->find_child("Surroundings");
  ASSERT_NE(place, nullptr);
  std::vector<engine::SceneObject*> all;
  collect(*place, all);
  EXPECT_TRUE(place->find_child(t.must_have)) << t.must_have;
  for (engine::SceneObject* o : all) {
    EXPECT_EQ(o->get_component<engine::Collider>(), nullptr) << o->name() << " collides";
    auto* r = o->get_component<engine::MeshRenderer>();
    if (!r) continue;
    // Above the ground, nothing stands within the lot's rectangle.
    for (const auto& v : r->mesh->geometry().vertices) {
      // Flat geometry up to 1 cm high may run under the lot.
      if (v.position.y <= 0.01f) continue;
      // Vertices are compared as stored, with no object transform applied, so meshes must be built
      // in level coordinates. The 1 cm inset lets geometry touch the lot's edge.
      const bool inside = v.position.x > lo.x + 0.01f && v.position.x < hi.x - 0.01f && v.position.z > lo.y + 0.01f &&
                          v.position.z < hi.y - 0.01f;
      ASSERT_FALSE(inside) << o->name() << " stands on the lot at " << v.position.x << ", " << v.position.z;
    }
  }
  // The same level builds the same place.
  engine::SceneObject* again = ce.engine.instantiate("Levels/Level_" + std::to_string(t.level));
  std::vector<engine::SceneObject*> twice;
  collect(*again->find_child("Surroundings"), twice);
  // Must hold before the loop, which pairs objects by index and would otherwise read past the end
  // of the shorter list.
  ASSERT_EQ(twice.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    auto* a = all[i]->get_component<engine::MeshRenderer>();
    auto* b = twice[i]->get_component<engine::MeshRenderer>();
    if (a && b) {
      EXPECT_EQ(a->mesh->key(), b->mesh->key()) << all[i]->name();
    }
  }
}

// The lambda names cases by level, such as Level150. GoogleTest needs these names unique, so a
// level can appear only once.
INSTANTIATE_TEST_SUITE_P(EveryTheme, Surroundings,
                         ::testing::Values(ThemeCase{1, Theme::Lot, "Trees"}, ThemeCase{150, Theme::Street, "Buildings"},
                                           ThemeCase{250, Theme::Harbour, "Water"},
                                           ThemeCase{350, Theme::NightLot, "Buildings"},
                                           ThemeCase{450, Theme::Depot, "Fence"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace content::testing
