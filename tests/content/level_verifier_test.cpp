// The level verifier: the autopilot wins the first ten levels under the real physics
// in the real gameplay scene, with the stars it earns; a level it cannot win gets one
// line saying why; no edge of any lot leaves a level playing.
#include <gtest/gtest.h>

#include <sstream>

#include "ContentFixture.h"
#include "app/LevelVerifier.h"
#include "content/GeneratedTextures.h"

namespace content::testing {
namespace {

using nlohmann::json;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(LevelVerifier, TheAutopilotWinsTheFirstTenLevelsInEveryCar) {
  for (int car = 0; car < 15; ++car) {
    std::ostringstream out;
    app::VerifyOptions options;
    options.out = &out;
    options.car = car;
    EXPECT_EQ(app::verify_levels(1, 10, options), 0) << "car" << car + 1 << ":\n" << out.str();
    const auto lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 12u) << out.str();
    EXPECT_EQ(lines.back(), "10 passed, 0 failed") << "car" << car + 1;
    // Three stars are within reach everywhere: the autopilot parks well enough for two at least.
    for (int level = 1; level <= 10; ++level) {
      const std::string& line = lines[static_cast<size_t>(level - 1)];
      EXPECT_EQ(line.rfind("Level " + std::to_string(level) + ": ", 0), 0u) << line;
      EXPECT_EQ(line.find(": 1 star "), std::string::npos) << "car" << car + 1 << ": " << line;
    }
    EXPECT_EQ(lines[10].rfind("stars: 3 on ", 0), 0u) << lines[10];
  }
}

// A straight run north to a bay 20 m ahead, with `pieces` in the way.
json straight_level(int n, json pieces, float bay_z = 20.0f) {
  return {{"level", n},
          {"ground", {{"center", {0, bay_z / 2}}, {"size", {30, bay_z + 30}}}},
          {"spawn", {{"position", {0, 0}}, {"heading", 0}}},
          {"bay", {{"center", {0, bay_z}}, {"heading", 0}}},
          {"pieces", std::move(pieces)},
          {"path", {{{"direction", "forward"}, {"points", {{0, 0}, {0, bay_z}}}}}}};
}

TEST(LevelVerifier, EachLevelItCannotWinGetsOneLineSayingWhy) {
  TempAssets assets;
  assets.copy_cars();
  assets.write_level(1, straight_level(1, {{{"kind", "cone"}, {"center", {0, 8}}}}));
  assets.write_level(2, straight_level(2, {{{"kind", "fail_zone"}, {"center", {0, 8}}, {"size", {4, 2}}}}));
  assets.write_level(3, straight_level(3, json::array(), 300.0f));  // too far for the time limit
  assets.write_level(4, straight_level(4, json::array()));
  // Level 5 has no file.
  std::ostringstream out;
  app::VerifyOptions options;
  options.out = &out;
  options.time_limit = 12.0;
  options.workers = 2;
  EXPECT_EQ(app::verify_levels(1, 5, options), 1);
  const auto lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 7u) << out.str();
  EXPECT_EQ(lines[0].rfind("Level 1: failed: hit Cone_1 at ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Level 2: failed: entered FailZone_1 at ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("Level 3: failed: timed out at 12.0 s", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("Level 4: 3 stars in ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind("Level 5: failed: ", 0), 0u) << lines[4];
  EXPECT_NE(lines[4].find("Level_5.json: cannot be read"), std::string::npos) << lines[4];
  EXPECT_EQ(lines[5], "stars: 3 on 1, 2 on 0, 1 on 0");
  EXPECT_EQ(lines[6], "1 passed, 4 failed");
}

TEST(LevelVerifier, DrivingOutOverAnyEdgeOfEveryLotEndsTheLevel) {
  // The authored levels and every seventh generated one (all 500: marvane --verify-levels
  // 1-500 --verify-edges): an open edge must lose as a touch does.
  struct Range {
    int first, last, step;
    const char* summary;
  };
  for (const Range r : {Range{1, 10, 1, "10 passed, 0 failed"}, Range{11, 500, 7, "70 passed, 0 failed"}}) {
    std::ostringstream out;
    app::VerifyOptions options;
    options.out = &out;
    options.lot_edges = true;
    options.step = r.step;
    EXPECT_EQ(app::verify_levels(r.first, r.last, options), 0) << out.str();
    EXPECT_EQ(lines_of(out.str()), std::vector<std::string>{r.summary});
  }
}

// The workers draw nothing; the process that asked keeps its pictures (a test that follows draws the car).
TEST(LevelVerifier, TheCallerKeepsItsPictures) {
  std::ostringstream out;
  app::VerifyOptions options;
  options.out = &out;
  options.workers = 1;
  EXPECT_EQ(app::verify_levels(1, 1, options), 0) << out.str();
  EXPECT_TRUE(content::pictures_wanted());
  EXPECT_NE(content::asphalt_texture(), nullptr);
}

TEST(LevelVerifier, AnEmptyRangeIsRefused) {
  std::ostringstream out;
  app::VerifyOptions options;
  options.out = &out;
  EXPECT_EQ(app::verify_levels(5, 4, options), 2);
  EXPECT_EQ(app::verify_levels(0, 3, options), 2);
}

}  // namespace
}  // namespace content::testing
