// Whatever a player can buy, every level can still be won: the verifier drives the
// selected car of a player's store, wearing that store's customisations, and the
// extremes of every slider win the levels in the car sitting lowest (car6), the car
// carrying its weight highest (car13) and the default car.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/LevelVerifier.h"
#include "content/AssetsDir.h"
#include "content/CarFile.h"
#include "content/CustomsFile.h"
#include "content/LevelLibrary.h"
#include "content/LevelPieces.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/customs/CustomsKeys.h"
#include "game/state/SaveData.h"

namespace game {
namespace {

// The levels 1..n that exist, n at most 50.
int levels_to_prove() {
  content::LevelLibrary levels(content::assets_dir() / "levels");
  int n = 0;
  while (n < 50 && levels.load(n + 1).ok()) ++n;
  return n;
}

TEST(CustomsHandling, TheExtremesOfEverySliderWinEveryLevelInTheLowestHighestAndDefaultCars) {
  const auto parsed = content::read_customs_file(content::customs_file(content::assets_dir()));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const CustomsSettings& s = parsed.settings;
  const int last = levels_to_prove();
  ASSERT_GE(last, 10);

  struct Extremes {
    const char* name;
    float front, rear, height;
  };
  const Extremes corners[] = {
      {"everything at its lowest", s.front_camber.min, s.rear_camber.min, s.ride_height.min},
      {"everything at its highest", s.front_camber.max, s.rear_camber.max, s.ride_height.max},
      {"front low, rear high, body high", s.front_camber.min, s.rear_camber.max, s.ride_height.max},
      {"front high, rear low, body low", s.front_camber.max, s.rear_camber.min, s.ride_height.min},
  };
  for (int car : {0, 5, 12}) {
    for (const auto& x : corners) {
      SCOPED_TRACE("car" + std::to_string(car + 1) + ", " + x.name);
      auto player = engine::KeyValueStore::in_memory();
      player->set_int(default_vehicle_key, car);
      player->set_int(customs_key(car, kFrontCamber), static_cast<int>(x.front));
      player->set_int(customs_key(car, kRearCamber), static_cast<int>(x.rear));
      player->set_float(customs_key(car, kDropLevel), x.height);
      player->set_int(customs_key(car, kSpoiler), s.spoiler_variants() - 1);
      player->set_int(customs_key(car, kRim), s.rim_variants() - 1);
      player->set_int(customs_key(car, kSensor), 1);
      std::ostringstream out;
      app::VerifyOptions options;
      options.out = &out;
      options.workers = 3;
      options.player_store = player.get();
      EXPECT_EQ(app::verify_levels(1, last, options), 0) << out.str();
      const std::string text = out.str();
      const std::string summary = std::to_string(last) + " passed, 0 failed\n";
      EXPECT_TRUE(text.size() >= summary.size() && text.compare(text.size() - summary.size(), summary.size(), summary) == 0)
          << text;
    }
  }
}

TEST(CustomsHandling, AtTheRideHeightsEndsEveryBodyClearsTheFinishTriggerAndMeetsTheKerbs) {
  const auto parsed = content::read_customs_file(content::customs_file(content::assets_dir()));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const SliderRange& height = parsed.settings.ride_height;
  // The body moves with the joint's anchor from where a car never customised carries it.
  const float lowest = content::kMinGroundClearance + (height.min - kDefaultDropLevel);
  const float highest = content::kMaxGroundClearance + (height.max - kDefaultDropLevel);
  // Only the finish probe may reach the bay's trigger, with room for the body's dip when braking.
  EXPECT_GE(lowest, content::kFinishTriggerHeight + 0.02f);
  EXPECT_LT(highest, content::default_piece_height(content::PieceKind::Kerb) - 0.02f);
}

TEST(CustomsHandling, TheVerifierDressesThePlayersSelectedCarFromThePlayersStore) {
  auto player = engine::KeyValueStore::in_memory();
  player->set_int(default_vehicle_key, 4);
  player->set_float(customs_key(4, kDropLevel), -0.2f);  // below the slider: clamped, and said so
  app::VerifyOptions options;
  options.player_store = player.get();
  engine::LogCapture log;
  const app::LevelResult r = app::run_level(1, options);
  EXPECT_TRUE(r.passed) << r.reason;
  EXPECT_TRUE(log.contains("\"Vehicle4dropLevel\" holds -0.2")) << log.all();
}

}  // namespace
}  // namespace game
