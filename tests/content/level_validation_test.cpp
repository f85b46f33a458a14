// A broken level file is refused: the template loads as null and one log line names
// the file and the field, so the game can go back to the menu and the author can fix it.
#include <gtest/gtest.h>

#include <functional>

#include "ContentFixture.h"
#include "content/LevelLibrary.h"
#include "engine/Log.h"

namespace content::testing {
namespace {

using nlohmann::json;

// A small valid level: a straight run into a bay ahead.
json valid_level(int n = 1) {
  // The number goes in through a JSON Patch, which returns a changed copy of the parsed text, so
  // one text serves Level_1, Level_3 and Level_7. The parts agree with one another: the ground
  // covers x from -10 to 10 and z from -10 to 30, and the path runs from the spawn at (0, 0) to
  // the bay centre at (0, 20). Moving one of them means moving the others, or the cases below meet
  // a second fault.
  return json::parse(R"({
    "level": 1,
    "ground": {"center": [0, 10], "size": [20, 40]},
    "spawn": {"position": [0, 0], "heading": 0},
    "bay": {"center": [0, 20], "heading": 0, "size": [3.2, 6], "trigger": [0.8, 0.5]},
    "pieces": [{"kind": "cone", "center": [3, 10]},
               {"kind": "wall", "center": [0, 25], "heading": 90, "size": [0.3, 8]}],
    "path": [{"direction": "forward", "points": [[0, 0], [0, 20]]}]
  })")
      .patch(json::array({{{"op", "replace"}, {"path", "/level"}, {"value", n}}}));
}

// One row of the table below. `what` becomes the end of the test's name, so it has to be unique
// and made of letters, digits and underscores. `damage` edits a fresh valid level in place.
struct BrokenLevel {
  const char* what;
  std::function<void(json&)> damage;
  const char* field;    // the field named in the message
  const char* problem;  // part of the problem's text
};

class BrokenLevelTest : public ::testing::TestWithParam<BrokenLevel> {};

TEST_P(BrokenLevelTest, IsRefusedWithALogLineNamingTheFileAndTheField) {
  const auto& k = GetParam();
  TempAssets assets;
  json j = valid_level();
  k.damage(j);
  // The file is Level_1.json whatever the damage did to the "level" field. That is how the case
  // that sets it to 2 gets a number that disagrees with its file name.
  assets.write_level(1, j);
  // The capture has to exist before the load, whose log line it is to hold.
  engine::LogCapture log;
  LevelLibrary library(assets.dir() / "levels");
  EXPECT_EQ(library.load_template("Levels/Level_1"), nullptr);
  // The quotes and the colon close the field name on both sides: an expected 'bay' is not met by a
  // message about 'bay.size[0]'.
  const std::string expected = assets.level_file(1).string() + ": field '" + k.field + "': ";
  EXPECT_TRUE(log.contains(expected)) << log.all();
  EXPECT_TRUE(log.contains(k.problem)) << log.all();
}

// List positions in the field names count from 0, so pieces[0] is the cone and pieces[1] the wall
// of the valid level.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevelTest,
    ::testing::Values(
        // A required block left out.
        BrokenLevel{"no_bay", [](json& j) { j.erase("bay"); }, "bay", "missing"},
        BrokenLevel{"no_spawn_heading", [](json& j) { j["spawn"].erase("heading"); }, "spawn.heading", "missing"},
        // Wrong types and impossible numbers.
        BrokenLevel{"negative_bay_size", [](json& j) { j["bay"]["size"] = {-3.2, 6}; }, "bay.size[0]", "outside"},
        BrokenLevel{"text_for_number", [](json& j) { j["spawn"]["heading"] = "north"; }, "spawn.heading",
                    "expected a number"},
        BrokenLevel{"nan_text", [](json& j) { j["pieces"][0]["center"] = {"NaN", 2}; }, "pieces[0].center[0]",
                    "expected a number"},
        BrokenLevel{"level_not_matching_file", [](json& j) { j["level"] = 2; }, "level", "does not match"},
        // Pieces.
        BrokenLevel{"unknown_kind", [](json& j) { j["pieces"][0]["kind"] = "tree"; }, "pieces[0].kind",
                    "unknown kind"},
        BrokenLevel{"wall_without_size", [](json& j) { j["pieces"][1].erase("size"); }, "pieces[1].size", "missing"},
        BrokenLevel{"name_used_twice",
                    [](json& j) {
                      // Two pieces share the name and the second is the one blamed, because the
                      // first had taken it by then.
                      j["pieces"][0]["name"] = "Twin";
                      j["pieces"][1]["name"] = "Twin";
                    },
                    "pieces[1].name", "already used"},
        BrokenLevel{"piece_named_pos", [](json& j) { j["pieces"][0]["name"] = "_pos"; }, "pieces[0].name",
                    "already used"},
        BrokenLevel{"bad_fail_style",
                    [](json& j) {
                      // The valid level has two pieces, so the one added here is pieces[2]. It has
                      // a kind, a centre and a size, which leaves the style as the value to be
                      // refused.
                      j["pieces"].push_back({{"kind", "fail_zone"}, {"center", {5, 5}}, {"size", {2, 2}}, {"style", "lava"}});
                    },
                    "pieces[2].style", "hatched"},
        // The bay and the spawn.
        BrokenLevel{"trigger_as_big_as_bay", [](json& j) { j["bay"]["trigger"] = {3.2, 1}; }, "bay.trigger",
                    "smaller than the painted bay"},
        BrokenLevel{"spawn_off_the_ground", [](json& j) { j["spawn"]["position"] = {50, 0}; }, "spawn.position",
                    "off the ground"},
        // The reference path.
        BrokenLevel{"no_path", [](json& j) { j["path"] = json::array(); }, "path", "at least one segment"},
        BrokenLevel{"sideways", [](json& j) { j["path"][0]["direction"] = "sideways"; }, "path[0].direction",
                    "forward"},
        BrokenLevel{"one_point", [](json& j) { j["path"][0]["points"] = {{0, 0}}; }, "path[0].points",
                    "at least two points"},
        BrokenLevel{"path_misses_the_bay", [](json& j) { j["path"][0]["points"][1] = {0, 18}; },
                    "path[0].points[1]", "bay centre"},
        BrokenLevel{"path_away_from_spawn", [](json& j) { j["path"][0]["points"][0] = {4, 0}; },
                    "path[0].points[0]", "spawn"},
        BrokenLevel{"sharp_corner",
                    [](json& j) {
                      // The spawn moves along with the path's first point; otherwise the rule
                      // tested by path_away_from_spawn would be broken too.
                      j["spawn"]["position"] = {-10, 10};
                      // The path runs along +x and turns by 90 degrees towards +z at (0, 10),
                      // which is points[2]. The point before it is 2 m away, too little room for a
                      // 5 m radius.
                      j["path"][0]["points"] = {{-10, 10}, {-2, 10}, {0, 10}, {0, 20}};
                    },
                    "path[0].points[2]", "bends tighter than a 5 m radius"},
        BrokenLevel{"segments_not_joined",
                    [](json& j) {
                      // The first segment overshoots the bay to z = 24 and the second starts at z
                      // = 23, a gap of 1 m. The second still ends at the bay centre (0, 20), so
                      // the rule on the path's end is kept and the join is what fails.
                      j["path"][0]["points"] = {{0, 0}, {0, 24}};
                      j["path"].push_back({{"direction", "reverse"}, {"points", {{0, 23}, {0, 20}}}});
                    },
                    "path[1].points[0]", "must start where the segment before ends"}),
    [](const auto& info) { return std::string(info.param.what); });

// These three files fail before any field can be looked at, so the message has the file's path and
// no field. Level_1 is not written at all.
TEST(LevelLoading, AMissingOrUnreadableFileIsRefusedNamingTheFile) {
  TempAssets assets;
  write_text(assets.level_file(2), "{ this is not json");
  // JSON has no infinity: an overflowing number makes the whole file unreadable.
  std::string text = valid_level(3).dump();
  // dump() writes no spaces, so the text searched for is exactly 11 characters long. Keys come out
  // sorted, which makes the bay's heading the first match; the wall's 90 does not match.
  text.replace(text.find("\"heading\":0"), 11, "\"heading\":1e999");
  write_text(assets.level_file(3), text);
  LevelLibrary library(assets.dir() / "levels");
  engine::LogCapture log;
  EXPECT_EQ(library.load_template("Levels/Level_1"), nullptr);
  EXPECT_TRUE(log.contains(assets.level_file(1).string() + ": cannot be read")) << log.all();
  EXPECT_EQ(library.load_template("Levels/Level_2"), nullptr);
  EXPECT_TRUE(log.contains(assets.level_file(2).string() + ": not valid JSON")) << log.all();
  EXPECT_EQ(library.load_template("Levels/Level_3"), nullptr);
  EXPECT_TRUE(log.contains(assets.level_file(3).string() + ": not valid JSON")) << log.all();
}

// The broken cases rest on this test: a refusal there can be put down to the damage only while the
// undamaged level loads.
TEST(LevelLoading, TheValidFixtureLoads) {
  TempAssets assets;
  assets.write_level(1, valid_level());
  LevelLibrary library(assets.dir() / "levels");
  const auto parsed = library.load(1);
  // A failed parse has to stop the test here, since the lines below index into the pieces.
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // Names left out are made from the kind, counting per kind.
  EXPECT_EQ(parsed.level.pieces[0].name, "Cone_1");
  EXPECT_EQ(parsed.level.pieces[1].name, "Wall_1");
  EXPECT_NE(library.load_template("Levels/Level_1"), nullptr);
}

TEST(LevelLoading, HeadingsTurnFromForwardTowardsTheRight) {
  // Heading 0 looks along +z, 90 along +x: the spawn, the bay and the pieces agree.
  TempAssets assets;
  json j = valid_level(1);
  j["spawn"]["heading"] = 90;
  j["bay"]["heading"] = 90;
  j["pieces"][1]["heading"] = 90;
  // The path still runs along +z although the spawn now faces +x. The directions of the built
  // objects are what is compared here.
  j["path"][0]["points"] = {{0, 0}, {0, 20}};
  assets.write_level(1, j);
  ContentEngine ce;
  engine::SceneObject* root = ce.engine.instantiate("Levels/Level_1");
  ASSERT_NE(root, nullptr);
  // "_pos" is the object that carries the spawn's heading, a name that a piece may not take.
  for (const char* name : {"_pos", "Bay", "Wall_1"}) {
    const engine::Vec3 f = root->find_descendant(name)->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f) << name;
    EXPECT_NEAR(f.z, 0.0f, 1e-4f) << name;
  }
}

TEST(LevelLoading, TheEnginesLoaderFindsLevelsInTheAssetsDirectoryOfTheEnvironment) {
  TempAssets assets;
  assets.write_level(7, valid_level(7));
  ContentEngine ce;
  EXPECT_NE(ce.engine.templates().load("Levels/Level_7"), nullptr);
  // The capture starts after Level_7 has loaded, so the line found below comes from the request
  // for Level_8.
  engine::LogCapture log;
  EXPECT_EQ(ce.engine.templates().load("Levels/Level_8"), nullptr);
  EXPECT_TRUE(log.contains("Level_8.json: cannot be read")) << log.all();
}

TEST(LevelLoading, TemplatePathsNameALevelNumber) {
  struct Case {
    const char* path;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"Levels/Level_12", 12},  // the game's form
      {"Levels/Level_500", 500},
      {"Levels/Level_0", std::nullopt},    // levels count from 1
      {"Levels/Level_012", std::nullopt},  // no leading zeros: one file per level
      {"Levels/Level_", std::nullopt},
      {"Levels/Level_3x", std::nullopt},
      {"Levels/level_3", std::nullopt},
      {"Cars/car1", std::nullopt},
  };
  // The number is read from the path's text alone: no library is made and no file has to exist.
  for (const auto& c : cases) EXPECT_EQ(LevelLibrary::level_number(c.path), c.number) << c.path;
}

}  // namespace
}  // namespace content::testing
