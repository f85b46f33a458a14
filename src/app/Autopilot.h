// The reference driver (namespace app): drives the car in play along the level's
// reference path through the same controls a player has. Each frame, before the
// physics steps, it writes the virtual game controller (right trigger gas, left
// trigger brake and reverse, left stick steering) and nothing else: no forces, no
// teleports. It follows each path segment by pure pursuit about the rear axle, in
// the segment's gear; at a change of direction it brakes to a standstill, then holds
// the brake pedal, which from a standstill engages reverse (or the gas pedal to go
// forward again); on the last segment it slows to a crawl and stops on the bay centre.
//
// Add it to an engine with engine.add_system(std::make_unique<app::Autopilot>(engine)).
// It finds the car (the object tagged "Player" with a car controller) and the level's
// ReferencePath on its own, and starts over when a new car or level appears.
#pragma once

#include <vector>

#include "content/LevelDefinition.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/System.h"

namespace engine {
class CarController;
class Engine;
class SceneObject;
}  // namespace engine

namespace content {
class ReferencePath;
}

namespace app {

// How the reference driver drives; speeds in m/s, distances in metres.
struct AutopilotSettings {
  float cruise_speed = 5.0f;          // forward, on open path
  float reverse_speed = 2.5f;         // backwards, on open path
  float approach_speed = 0.9f;        // crawl over the last metres before a stop
  float approach_distance = 1.5f;     // how far before a stop the crawl begins
  float recovery_speed = 1.5f;        // the slowest it drives to get back on the path
  float crawl_speed = 0.7f;           // the slowest it drives on purpose: above the speed at which the car's brakes hold it
  float planned_deceleration = 1.6f;  // m/s^2 used to plan slowing down
  float lateral_acceleration = 1.8f;  // m/s^2 allowed in curves
  float lookahead_min = 2.0f;         // pursuit distance at a standstill
  float lookahead_per_speed = 0.45f;  // seconds of travel added to the pursuit distance
  float lookahead_max = 5.0f;
  float stop_tolerance = 0.08f;       // metres short of a segment end that count as there
  float standstill_speed = 0.05f;     // m/s below which the car counts as stopped
  float hold_speed = 0.35f;           // m/s below which the car's brakes hold it with no pedal
  // The share of its steering lock the car controller gives up at its top speed (it
  // shrinks the lock in proportion to speed), and the headroom kept on the lock a bend needs.
  float lock_loss_at_top_speed = 0.45f;
  float lock_margin = 1.1f;
};

class Autopilot : public engine::System {
 public:
  explicit Autopilot(engine::Engine& engine, AutopilotSettings settings = {});

  void poll_input(engine::Input& input) override;

  // The segment being driven (0-based), or the segment count once the path is done.
  int segment() const { return segment_; }
  // True once the car has stopped at the end of the last segment.
  bool finished() const { return phase_ == Phase::Done; }
  // Metres of the current segment still to drive (measured at the rear axle's track).
  float remaining() const { return remaining_; }
  // The controller state written in the last frame.
  const engine::Gamepad& command() const { return command_; }

 private:
  enum class Phase { Drive, Stop, Done };
  struct Pose {
    engine::Vec2 rear{0.0f};     // rear axle centre, (x, z)
    engine::Vec2 center{0.0f};   // between the axles
    engine::Vec2 forward{0.0f, 1.0f};
    float wheelbase = 2.6f;
    float speed = 0.0f;          // m/s along forward, signed
    float track = 1.5f;          // between the front wheels
    float max_steer = 35.0f;     // degrees, the inner wheel's lock
    float top_speed = 8.0f;      // m/s forward
  };
  // A segment ready for queries: points with cumulative arc lengths.
  struct Track {
    std::vector<engine::Vec2> points;
    std::vector<float> arc;
    float direction = 1.0f;  // +1 forward, -1 reverse
    float length() const { return arc.empty() ? 0.0f : arc.back(); }
  };

  bool acquire();
  void build_tracks(float wheelbase);
  void start_segment(int index, const Pose& pose);
  Pose read_pose() const;
  // Arc length of the point on the track nearest `p`, searched within [lo, hi].
  float project(const Track& t, engine::Vec2 p, float lo, float hi) const;
  // The point at arc length `s`; beyond the ends the end segments are extended straight.
  engine::Vec2 point_at(const Track& t, float s) const;
  // The direction of the track at arc length s, and its signed curvature there (1/m,
  // positive turning right), measured over a short window.
  static engine::Vec2 direction_at(const Track& t, float s);
  static float curvature_at(const Track& t, float s);
  // The largest turn of the track between arc lengths a and b, per metre (curvature).
  float curvature_between(const Track& t, float a, float b) const;
  // The share of the steering lock that turns the rear axle on a circle of `curvature` (1/m).
  static float lock_share(const Pose& pose, float curvature);
  void drive(const Pose& pose, engine::Gamepad& g);
  void stop(const Pose& pose, engine::Gamepad& g);
  // Pedals for a wish to go `speed_error` m/s faster in direction `dir` (+1 forward, -1 back).
  static void set_pedals(engine::Gamepad& g, float dir, float speed_along, float target_speed);
  // Stick position that the controls turn into the steering `steer` (-1..1).
  static float stick_for(float steer);

  engine::Engine& engine_;
  AutopilotSettings settings_;
  engine::Ref<engine::CarController> car_;
  engine::Ref<content::ReferencePath> path_;
  std::vector<Track> tracks_;   // the rear axle's, one per path segment
  std::vector<Track> middles_;  // the path itself (the car's middle), one per segment
  std::vector<engine::SceneObject*> scratch_;
  Phase phase_ = Phase::Drive;
  int segment_ = 0;
  float progress_ = 0.0f;  // arc length reached on the current track
  float remaining_ = 0.0f;
  engine::Gamepad command_;
};

}  // namespace app
