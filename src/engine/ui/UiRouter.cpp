/*
 * Turns screen touches into calls on pointer handlers. When a touch begins, route() looks up the
 * handler under it and remembers the pair as a Press; later events of that touch go to the
 * remembered handler even when the finger has left it, unless a scrolling parent takes the press
 * over. handler_at() does the lookup in two steps, first finding the frontmost blocking object and
 * then climbing to a handler. It runs again on release to decide whether the touch was a click.
 */
#include "engine/ui/UiRouter.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiClip.h"

namespace engine {
namespace {

// Only an enabled Image or Text can stop a touch, so a handler needs one on its own object or
// below it to be reached.
bool blocks(const SceneObject& o) {
  if (auto* img = o.get_component<Image>(); img && img->active_and_enabled() && img->blocks_pointer) return true;
  if (auto* txt = o.get_component<Text>(); txt && txt->active_and_enabled() && txt->blocks_pointer) return true;
  return false;
}

// The topmost blocking widget at `p` under `o`: later siblings draw over earlier ones.
SceneObject* topmost(SceneObject& o, Vec2 p, const Rect& parent_rect) {
  if (!o.active_in_hierarchy()) return nullptr;
  Rect r = parent_rect;
  if (auto* ur = o.get_component<UiRect>()) r = ur->resolve(parent_rect);
  // What a clip cuts off is not drawn, so it cannot be touched either.
  if (o.get_component<UiClip>() && !r.contains(p)) return nullptr;
  // Children come before the object itself because they draw over it. They are tried even when the
  // point is outside this object's rectangle, so a child that sticks out can still be hit.
  for (size_t i = o.child_count(); i-- > 0;)
    if (SceneObject* hit = topmost(o.child(i), p, r)) return hit;
  if (blocks(o) && r.contains(p)) return &o;
  return nullptr;
}

PointerHandler* handler_of(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent()) {
    // The nearest enabled handler decides alone. If it is not interactable the climb ends with
    // null, so a greyed button does not pass its press to the list around it.
    if (auto* h = o->get_component<PointerHandler>(); h && h->active_and_enabled())
      return h->interactable() ? h : nullptr;
    if (o->get_component<Canvas>()) break;
  }
  return nullptr;
}

// The nearest handler above `h` that scrolls, or null.
PointerHandler* drag_taker_above(PointerHandler& h) {
  for (SceneObject* o = h.object().parent(); o; o = o->parent()) {
    if (auto* t = o->get_component<PointerHandler>(); t && t->active_and_enabled() && t->takes_drags()) return t;
    if (o->get_component<Canvas>()) break;
  }
  return nullptr;
}

// Canvas units a press must move before a scrolling parent takes it from a button.
constexpr float kDragHandOver = 12.0f;

}  // namespace

PointerHandler* UiRouter::handler_at(Engine& engine, Vec2 p) {
  Vec2 canvas_size = Canvas::size_for_screen(engine.input().screen_size());
  std::vector<std::pair<int, SceneObject*>> canvases;
  engine.for_each_root([&](SceneObject& root) {
    std::vector<Canvas*> found;
    root.get_components_in_children(found);
    for (Canvas* c : found) canvases.emplace_back(c->sort_order, &c->object());
  });
  // The stable sort keeps canvases of equal order as they were found, and the reverse walk below
  // then tries the last of them first.
  std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // The first hit ends the search even if it has no handler, so a plain blocking picture shields
  // the canvases behind it.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (SceneObject* hit = topmost(*it->second, p, Rect{Vec2(0.0f), canvas_size})) return handler_of(hit);
  return nullptr;
}

void UiRouter::route(Engine& engine, const Input& input) {
  const auto& events = input.touch_events();
  if (events.empty()) return;
  // One factor serves both axes because the canvas has the screen's proportions. A 720-unit canvas
  // on a screen 1440 pixels high gives 0.5.
  float scale = Canvas::size_for_screen(input.screen_size()).y / std::max(1.0f, input.screen_size().y);
  for (const Touch& t : events) {
    Vec2 p = t.position * scale;
    auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& pr) { return pr.touch_id == t.id; });
    if (t.phase == TouchPhase::Began) {
      PointerHandler* h = handler_at(engine, p);
      if (press != presses_.end()) presses_.erase(press);
      if (!h) continue;
      presses_.push_back(Press{t.id, h->ref(), p});
      // A count rather than a flag, as several fingers can hold one handler. It is raised before
      // the call so that held() is already true inside on_pointer_down().
      ++h->held_count_;
      h->on_pointer_down(PointerEvent{t.id, p, Vec2(0.0f), p});
      continue;
    }
    if (press == presses_.end()) continue;
    // Null once the handler is destroyed during the touch. The cast holds because only
    // PointerHandlers are stored in a Press.
    auto* h = static_cast<PointerHandler*>(press->handler.get());
    PointerEvent e{t.id, p, t.delta * scale, press->press_position};
    if (t.phase == TouchPhase::Moved) {
      if (h && !h->takes_drags()) {
        PointerHandler* taker = drag_taker_above(*h);
        // The distance is measured from the press point, not the last event, so slow drags add up.
        // Exactly 12 units still belongs to the button.
        if (taker && length(p - press->press_position) > kDragHandOver) {
          // The press becomes a scroll: the button lets go without a click.
          h->held_count_ = std::max(0, h->held_count_ - 1);
          h->on_pointer_up(e);
          // From here on the touch belongs to the parent. As it takes drags itself, the next move
          // skips this hand-over.
          press->handler = taker->ref();
          ++taker->held_count_;
          taker->on_pointer_down(PointerEvent{t.id, p, Vec2(0.0f), press->press_position});
          h = taker;
        }
      }
      if (h) h->on_drag(e);
    } else if (t.phase == TouchPhase::Ended) {
      // Erased before the callbacks run; the event already carries its own copy of the press
      // position.
      presses_.erase(press);
      if (!h) continue;
      h->held_count_ = std::max(0, h->held_count_ - 1);
      h->on_pointer_up(e);
      // Checked after on_pointer_up(), which may have disabled or covered the handler.
      if (h->active_and_enabled() && h->interactable() && handler_at(engine, p) == h) h->on_click(e);
    }
  }
}

bool UiRouter::click_object(Engine& engine, std::string_view name) {
  SceneObject* o = engine.find(name);
  if (!o) return false;
  // Looks only on the named object, without climbing to its parents or testing whether something
  // covers it.
  auto* h = o->get_component<PointerHandler>();
  if (!h || !h->active_and_enabled() || !h->interactable()) return false;
  // The event keeps its defaults, so handlers see touch 0 at the canvas origin, and held() is not
  // raised during the calls.
  PointerEvent e;
  h->on_pointer_down(e);
  h->on_pointer_up(e);
  h->on_click(e);
  return true;
}

}  // namespace engine
