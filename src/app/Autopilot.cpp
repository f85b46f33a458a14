#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/ReferencePath.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/UiRouter.h"
#include "game/state/SaveData.h"
#include "vehicle/CarController.h"
#include "vehicle/ControlMode.h"
#include "vehicle/ControlMode.h"
#include "vehicle/WheelCollider.h"

namespace app {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kCurvatureWindow = 2.0f;  // metres over which bends are measured

Vec2 flat(Vec3 v) { return Vec2(v.x, v.z); }

// Heading angle of a direction on the ground, radians (0 along +z, positive towards +x).
float heading_of(Vec2 v) { return std::atan2(v.x, v.y); }

float wrap(float a) {
  while (a > 3.14159265f) a -= 6.2831853f;
  while (a < -3.14159265f) a += 6.2831853f;
  return a;
}

}  // namespace

Autopilot::Autopilot(engine::Engine& engine, AutopilotSettings settings) : engine_(engine), settings_(settings) {
  scratch_.reserve(16);
}

bool Autopilot::acquire() {
  bool changed = false;
  if (!car_) {
    scratch_.clear();
    engine_.find_with_tag("Player", scratch_);
    for (auto* o : scratch_)
      if (auto* c = o->get_component<engine::CarController>()) {
        car_ = c->ref<engine::CarController>();
        changed = true;
        break;
      }
  }
  if (!path_) {
    engine_.for_each_root([&](engine::SceneObject& root) {
      if (path_) return;
      if (auto* p = root.get_component_in_children<content::ReferencePath>()) {
        path_ = p->ref<content::ReferencePath>();
        changed = true;
      }
    });
  }
  if (!car_ || !path_) return false;
  if (changed) {
    // A new car or level: make the tracks and start from the first segment.
    build_tracks(read_pose().wheelbase);
    phase_ = tracks_.empty() ? Phase::Done : Phase::Drive;
    start_segment(0, read_pose());
  }
  return true;
}

void Autopilot::build_tracks(float wheelbase) {
  // The path is where the car's middle goes; pursuit steers the rear axle, half a
  // wheelbase behind the middle along the car's heading. On a bend the heading lags the
  // middle's direction of travel by the slip angle asin(d * curvature), which puts the
  // rear axle on the inside of the middle's path.
  tracks_.clear();
  middles_.clear();
  const float d = wheelbase * 0.5f;
  for (const auto& seg : path_->segments) {
    Track middle;
    middle.points = seg.points;
    middle.arc.assign(middle.points.size(), 0.0f);
    for (size_t i = 1; i < middle.points.size(); ++i)
      middle.arc[i] = middle.arc[i - 1] + glm::length(middle.points[i] - middle.points[i - 1]);
    Track t;
    t.direction = seg.direction == content::PathDirection::Reverse ? -1.0f : 1.0f;
    for (size_t i = 0; i < middle.points.size(); ++i) {
      const float s = middle.arc[i];
      const Vec2 ahead = direction_at(middle, s) * t.direction;
      // In the car's forward sense (reversing flips both the direction and the bend).
      const float bend = curvature_at(middle, s) * t.direction;
      const float slip = std::asin(std::clamp(d * std::abs(bend), 0.0f, 1.0f)) * (bend > 0.0f ? -1.0f : 1.0f);
      const Vec2 heading(ahead.x * std::cos(slip) + ahead.y * std::sin(slip),
                         ahead.y * std::cos(slip) - ahead.x * std::sin(slip));
      const Vec2 q = middle.points[i] - heading * d;
      if (t.points.empty() || glm::length(q - t.points.back()) > 0.02f) t.points.push_back(q);
    }
    t.arc.assign(t.points.size(), 0.0f);
    for (size_t i = 1; i < t.points.size(); ++i) t.arc[i] = t.arc[i - 1] + glm::length(t.points[i] - t.points[i - 1]);
    tracks_.push_back(std::move(t));
    middles_.push_back(std::move(middle));
  }
}

Vec2 Autopilot::direction_at(const Track& t, float s) {
  // The direction of the piece of the track that holds arc length s (the end pieces beyond the ends).
  const size_t n = t.points.size();
  if (n < 2) return Vec2(0.0f, 1.0f);
  size_t i = static_cast<size_t>(std::upper_bound(t.arc.begin(), t.arc.end(), s) - t.arc.begin());
  i = std::clamp<size_t>(i, 1, n - 1);
  const Vec2 d = t.points[i] - t.points[i - 1];
  return glm::length(d) > 1e-5f ? glm::normalize(d) : Vec2(0.0f, 1.0f);
}

float Autopilot::curvature_at(const Track& t, float s) {
  // The turn of the direction over a window of kCurvatureWindow metres, per metre: a
  // polyline's corners spread over the window as the car would drive them.
  const float h = kCurvatureWindow * 0.5f;
  const float a = std::max(0.0f, s - h), b = std::min(t.length(), s + h);
  if (b - a < 1e-3f) return 0.0f;
  return wrap(heading_of(direction_at(t, b)) - heading_of(direction_at(t, a))) / (b - a);
}

void Autopilot::start_segment(int index, const Pose& pose) {
  segment_ = index;
  if (index >= static_cast<int>(tracks_.size())) {
    phase_ = Phase::Done;
    return;
  }
  const Track& t = tracks_[static_cast<size_t>(index)];
  progress_ = project(t, pose.rear, 0.0f, t.length());
  phase_ = Phase::Drive;
}

Autopilot::Pose Autopilot::read_pose() const {
  Pose p;
  const engine::CarController* car = car_.get();
  if (!car) return p;
  const auto& tf = car->object().transform();
  Vec2 f = flat(tf.forward());
  if (glm::length(f) > 1e-4f) p.forward = glm::normalize(f);
  Vec3 wheel[4];
  bool have_wheels = true;
  for (int i = 0; i < 4; ++i) {
    const auto* w = car->wheel_colliders[static_cast<size_t>(i)].get();
    if (!w) {
      have_wheels = false;
      break;
    }
    wheel[i] = w->object().transform().position();
  }
  const Vec2 origin = flat(tf.position());
  if (have_wheels) {
    const Vec2 front = flat((wheel[engine::FrontLeft] + wheel[engine::FrontRight]) * 0.5f);
    p.rear = flat((wheel[engine::RearLeft] + wheel[engine::RearRight]) * 0.5f);
    p.wheelbase = std::max(0.5f, glm::length(front - p.rear));
    p.track = std::max(0.5f, glm::length(flat(wheel[engine::FrontLeft] - wheel[engine::FrontRight])));
    p.center = (front + p.rear) * 0.5f;
  } else {
    p.center = origin;
    p.rear = origin - p.forward * (p.wheelbase * 0.5f);
  }
  p.speed = car->speed_kmh() / 3.6f;
  p.max_steer = std::max(1.0f, car->max_steer_degrees);
  p.top_speed = std::max(1.0f, car->max_forward_kmh / 3.6f);
  return p;
}

float Autopilot::project(const Track& t, Vec2 p, float lo, float hi) const {
  float best_s = lo, best_d = std::numeric_limits<float>::max();
  for (size_t i = 1; i < t.points.size(); ++i) {
    if (t.arc[i] < lo || t.arc[i - 1] > hi) continue;
    const Vec2 a = t.points[i - 1], ab = t.points[i] - a;
    const float len2 = glm::dot(ab, ab);
    float u = len2 > 0.0f ? glm::dot(p - a, ab) / len2 : 0.0f;
    // Past the last point the projection runs on along the end direction, so overshoot shows.
    const bool last = i + 1 == t.points.size();
    u = last ? std::max(u, 0.0f) : std::clamp(u, 0.0f, 1.0f);
    const float s = std::max(lo, t.arc[i - 1] + u * std::sqrt(len2));
    const float d = glm::length(point_at(t, s) - p);
    if (d < best_d) {
      best_d = d;
      best_s = s;
    }
  }
  return best_s;
}

Vec2 Autopilot::point_at(const Track& t, float s) const {
  if (t.points.size() < 2) return t.points.empty() ? Vec2(0.0f) : t.points.front();
  if (s <= 0.0f) {
    const Vec2 d = glm::normalize(t.points[1] - t.points[0]);
    return t.points[0] + d * s;
  }
  if (s >= t.length()) {
    const size_t n = t.points.size();
    const Vec2 d = glm::normalize(t.points[n - 1] - t.points[n - 2]);
    return t.points[n - 1] + d * (s - t.length());
  }
  const auto it = std::upper_bound(t.arc.begin(), t.arc.end(), s);
  const size_t i = static_cast<size_t>(it - t.arc.begin());
  const float seg = t.arc[i] - t.arc[i - 1];
  const float u = seg > 0.0f ? (s - t.arc[i - 1]) / seg : 0.0f;
  return t.points[i - 1] + (t.points[i] - t.points[i - 1]) * u;
}

float Autopilot::curvature_between(const Track& t, float a, float b) const {
  float k = 0.0f;
  for (float s = std::max(0.0f, a); s <= std::min(b, t.length()); s += 0.5f) k = std::max(k, std::abs(curvature_at(t, s)));
  return k;
}

float Autopilot::stick_for(float steer) {
  // The controls rescale the stick from the dead zone to full travel onto 0..1.
  const float s = std::clamp(steer, -1.0f, 1.0f);
  if (std::abs(s) < 1e-3f) return 0.0f;
  const float dead = engine::ControlMode::kStickDeadZone;
  const float x = dead + std::abs(s) * (1.0f - dead);
  return s < 0.0f ? -x : x;
}

void Autopilot::set_pedals(engine::Gamepad& g, float dir, float speed_along, float target) {
  // Forward the gas pedal drives and the brake pedal brakes; in reverse the brake pedal
  // drives (held from a standstill it engages reverse) and the gas pedal brakes.
  float& go = dir > 0.0f ? g.right_trigger : g.left_trigger;
  float& hold = dir > 0.0f ? g.left_trigger : g.right_trigger;
  const float error = target - speed_along;
  if (error >= 0.0f) {
    go = std::clamp(0.2f + 0.7f * error, 0.0f, 1.0f);
  } else if (error < -0.2f && speed_along > 0.0f) {
    hold = std::clamp(-0.6f * error, 0.15f, 1.0f);
  } else if (speed_along < 1.0f) {
    // A little over a crawl: a light pedal, as with no pedal the car's brakes would grab and the wheels not steer.
    go = 0.12f;
  }
}

float Autopilot::lock_share(const Pose& pose, float curvature) {
  // The inner front wheel's angle for the rear axle to turn on 1/curvature (Ackermann), as a share of the lock.
  const float k = std::abs(curvature);
  if (k < 1e-4f) return 0.0f;
  const float inner_radius = 1.0f / k - pose.track * 0.5f;
  if (inner_radius <= 0.05f) return 1.0f;
  return std::atan(pose.wheelbase / inner_radius) * kDegrees / pose.max_steer;
}

void Autopilot::drive(const Pose& pose, engine::Gamepad& g) {
  const Track& t = tracks_[static_cast<size_t>(segment_)];
  const bool last = segment_ + 1 == static_cast<int>(tracks_.size());
  progress_ = project(t, pose.rear, progress_ - 1.0f, progress_ + 3.0f);
  const float remaining = t.length() - progress_;
  remaining_ = remaining;
  if (remaining <= settings_.stop_tolerance) {
    phase_ = Phase::Stop;
    stop(pose, g);
    return;
  }
  const float dir = t.direction;
  const float along = pose.speed * dir;

  // Steering: pure pursuit of a point ahead on the track, about the rear axle.
  const float lookahead = std::clamp(settings_.lookahead_min + settings_.lookahead_per_speed * std::abs(pose.speed),
                                     settings_.lookahead_min, settings_.lookahead_max);
  const Vec2 goal = point_at(t, progress_ + lookahead);
  const Vec2 to_goal = goal - pose.rear;
  const float dist = std::max(0.5f, glm::length(to_goal));
  const float alpha = wrap(heading_of(to_goal) - heading_of(pose.forward * dir));
  const float curvature = 2.0f * std::sin(alpha) / dist;  // positive: turning right along the motion
  // The car gives up part of its lock with speed; ask for more so the wheels get what is needed.
  const float speed_share = std::min(1.0f, std::abs(pose.speed) / pose.top_speed);
  const float available = 1.0f - settings_.lock_loss_at_top_speed * speed_share;
  const float steer = std::clamp(lock_share(pose, curvature) / available, 0.0f, 1.0f) *
                      (curvature >= 0.0f ? 1.0f : -1.0f) * dir;
  g.left_stick.x = stick_for(steer);

  // Speed: the gear's cruise; less in bends ahead (side grip and the lock left at speed);
  // planned down to a crawl before the stop.
  float target = dir > 0.0f ? settings_.cruise_speed : settings_.reverse_speed;
  const float horizon = progress_ + lookahead + along * along / (2.0f * settings_.planned_deceleration) + 1.0f;
  // Bends are read on the middle's path: the rear axle's track kinks where a bend changes
  // hand (its offset from the middle swings across), which is no tighter a bend to drive.
  const float middle_bend = curvature_between(middles_[static_cast<size_t>(segment_)], progress_ - 1.0f, horizon);
  const float d = pose.wheelbase * 0.5f;
  const float rear_bend = middle_bend / std::sqrt(std::max(1e-3f, 1.0f - d * d * middle_bend * middle_bend));
  if (rear_bend > 1e-3f) {
    target = std::min(target, std::sqrt(settings_.lateral_acceleration / rear_bend));
    const float need = lock_share(pose, rear_bend) * settings_.lock_margin;
    const float lock_speed = pose.top_speed * (1.0f - need) / settings_.lock_loss_at_top_speed;
    target = std::min(target, std::max(settings_.crawl_speed, lock_speed));
  }
  // Off the path (after a change of gear) the steering asks for more than the bend: slower,
  // but never down to a crawl, at which the tyres turn the car too little to get back.
  const float asked = std::abs(curvature) * 0.7f;
  if (asked > 1e-3f)
    target = std::min(target, std::max(settings_.recovery_speed, std::sqrt(settings_.lateral_acceleration / asked)));
  const float to_crawl = std::max(0.0f, remaining - settings_.approach_distance);
  target = std::min(target, settings_.approach_speed +
                                std::sqrt(2.0f * settings_.planned_deceleration * to_crawl));
  if (last) target = std::min(target, std::max(settings_.crawl_speed, remaining));
  set_pedals(g, dir, along, std::max(target, settings_.crawl_speed));
}

void Autopilot::stop(const Pose& pose, engine::Gamepad& g) {
  const float speed = std::abs(pose.speed);
  if (speed > settings_.hold_speed) {
    // The pedal that brakes the motion: the brake pedal forwards, the gas pedal backwards.
    (pose.speed > 0.0f ? g.left_trigger : g.right_trigger) = 1.0f;
    return;
  }
  // Slower, a held pedal would change gear; with none the car's brakes hold it.
  if (speed > settings_.standstill_speed) return;
  start_segment(segment_ + 1, pose);
  if (phase_ == Phase::Drive) drive(pose, g);
}

void Autopilot::poll_input(engine::Input& input) {
  engine::Gamepad g;
  g.connected = true;
  if (acquire() && car_ && car_->engine_running()) {
    const Pose pose = read_pose();
    switch (phase_) {
      case Phase::Drive: drive(pose, g); break;
      case Phase::Stop: stop(pose, g); break;
      case Phase::Done: break;
    }
  }
  command_ = g;
  // The autopilot holds a controller of the default layout, whatever the player bound.
  engine::ControlMode::set_pad(engine::DrivePad{});
  input.set_gamepad(g);
  // A player closes the rating prompt that opens after every fifth level won; the coin count waits for it.
  if (game::SaveData::is_game_completed && engine_.find("rateClose"))
    engine::UiRouter::click_object(engine_, "rateClose");
  // And closes an advert once it lets them (windowed; headless adverts end by themselves). A
  // full-screen advert stops time, so only then is the whole tree searched for its button.
  if (engine_.time().time_scale() == 0.0f && engine_.find("AdClose"))
    engine::UiRouter::click_object(engine_, "AdClose");
}

}  // namespace app
