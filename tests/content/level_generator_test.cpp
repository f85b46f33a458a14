// The generated levels 11..500: the same layout from the same number on every run and
// machine, every one valid, safe along its path, with one spawn and one finish that only
// the end of the path reaches, on a curve that rises steadily; numbers outside 1..500
// are refused by name. Whether the autopilot wins them is level_verifier_test.cpp's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "content/CarLibrary.h"
#include "content/LevelFile.h"
#include "content/LevelGenerator.h"
#include "content/LevelGeometry.h"
#include "content/LevelLibrary.h"
#include "content/ReferencePath.h"
#include "engine/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "physics/Collider.h"

namespace content::testing {
namespace {

// FNV-1a over the level's file text: any change to a layout changes it.
uint64_t content_hash(const LevelDefinition& level) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : level_to_json(level).dump()) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(LevelGenerator, PinnedLayoutsNeverChange) {
  // Coordinates are kept to the millimetre, so the last bit of a sine on another machine
  // cannot move them. A deliberate change of the generator updates these.
  struct Pin {
    int level;
    uint64_t hash;
  };
  const Pin pins[] = {
      {11, 0x5c0f744258b4c39aull},   // the first generated level
      {100, 0x7a8158b1232cc3f4ull},  // the end of the first theme
      {250, 0x9f8f9e90a0c64f3dull},  // half way
      {350, 0xe08a2e1ed79317c8ull},  // a night lot, with its lamp posts
      {500, 0x7e34ccefc44345f0ull},  // the last level
  };
  for (const auto& p : pins) {
    SCOPED_TRACE("level " + std::to_string(p.level));
    const auto first = generate_level(p.level), again = generate_level(p.level);
    EXPECT_EQ(level_to_json(first.level), level_to_json(again.level));
    EXPECT_EQ(content_hash(first.level), p.hash) << std::hex << "0x" << content_hash(first.level);
  }
}

TEST(LevelGenerator, EveryLevelIsValidSafeAndEndsInItsBayAlone) {
  ContentEngine ce;
  for (int n = kHandMadeLevels + 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const GeneratedLevel g = generate_level(n);
    ASSERT_TRUE(g.ok);
    const LevelDefinition& L = g.level;
    // Read back as a file, every field checked.
    EXPECT_EQ(parse_level(nlohmann::json::parse(level_to_json(L).dump()), "level", n).error, "");
    // Nothing that counts comes nearer the largest car's swept path than the margin.
    const SweptPath swept(L.path);
    const auto nearest = nearest_piece(L, swept);
    ASSERT_TRUE(nearest);
    EXPECT_GE(nearest->clearance, kSafetyMargin) << L.pieces[nearest->index].name;
    // Built: one spawn and one finish, and the finish under the path's end and nowhere else on it.
    engine::SceneObject* root = ce.engine.instantiate("Levels/Level_" + std::to_string(n));
    ASSERT_NE(root, nullptr);
    std::vector<engine::SceneObject*> all;
    collect(*root, all);
    int spawns = 0;
    engine::SceneObject* finish = nullptr;
    for (auto* o : all) {
      spawns += o->name() == "_pos";
      if (o->compare_tag("Finish")) {
        EXPECT_EQ(finish, nullptr) << "a second finish";
        finish = o;
      }
    }
    EXPECT_EQ(spawns, 1);
    ASSERT_NE(finish, nullptr);
    const GroundBox trigger{L.bay.center, L.bay.trigger_size * 0.5f, L.bay.heading};
    const engine::Vec3 at = finish->transform().position();
    EXPECT_LT(glm::length(engine::Vec2(at.x, at.z) - L.path.back().points.back()), 0.01f);
    for (size_t s = 0; s < L.path.size(); ++s)
      for (size_t i = 0; i < L.path[s].points.size(); ++i) {
        const bool near_end = s + 1 == L.path.size() && glm::length(L.path[s].points[i] - L.bay.center) < 2.5f;
        if (!near_end) {
          EXPECT_GT(box_distance(trigger, {L.path[s].points[i], engine::Vec2(0.01f), 0.0f}), 0.0f);
        }
      }
    root->destroy();
    ce.engine.frame(1.0f / 60.0f);
  }
}

TEST(LevelGenerator, TheCurveRisesSteadilyAndStartsGentle) {
  LevelCurve before = level_curve(kHandMadeLevels + 1);
  for (int n = kHandMadeLevels + 2; n <= kLevelCount; ++n) {
    const LevelCurve c = level_curve(n);
    EXPECT_LE(c.clearance, before.clearance);
    EXPECT_LE(c.bay_clearance, before.bay_clearance);
    EXPECT_LE(c.radius, before.radius);
    EXPECT_GE(c.turns, before.turns);
    EXPECT_GE(c.reverse_share, before.reverse_share);
    EXPECT_NE(level_plan(n).family, level_plan(n - 1).family) << "levels " << n - 1 << " and " << n << " look alike";
    before = c;
  }
  for (int n = kHandMadeLevels + 1; n <= kHandMadeLevels + 20; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const auto g = generate_level(n);
    EXPECT_GE(g.curve.clearance, 1.5f);
    EXPECT_EQ(g.reverse_length, 0.0f);
    EXPECT_LE(g.quarter_turns, 4);
  }
  EXPECT_LE(level_curve(kLevelCount).clearance, 0.5f * level_curve(kHandMadeLevels + 1).clearance);
}

TEST(LevelGenerator, ReversingAndTurnsRiseRangeByRange) {
  // Per range of 50 levels (11-50 first), as docs/levels.md shows them: the share of levels
  // that reverse holds the curve's share to within two levels and never falls, and neither
  // does the median number of quarter turns.
  float last_share = -1.0f;
  int last_turns = 0;
  for (int first = kHandMadeLevels + 1; first <= kLevelCount; first = first / 50 * 50 + 51) {
    const int last = std::min(kLevelCount, first / 50 * 50 + 50);
    SCOPED_TRACE("levels " + std::to_string(first) + "-" + std::to_string(last));
    int reversing = 0;
    float owed = 0.0f;
    std::vector<int> turns;
    for (int n = first; n <= last; ++n) {
      const GeneratedLevel g = generate_level(n);
      EXPECT_EQ(g.reversing, g.reverse_length > 0.0f) << "level " << n << " reverses other than planned";
      reversing += g.reversing;
      owed += level_curve(n).reverse_share;
      turns.push_back(g.quarter_turns);
    }
    EXPECT_NEAR(static_cast<float>(reversing), owed, 2.0f);
    const float share = static_cast<float>(reversing) / static_cast<float>(last - first + 1);
    EXPECT_GT(share, last_share);
    std::sort(turns.begin(), turns.end());
    EXPECT_GE(turns[turns.size() / 2], last_turns);
    last_share = share;
    last_turns = turns[turns.size() / 2];
  }
}

TEST(LevelGenerator, NightLotsAreLitByLampPostsAtTheirEdgeThatLoseOnTouch) {
  ContentEngine ce;
  for (int n : {250, 301, 350, 400, 401}) {
    SCOPED_TRACE("level " + std::to_string(n));
    const GeneratedLevel g = generate_level(n);
    const bool night = g.level.theme == Theme::NightLot;
    int lamps = 0;
    for (const auto& p : g.level.pieces) {
      if (p.kind != PieceKind::LampPost) continue;
      ++lamps;
      // Within a couple of metres of the lot's edge, never out in the lanes.
      const engine::Vec2 from_edge = g.level.ground_size * 0.5f - glm::abs(p.center - g.level.ground_center);
      EXPECT_LT(std::min(from_edge.x, from_edge.y), 1.5f) << p.name;
    }
    EXPECT_EQ(lamps >= 8, night) << lamps << " lamp posts";
    if (!night) continue;
    // Built as the rules want a solid obstacle: untagged, so touching it loses, and drawn.
    engine::SceneObject* root = ce.engine.instantiate("Levels/Level_" + std::to_string(n));
    ASSERT_NE(root, nullptr);
    engine::SceneObject* lamp = root->find_descendant("LampPost_1");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->tag(), "Untagged");
    EXPECT_NE(lamp->get_component<engine::Collider>(), nullptr);
    EXPECT_NE(lamp->get_component<engine::MeshRenderer>(), nullptr);
    root->destroy();
    ce.engine.frame(1.0f / 60.0f);
  }
}

TEST(LevelGenerator, EveryCarFitsTheEnvelopeTheLayoutsKeepClearOf) {
  CarLibrary library(source_assets() / "cars");
  for (int n = 1; n <= 15; ++n) {
    const auto d = library.load(n).car.definition;
    EXPECT_LE(d.body_length, kEnvelopeLength) << "car" << n;
    EXPECT_LE(d.body_width, kEnvelopeWidth) << "car" << n;
    EXPECT_LE(d.wheelbase * 0.5f, kEnvelopeHalfWheelbase) << "car" << n;
  }
}

TEST(LevelLibrary, ANumberOutsideOneToFiveHundredIsRefusedByName) {
  const LevelLibrary library(source_assets() / "levels");
  for (int n : {0, -3, 501, 100000}) {
    const auto parsed = library.load(n);
    EXPECT_FALSE(parsed.ok()) << n;
    EXPECT_NE(parsed.error.find("there is no level " + std::to_string(n)), std::string::npos) << parsed.error;
  }
  EXPECT_EQ(library.load_template("Levels/Level_501"), nullptr);
  EXPECT_TRUE(library.load(500).ok());
  EXPECT_TRUE(library.load(11).ok());
}

}  // namespace
}  // namespace content::testing
