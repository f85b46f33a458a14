// What a loss names: each kind of piece, touched under the real physics in the real
// gameplay scene, is named with the car's part that touched it, as the lost panel and
// the run summary tell it.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "app/LevelVerifier.h"
#include "game/play/LossCause.h"

namespace content::testing {
namespace {

using nlohmann::json;

// A straight run to a bay 20 m ahead (or 20 m behind, backing into it) with one piece
// on the way, 8 m from the start.
json level_with(const json& piece, bool reverse) {
  const float bay_z = reverse ? -20.0f : 20.0f;
  json p = piece;
  p["center"] = {0, reverse ? -8 : 8};
  return {{"level", 1},
          {"ground", {{"center", {0, bay_z / 2}}, {"size", {30, 50}}}},
          {"spawn", {{"position", {0, 0}}, {"heading", 0}}},
          {"bay", {{"center", {0, bay_z}}, {"heading", 0}}},
          {"pieces", json::array({p})},
          {"path", {{{"direction", reverse ? "reverse" : "forward"}, {"points", {{0, 0}, {0, bay_z}}}}}}};
}

TEST(LossCause, EachKindOfPieceIsNamedWithThePartOfTheCarThatTouchedIt) {
  struct Case {
    json piece;
    bool reverse;
    const char* name;  // the piece's object, as the verifier's own probe saw it
    const char* kind;
    const char* part;
  };
  const Case cases[] = {
      {{{"kind", "cone"}}, false, "hit Cone_1", "cone", "front bumper"},
      {{{"kind", "cone"}}, true, "hit Cone_1", "cone", "rear bumper"},
      {{{"kind", "wall"}, {"heading", 90}, {"size", {0.3, 8}}, {"height", 1.2}}, false, "hit Wall_1", "wall",
       "front bumper"},
      {{{"kind", "kerb"}, {"heading", 90}, {"size", {0.3, 8}}}, true, "hit Kerb_1", "kerb", "rear bumper"},
      {{{"kind", "parked_car"}, {"heading", 90}}, false, "hit ParkedCar_1", "parked car", "front bumper"},
      {{{"kind", "lamp_post"}}, false, "hit LampPost_1", "lamp post", "front bumper"},
      {{{"kind", "fail_zone"}, {"size", {6, 2}}, {"style", "water"}}, false, "entered FailZone_1", "water",
       "front bumper"},
      {{{"kind", "fail_zone"}, {"size", {6, 2}}}, true, "entered FailZone_1", "hatched zone", "rear bumper"},
  };
  for (const Case& c : cases) {
    TempAssets assets;
    assets.copy_cars();
    assets.write_level(1, level_with(c.piece, c.reverse));
    app::VerifyOptions options;
    options.time_limit = 15.0;
    const app::LevelResult r = app::run_level(1, options);
    EXPECT_FALSE(r.passed) << c.kind;
    EXPECT_EQ(r.reason.rfind(c.name, 0), 0u) << r.reason;
    EXPECT_EQ(r.touched, c.kind) << r.reason;
    EXPECT_EQ(r.part, c.part) << c.kind << (c.reverse ? " backing" : "");
  }
}

TEST(LossCause, TheCarsPartIsTheFaceOrCornerNearestTheTouch) {
  const engine::Vec2 half{0.9f, 2.3f};  // a car 1.8 m wide and 4.6 m long
  struct Case {
    engine::Vec3 local;
    const char* part;
  };
  const Case cases[] = {
      {{0.0f, 0.4f, 2.3f}, "front bumper"},       {{0.3f, 0.4f, -2.3f}, "rear bumper"},
      {{0.9f, 0.4f, 0.5f}, "right side"},         {{-0.9f, 0.4f, -1.0f}, "left side"},
      {{0.8f, 0.4f, 2.2f}, "front right corner"}, {{-0.85f, 0.4f, -2.0f}, "rear left corner"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::car_part_at(c.local, half), c.part);
}

TEST(LossCause, ThePanelsLineNamesTheKindAndThePart) {
  game::LossCause touched{"parked car", "rear bumper"};
  EXPECT_EQ(game::loss_sentence(touched), "You touched a parked car with the rear bumper.");
  game::LossCause post{"obstacle", "left side"};
  EXPECT_EQ(game::loss_sentence(post), "You touched an obstacle with the left side.");
  game::LossCause water{"water", "front bumper"};
  water.drove_in = true;
  EXPECT_EQ(game::loss_sentence(water), "You drove into the water with the front bumper.");
  game::LossCause zone{"hatched zone", "right side"};
  zone.drove_in = true;
  EXPECT_EQ(game::loss_sentence(zone), "You drove into a hatched zone with the right side.");
  game::LossCause edge{"lot's edge", ""};
  edge.drove_in = true;
  EXPECT_EQ(game::loss_sentence(edge), "You drove off the lot's edge.");
}

}  // namespace
}  // namespace content::testing
