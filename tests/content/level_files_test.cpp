// The level files in assets/levels: each loads and validates, builds one spawn object
// "_pos" and one "Finish" trigger inside its bay, and tags its colliders by the game's
// rules (touching anything but the ground and bumps loses).
#include <gtest/gtest.h>

#include <set>

#include "ContentFixture.h"
#include "content/LevelFile.h"
#include "content/LevelLibrary.h"
#include "content/LevelPieces.h"
#include "content/ReferencePath.h"
#include "engine/graphics/MeshRenderer.h"
#include "physics/Collider.h"

namespace content::testing {
namespace {

std::vector<int> level_numbers() { return numbered_files(source_assets() / "levels", "Level_"); }

TEST(LevelFiles, TheFirstTenLevelsAreThere) {
  const auto numbers = level_numbers();
  for (int n = 1; n <= 10; ++n) EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
}

TEST(LevelFiles, EveryLevelFileLoadsAndValidates) {
  LevelLibrary library(source_assets() / "levels");
  for (int n : level_numbers()) {
    const auto parsed = library.load(n);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.level.number, n);
  }
}

TEST(LevelFiles, EveryLevelBuildsOneSpawnAndOneFinishInsideItsBay) {
  LevelLibrary library(source_assets() / "levels");
  for (int n : level_numbers()) {
    SCOPED_TRACE("Level_" + std::to_string(n));
    ContentEngine ce;
    engine::SceneObject* root = ce.engine.instantiate(library.load_template("Levels/Level_" + std::to_string(n)).get());
    ASSERT_NE(root, nullptr);
    std::vector<engine::SceneObject*> all;
    collect(*root, all);
    int spawns = 0, finishes = 0;
    const engine::SceneObject* finish = nullptr;
    for (auto* o : all) {
      spawns += o->name() == "_pos";
      if (o->compare_tag("Finish")) {
        ++finishes;
        finish = o;
      }
    }
    EXPECT_EQ(spawns, 1);
    ASSERT_EQ(finishes, 1);

    // The trigger is a low box at the bay's centre, smaller than the painted bay.
    const auto* path = root->get_component<ReferencePath>();
    ASSERT_NE(path, nullptr);
    const auto* box = finish->get_component<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->is_trigger);
    EXPECT_LT(box->size.x, path->bay.size.x);
    EXPECT_LT(box->size.z, path->bay.size.y);
    EXPECT_LE(box->size.y, kFinishTriggerHeight + 1e-4f);
    const engine::Vec3 at = finish->transform().position();
    EXPECT_NEAR(at.x, path->bay.center.x, 1e-3f);
    EXPECT_NEAR(at.z, path->bay.center.y, 1e-3f);
  }
}

TEST(LevelFiles, CollidersAreTaggedByTheRulesAndSolidOnesAreDrawn) {
  LevelLibrary library(source_assets() / "levels");
  for (int n : level_numbers()) {
    SCOPED_TRACE("Level_" + std::to_string(n));
    ContentEngine ce;
    engine::SceneObject* root = ce.engine.instantiate(library.load_template("Levels/Level_" + std::to_string(n)).get());
    ASSERT_NE(root, nullptr);
    std::vector<engine::SceneObject*> all;
    collect(*root, all);
    int ground = 0;
    for (auto* o : all) {
      std::vector<engine::Collider*> colliders;
      o->get_components(colliders);
      for (auto* c : colliders) {
        const std::string& tag = o->tag();
        if (c->is_trigger) {
          // Triggers only decide the level: the finish or a failure zone.
          EXPECT_TRUE(tag == "Finish" || tag == "Fail") << o->name() << " is a trigger tagged " << tag;
        } else {
          // Solid things are harmless ("hurdle") or lose on touch (untagged), and always drawn.
          EXPECT_TRUE(tag == "hurdle" || tag == "Untagged") << o->name() << " tagged " << tag;
          EXPECT_NE(o->get_component<engine::MeshRenderer>(), nullptr) << o->name() << " has an undrawn collider";
        }
      }
      if (o->name() == "Ground") {
        ++ground;
        EXPECT_EQ(o->tag(), "hurdle");
      }
      if (o->name().rfind("FailZone_", 0) == 0) {
        EXPECT_EQ(o->tag(), "Fail");
      }
    }
    EXPECT_EQ(ground, 1);
  }
}

TEST(LevelFiles, ALevelWrittenOutReadsBackTheSame) {
  // The level generator writes levels with level_to_json; nothing may be lost on the way.
  LevelLibrary library(source_assets() / "levels");
  for (int n : level_numbers()) {
    const auto first = library.load(n);
    ASSERT_TRUE(first.ok()) << first.error;
    const auto again = parse_level(nlohmann::json::parse(level_to_json(first.level).dump()), "again", n);
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(level_to_json(again.level).dump(), level_to_json(first.level).dump()) << "Level_" << n;
    EXPECT_EQ(validate_level(first.level, "generated"), "");
  }
}

TEST(LevelFiles, TheLessonsComeInOrder) {
  // Reversing is first needed in level 4, failure zones appear in 5, bumps in 6, parked cars in 7.
  LevelLibrary library(source_assets() / "levels");
  auto has = [&](int n, PieceKind kind) {
    const auto parsed = library.load(n);
    return std::any_of(parsed.level.pieces.begin(), parsed.level.pieces.end(),
                       [&](const LevelPiece& p) { return p.kind == kind; });
  };
  auto reverses = [&](int n) {
    const auto parsed = library.load(n);
    return std::any_of(parsed.level.path.begin(), parsed.level.path.end(),
                       [](const PathSegment& s) { return s.direction == PathDirection::Reverse; });
  };
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FALSE(reverses(n)) << n;
    EXPECT_FALSE(has(n, PieceKind::FailZone)) << n;
  }
  EXPECT_TRUE(reverses(4));
  EXPECT_TRUE(has(5, PieceKind::FailZone));
  EXPECT_TRUE(has(6, PieceKind::Bump));
  EXPECT_TRUE(has(7, PieceKind::ParkedCar));
  EXPECT_TRUE(reverses(10));
  EXPECT_TRUE(has(10, PieceKind::ParkedCar));
}

}  // namespace
}  // namespace content::testing
