/*
 * Moves a focus between the menu's buttons from keys, stick and d-pad, and draws a ring around the
 * button that has it. Each update first drops the focus on a touch or when the panels it is
 * limited to are hidden, then folds the inputs into one step for move(), then handles confirm and
 * back. The ring is placed last, so it matches the outcome of the same frame. The reachable
 * buttons are gathered anew for each move, and the stored focus is read through focused() or
 * held(), which check that it still applies.
 */
#include "game/menu/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRouter.h"
#include "game/menu/MainMenu.h"
#include "game/settings/SettingsPanel.h"

namespace game {
namespace {

// Canvas units the ring stands off the button's edge.
constexpr float kRingMargin = 8.0f;
// A stick pushed past this counts as one arrow press.
constexpr float kStickPress = 0.6f;

engine::Vec2 canvas_size(engine::Engine& e) { return engine::Canvas::size_for_screen(e.input().screen_size()); }

// Buttons a tap at their centre would press now: shown, interactable, not covered.
void reachable_buttons(engine::Engine& e, std::vector<engine::Button*>& out) {
  const engine::Vec2 size = canvas_size(e);
  e.for_each_root([&](engine::SceneObject& root) {
    std::vector<engine::Button*> found;
    root.get_components_in_children(found);
    for (engine::Button* b : found) {
      if (!b->active_and_enabled() || !b->interactable()) continue;
      const engine::Vec2 centre = engine::ui_rect_of(b->object(), size).center();
      // The router names the handler that would receive the tap, so a button whose centre is
      // covered is left out even when its edges are free.
      if (e.ui().handler_at(e, centre) == b) out.push_back(b);
    }
  });
}

}  // namespace

// Stricter than held(): a button that shows the current choice and is no longer interactable gives
// null here, so Enter does not press it again.
engine::Button* MenuFocus::focused() const {
  engine::Button* b = focus_.get();
  return b && b->active_and_enabled() && b->interactable() ? b : nullptr;
}

engine::Button* MenuFocus::held() const {
  engine::Button* b = focus_.get();
  return b && b->active_and_enabled() && (b->interactable() || b->shows_choice()) ? b : nullptr;
}

bool MenuFocus::move(engine::Vec2 direction) {
  std::vector<engine::Button*> buttons;
  reachable_buttons(engine(), buttons);
  if (buttons.empty()) return false;
  const engine::Vec2 size = canvas_size(engine());
  engine::Button* current = held();
  // The current choice counts as reachable although the list leaves out buttons that are not
  // interactable; otherwise an arrow on an open tab would start over from first_focus.
  bool current_reachable = current && current->shows_choice();
  for (auto* b : buttons) current_reachable |= b == current;
  engine::Button* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  // A focus that is gone or covered counts as none: the direction is ignored and a starting button
  // is chosen.
  if (!current || !current_reachable) {
    for (const auto& first : first_focus) {
      engine::SceneObject* o = first.get();
      engine::Button* b = o ? o->get_component<engine::Button>() : nullptr;
      if (b && std::find(buttons.begin(), buttons.end(), b) != buttons.end()) {
        focus_ = b->ref<engine::Button>();
        return true;
      }
    }
    for (auto* b : buttons) {
      const float d = glm::length(engine::ui_rect_of(b->object(), size).center() - size * 0.5f);
      if (d < best_score) best_score = d, best = b;
    }
  } else {
    const engine::Vec2 from = engine::ui_rect_of(current->object(), size).center();
    for (auto* b : buttons) {
      if (b == current) continue;
      const engine::Vec2 d = engine::ui_rect_of(b->object(), size).center() - from;
      const float along = glm::dot(d, direction);
      // Skips buttons behind or level with the current one. A zero direction gives 0 here, so it
      // finds nothing once a button is held.
      if (along <= 1.0f) continue;
      const float across = std::fabs(d.x * direction.y - d.y * direction.x);
      // Sideways distance costs double, which favours buttons in line. Going right, one 100 units
      // straight ahead scores 100, while one 60 ahead and 40 below scores 60 + 80 = 140 and loses.
      const float score = along + 2.0f * across;
      if (score < best_score) best_score = score, best = b;
    }
  }
  if (!best) return false;
  focus_ = best->ref<engine::Button>();
  return true;
}

void MenuFocus::on_update() {
  engine::Input& in = engine().input();
  if (!in.touch_events().empty()) focus_ = {};
  if (!over_a_panel()) {
    focus_ = {};
    return place_ring();
  }
  // A settings row waiting for a key takes the keys.
  if (SettingsPanel::capturing()) return place_ring();
  engine::Vec2 step{0.0f};
  if (in.key_down(engine::Key::Left)) step = {-1.0f, 0.0f};
  if (in.key_down(engine::Key::Right)) step = {1.0f, 0.0f};
  if (in.key_down(engine::Key::Up)) step = {0.0f, -1.0f};
  if (in.key_down(engine::Key::Down)) step = {0.0f, 1.0f};
  // The stick moves once per push, like a key.
  const engine::Vec2 stick = in.gamepad().connected ? in.gamepad().left_stick : engine::Vec2(0.0f);
  // Only the crossing of the threshold counts, so a stick held over does not repeat. Later inputs
  // overwrite the step: vertical beats horizontal, and the d-pad beats both stick and keys.
  if (std::fabs(stick.x) > kStickPress && std::fabs(stick_.x) <= kStickPress) step = {stick.x > 0 ? 1.0f : -1.0f, 0.0f};
  if (std::fabs(stick.y) > kStickPress && std::fabs(stick_.y) <= kStickPress) step = {0.0f, stick.y > 0 ? -1.0f : 1.0f};
  stick_ = stick;
  // The d-pad steps once per press too.
  const engine::Gamepad& pad = in.gamepad();
  const engine::Gamepad& was = in.previous_gamepad();
  if (pad.connected) {
    if (pad.dpad_left && !was.dpad_left) step = {-1.0f, 0.0f};
    if (pad.dpad_right && !was.dpad_right) step = {1.0f, 0.0f};
    if (pad.dpad_up && !was.dpad_up) step = {0.0f, -1.0f};
    if (pad.dpad_down && !was.dpad_down) step = {0.0f, 1.0f};
  }
  // The controller's buttons act once per press.
  const bool confirm = in.gamepad().connected && in.gamepad().south && !south_;
  const bool back = in.gamepad().connected && in.gamepad().east && !east_;
  south_ = in.gamepad().connected && in.gamepad().south;
  east_ = in.gamepad().connected && in.gamepad().east;
  // Moving comes before confirming, so an arrow and Enter in the same frame press the newly
  // focused button.
  if (step != engine::Vec2(0.0f)) move(step);
  if (in.key_down(engine::Key::Enter) || confirm) {
    // With no focus, the zero move picks the starting button. A successful move leaves an
    // interactable button focused, so the second focused() is not null.
    if (focused() || move(engine::Vec2(0.0f))) focused()->click();
  }
  if (back)
    if (MainMenu* menu = MainMenu::instance.get()) menu->Back();
  place_ring();
}

void MenuFocus::place_ring() {
  engine::SceneObject* r = ring.get();
  if (!r) return;
  engine::Button* b = held();
  r->set_active(b != nullptr);
  if (!b) return;
  auto* rect = r->get_component<engine::UiRect>();
  if (!rect) return;
  const engine::Rect at = engine::ui_rect_of(b->object(), canvas_size(engine()));
  // With anchors and pivot at zero, the position is the ring's corner in canvas units: a button at
  // (100, 50) sized 200 by 60 gets a ring at (92, 42) sized 216 by 76.
  rect->anchor_min = rect->anchor_max = rect->pivot = engine::Vec2(0.0f);
  rect->anchored_position = at.min - engine::Vec2(kRingMargin);
  rect->size = at.size + engine::Vec2(2.0f * kRingMargin);
}

bool MenuFocus::over_a_panel() const {
  if (only_over.empty()) return true;
  for (const auto& p : only_over)
    if (p && p->active_in_hierarchy()) return true;
  return false;
}

const engine::FieldTable* MenuFocus::fields() const {
  using engine::FieldTable;
  static const FieldTable table("MenuFocus", {
                                                 FieldTable::field<MenuFocus>("ring", &MenuFocus::ring),
                                                 FieldTable::field<MenuFocus>("only_over", &MenuFocus::only_over),
                                                 FieldTable::field<MenuFocus>("first_focus", &MenuFocus::first_focus),
                                             });
  return &table;
}

}  // namespace game
