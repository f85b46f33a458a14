// Stars for a won level, 1 to 3, from how well the car stands in the bay when the level is
// decided and how long the level took against its reference time (the autopilot's).
// Stars pay nothing and lock nothing; the best per level is kept (state/LevelStars.h).
//
// Each of three measures scores 2 (good), 1 (fair) or 0 points; 5 or 6 points give three
// stars, 3 or 4 two, fewer one:
//   - offset: the car centre's distance from the bay's centre line, metres
//     (the car stops where its finish probe meets the trigger, so the distance along the
//     line tells nothing);
//   - angle: between the car's heading and the bay's axis, degrees (nose in or backed in alike);
//   - time: seconds from the level's start to the decision, against the reference.
#pragma once

namespace engine {
class Transform;
}

namespace game {

struct ParkMeasure {
  float offset_m = 0.0f;
  float angle_deg = 0.0f;
  float seconds = 0.0f;
};

struct StarThresholds {
  float good_offset_m, fair_offset_m;
  float good_angle_deg, fair_angle_deg;
  // Shares of the reference time.
  float good_time_share, fair_time_share;
};
inline constexpr StarThresholds kStarThresholds{0.2f, 0.4f, 4.0f, 10.0f, 1.5f, 2.5f};

// How `car` stands in the bay whose finish trigger is `finish` (centre and heading).
ParkMeasure measure_park(const engine::Transform& car, const engine::Transform& finish, float seconds);
// 1..3. A reference time of 0 or less (none known) scores the time as good.
int park_stars(const ParkMeasure& park, float reference_seconds);

}  // namespace game
