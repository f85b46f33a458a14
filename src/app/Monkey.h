// The monkey (namespace app): plays the real game from start-up like a careless person,
// with N random actions drawn from what the current screen offers, and checks the game's
// rules after every frame. An action is a tap, a drag or a long press on an active,
// interactable widget (found through the scene and the UI router, so new screens are
// covered as they appear), the back key, a driving key held for a while, or a tap
// anywhere. Everything is drawn from the seed, so a run repeats exactly.
//
// Add it with engine.add_system(std::make_unique<app::Monkey>(engine, events, seed)); it
// asks the engine to quit when its actions are done or a rule is broken.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Invariants.h"
#include "engine/System.h"
#include "game/GameInvariants.h"

namespace engine {
class Engine;
class PointerHandler;
}  // namespace engine

namespace app {

class Monkey : public engine::System {
 public:
  // `rules`: the amounts the game may pay and charge (content::load_payment_rules()).
  Monkey(engine::Engine& engine, long long events, unsigned long long seed, const game::PaymentRules& rules);
  // The rules of the assets' settings files.
  Monkey(engine::Engine& engine, long long events, unsigned long long seed);

  // Starts this frame's action, if one is due, and feeds the steps of those under way.
  void poll_input(engine::Input& input) override;
  // The end of a frame: checks every rule.
  void render() override;

  // Actions started so far.
  long long events_started() const { return started_; }
  // The first broken rule, once there is one.
  const std::optional<engine::Invariants::Violation>& violation() const { return violation_; }
  // "monkey: seed S, frame F: rule "R" broken: ..." for a violation, else a line of figures.
  std::string report() const;

 private:
  struct Step {
    long long frame;
    enum class Kind { KeyDown, KeyUp, Touch } kind;
    engine::Key key = engine::Key::Unknown;
    int touch_id = 0;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    engine::Vec2 position{0.0f};  // window pixels
  };

  void start_action();
  // A widget someone could press now and a window point on it; false when the screen has none.
  bool pick_widget(engine::Vec2& point);
  engine::Vec2 random_point();
  void press(engine::Vec2 at, int hold_frames, int drag_frames);
  void hold_key(engine::Key key, int frames);
  int free_touch_id();
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  engine::Engine& engine_;
  long long events_;
  unsigned long long seed_;
  std::mt19937_64 rng_;
  engine::Invariants invariants_;
  std::vector<Step> steps_;
  std::vector<engine::PointerHandler*> handlers_;
  std::vector<int> touches_in_use_;
  long long frame_ = 0;
  long long next_action_ = 0;
  long long started_ = 0;
  long long widget_actions_ = 0;
  std::optional<engine::Invariants::Violation> violation_;
  long long violation_frame_ = -1;
};

}  // namespace app
