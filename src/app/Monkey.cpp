#include "app/Monkey.h"

#include <algorithm>

#include "content/RewardSettings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRouter.h"
#include "game/GameInvariants.h"
#include "game/ads/_ads_manager.h"
#include "game/state/RunState.h"

namespace app {
namespace {

// The keys a player drives and brakes with.
constexpr engine::Key kDrivingKeys[] = {engine::Key::Up,    engine::Key::Down, engine::Key::Left,
                                        engine::Key::Right, engine::Key::W,    engine::Key::A,
                                        engine::Key::S,     engine::Key::D,    engine::Key::Space};

// Share of each kind of action, in percent; the rest are taps anywhere.
constexpr int kTapWidget = 35, kDragWidget = 10, kLongPressWidget = 10, kBackKey = 5, kDrivingKey = 30, kLongDrive = 1;

}  // namespace

Monkey::Monkey(engine::Engine& engine, long long events, unsigned long long seed, const game::PaymentRules& rules)
    : engine_(engine), events_(events), seed_(seed), rng_(seed) {
  game::add_game_invariants(invariants_, rules);
}

Monkey::Monkey(engine::Engine& engine, long long events, unsigned long long seed)
    : Monkey(engine, events, seed, content::load_payment_rules()) {}

void Monkey::poll_input(engine::Input& input) {
  if (!violation_ && started_ < events_ && frame_ >= next_action_) {
    // Actions overlap: a key may still be held while the next tap comes.
    next_action_ = frame_ + uniform(1, 4);
    start_action();
  }
  // Steps are kept in the order of their frames; those due now go to the input.
  auto due = std::stable_partition(steps_.begin(), steps_.end(), [this](const Step& s) { return s.frame <= frame_; });
  for (auto it = steps_.begin(); it != due; ++it) {
    if (it->kind == Step::Kind::Touch) {
      input.touch(it->touch_id, it->phase, it->position);
      if (it->phase == engine::TouchPhase::Ended) std::erase(touches_in_use_, it->touch_id);
    } else {
      input.set_key(it->key, it->kind == Step::Kind::KeyDown);
    }
  }
  steps_.erase(steps_.begin(), due);
}

void Monkey::render() {
  ++frame_;
  if (violation_) return;
  if (auto broken = invariants_.check(engine_)) {
    violation_ = std::move(broken);
    violation_frame_ = engine_.time().frame_count();
    engine::log(report());
    engine_.quit();
    return;
  }
  if (started_ >= events_ && steps_.empty()) {
    engine_.quit();
  } else if (engine_.quit_requested()) {
    // The game quit (its quit button): a player opens it again, from start-up.
    engine::log("monkey: the game quit; starting it again");
    engine_.cancel_quit();
    // As a new process: no advertising service survives, and the run's flags start afresh.
    // Its pending steps (a reward's grant due a moment after the advert) end now: the
    // destruction takes effect only at the next frame's end, after that frame's invocations.
    if (auto* ads = game::_ads_manager::Instance()) {
      ads->cancel_invoke();
      ads->stop_all_routines();
      ads->object().destroy();
    }
    game::RunState::reset();
    engine_.load_scene(0);
  }
}

std::string Monkey::report() const {
  if (violation_) {
    return "monkey: seed " + std::to_string(seed_) + ", frame " + std::to_string(violation_frame_) + ": rule \"" +
           violation_->name + "\" broken: " + violation_->message;
  }
  return "monkey: seed " + std::to_string(seed_) + ", " + std::to_string(started_) + " actions (" +
         std::to_string(widget_actions_) + " on widgets) over " + std::to_string(frame_) + " frames, " +
         std::to_string(invariants_.size()) + " rules held";
}

void Monkey::start_action() {
  ++started_;
  const int roll = uniform(0, 99);
  engine::Vec2 point;
  if (roll < kTapWidget + kDragWidget + kLongPressWidget && pick_widget(point)) {
    ++widget_actions_;
    if (roll < kTapWidget) {
      press(point, uniform(1, 6), 0);
    } else if (roll < kTapWidget + kDragWidget) {
      press(point, 0, uniform(3, 20));
    } else {
      press(point, uniform(20, 240), 0);
    }
  } else if (roll >= kTapWidget + kDragWidget + kLongPressWidget &&
             roll < kTapWidget + kDragWidget + kLongPressWidget + kBackKey) {
    hold_key(engine::Key::Escape, 1);
  } else if (roll >= 100 - kLongDrive) {
    // Now and then a player just drives for a while and touches nothing else.
    const int frames = uniform(250, 700);
    hold_key(uniform(0, 1) ? engine::Key::Up : engine::Key::W, frames);
    next_action_ = frame_ + frames;
  } else if (roll >= 100 - kLongDrive - kDrivingKey) {
    hold_key(kDrivingKeys[uniform(0, static_cast<int>(std::size(kDrivingKeys)) - 1)], uniform(5, 180));
  } else {
    // A tap anywhere, also where nothing listens (and where a screen offers no widget).
    press(random_point(), uniform(1, 6), 0);
  }
}

bool Monkey::pick_widget(engine::Vec2& point) {
  handlers_.clear();
  engine_.for_each_root([this](engine::SceneObject& root) { root.get_components_in_children(handlers_); });
  std::erase_if(handlers_, [](engine::PointerHandler* h) { return !h->active_and_enabled() || !h->interactable(); });
  if (handlers_.empty()) return false;
  engine::PointerHandler* target = handlers_[static_cast<size_t>(uniform(0, static_cast<int>(handlers_.size()) - 1))];
  const engine::Vec2 screen = engine_.input().screen_size();
  const engine::Vec2 canvas = engine::Canvas::size_for_screen(screen);
  const engine::Rect rect = engine::ui_rect_of(target->object(), canvas);
  const float to_screen = screen.y / canvas.y;
  // A point of the widget that another one does not cover, when a few tries find one.
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  engine::Vec2 at = rect.center();
  for (int attempt = 0; attempt < 4; ++attempt) {
    engine::Vec2 p = rect.min + engine::Vec2(u(rng_), u(rng_)) * rect.size;
    if (engine_.ui().handler_at(engine_, p) == target) {
      at = p;
      break;
    }
  }
  point = at * to_screen;
  return true;
}

engine::Vec2 Monkey::random_point() {
  const engine::Vec2 screen = engine_.input().screen_size();
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  return engine::Vec2(u(rng_), u(rng_)) * screen;
}

void Monkey::press(engine::Vec2 at, int hold_frames, int drag_frames) {
  const int id = free_touch_id();
  if (id < 0) return;
  touches_in_use_.push_back(id);
  long long f = frame_;
  steps_.push_back(Step{f, Step::Kind::Touch, engine::Key::Unknown, id, engine::TouchPhase::Began, at});
  const engine::Vec2 screen = engine_.input().screen_size();
  for (int i = 0; i < drag_frames; ++i) {
    at = glm::clamp(at + engine::Vec2(uniform(-40, 40), uniform(-40, 40)), engine::Vec2(0.0f), screen);
    steps_.push_back(Step{++f, Step::Kind::Touch, engine::Key::Unknown, id, engine::TouchPhase::Moved, at});
  }
  steps_.push_back(
      Step{f + std::max(1, hold_frames), Step::Kind::Touch, engine::Key::Unknown, id, engine::TouchPhase::Ended, at});
}

void Monkey::hold_key(engine::Key key, int frames) {
  steps_.push_back(Step{frame_, Step::Kind::KeyDown, key});
  steps_.push_back(Step{frame_ + frames, Step::Kind::KeyUp, key});
}

int Monkey::free_touch_id() {
  // Up to three fingers at once, as on a phone held in both hands.
  for (int id = 1; id <= 3; ++id)
    if (std::find(touches_in_use_.begin(), touches_in_use_.end(), id) == touches_in_use_.end()) return id;
  return -1;
}

}  // namespace app
