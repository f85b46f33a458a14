/*
 * Scrolls through many level pages with a few frames that are reused. The scroll position is the
 * content's offset plus _index, the page number of the first frame; when the content has travelled
 * a full frame width, it is moved back by that width and the frames are renumbered, so the same
 * pages stay in view. setScroll chooses the starting page each time the object is enabled. After
 * that, drags and the page buttons only set a speed or offset, and on_update turns these into
 * position, edge handling and settling on a page.
 */
#include "game/menu/ScrollController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/ui/UiRect.h"
#include "game/menu/ButtonIndexManager.h"
#include "game/menu/MainMenu.h"
#include "game/state/SaveData.h"

namespace game {
namespace {

float frame_width(const ButtonIndexManager* frame) {
  if (!frame) return 0.0f;
  const auto* rect = frame->object().get_component<engine::UiRect>();
  return rect ? rect->size.x : 0.0f;
}

}  // namespace

engine::UiRect* ScrollController::content() {
  if (!_rectTransform) {
    if (auto* own = object().get_component<engine::UiRect>()) _rectTransform = own->ref<engine::UiRect>();
  }
  return _rectTransform.get();
}

float ScrollController::viewport_width() {
  const engine::SceneObject* view = _viewPort.get();
  const engine::UiRect* rect = view ? view->get_component<engine::UiRect>() : nullptr;
  return rect ? rect->size.x : 0.0f;
}

void ScrollController::find_frames() {
  // Both on_create and setScroll call this; the check keeps the frames from being added twice. The
  // order of the children becomes the order of the pages.
  if (!_indexManager.empty()) return;
  for (const auto& child : object().children())
    if (auto* frame = child->get_component<ButtonIndexManager>()) _indexManager.push_back(frame->ref<ButtonIndexManager>());
}

void ScrollController::on_create() {
  find_frames();
  const float w = _indexManager.empty() ? 0.0f : frame_width(_indexManager[0].get());
  _width = w;
  const float frames = static_cast<float>(_indexManager.size());
  // The content is half a frame narrower than its frames together: three frames of 1000 give 2500.
  if (engine::UiRect* rect = content()) rect->size.x = w * frames + w * -0.5f;
  for (size_t i = 0; i < _indexManager.size(); ++i)
    if (ButtonIndexManager* frame = _indexManager[i].get())
      if (auto* r = frame->object().get_component<engine::UiRect>())
        r->anchored_position = engine::Vec2(w * static_cast<float>(i), 0.0f);
}

void ScrollController::on_enable() { refreshScroll(); }

void ScrollController::on_disable() { _deltaValue = 0.0f; }

void ScrollController::refreshScroll() {
  const MainMenu* menu = MainMenu::instance.get();
  setScroll(menu ? menu->TotalLevels : 0);
}

void ScrollController::setScroll(int maxStage) {
  find_frames();
  engine::UiRect* rect = content();
  ButtonIndexManager* first = _indexManager.empty() ? nullptr : _indexManager[0].get();
  // Also guards the divisions by n below; the scroll state then stays as it was.
  if (!rect || !first || first->getButtonCount() == 0) return;
  const int n = first->getButtonCount();
  const int pages = static_cast<int>(static_cast<float>(maxStage) / static_cast<float>(n) + 1.0f);
  // The highest number the first frame may take, with the last frame on the last page. For 500
  // levels, 12 buttons and 3 frames: 42 pages, so 39.
  _maxIndex = pages - static_cast<int>(_indexManager.size());
  _maxStage = maxStage;
  // The page holding the next level to play (the last page once every level is won). The window
  // shows one page, so the first frame shows that page itself, not the one before it.
  const int next_level_index = std::min(SaveData::level(), std::max(maxStage - 1, 0));
  // With 30 as the saved level and 12 buttons, this is page 2. With all 500 levels won, index 499
  // gives page 41, which is past 39, so the branch below shifts the content by two frames instead.
  _index = std::max(next_level_index / n, 0);
  if (_index > _maxIndex) {
    const float cw = rect->size.x;
    // Whole frames further on, at most to the far edge the scrolling allows.
    const float far_edge = cw - viewport_width() + _extraArea;
    const float p = std::min(frame_width(first) * static_cast<float>(_index - _maxIndex), std::max(far_edge, 0.0f));
    rect->anchored_position = engine::Vec2(sign() * p, 0.0f);
    _index = _maxIndex;
  } else {
    rect->anchored_position = engine::Vec2(0.0f);
  }
  init();
}

void ScrollController::init() {
  apply_index();
}

void ScrollController::apply_index() {
  for (size_t i = 0; i < _indexManager.size(); ++i)
    if (ButtonIndexManager* frame = _indexManager[i].get()) frame->setIndex(_index + static_cast<int>(i), _maxStage);
  // Remembered so that on_update renumbers the frames only after a change.
  _applyIndex = _index;
}

void ScrollController::OnPointerDown(const engine::PointerEvent&) {
  _deltaValue = 0.0f;
  _isDrag = true;
}

void ScrollController::OnDrag(const engine::PointerEvent& e) {
  if (engine::UiRect* rect = content()) rect->anchored_position.x += e.delta.x;
  // The last drag step doubles as the fling speed after the release.
  _deltaValue = e.delta.x;
}

void ScrollController::on_update() {
  engine::UiRect* rect = content();
  if (!rect) return;
  const float s = sign();
  const float w = _width;

  // 1. The primary pointer anywhere on the screen: a press stops a fling at once.
  bool pressed = false, released = false;
  for (const engine::Touch& t : engine().input().touch_events()) {
    if (t.id != 0 && t.id != 1) continue;  // the mouse, or the first finger
    if (t.phase == engine::TouchPhase::Began) pressed = true;
    if (t.phase == engine::TouchPhase::Ended) released = true;
  }
  if (pressed) {
    _deltaValue = 0.0f;
    _isDrag = true;
  } else {
    if (released) _isDrag = false;
    if (!_isDrag) {
      rect->anchored_position.x += _deltaValue;
      // The decay makes a fling of speed d travel about 4d in total, as d / (1 - 0.75).
      _deltaValue *= 0.75f;
    }
  }

  const float cw = rect->size.x;
  const float vw = viewport_width();
  const float L = cw - vw + _extraArea;
  // Travel towards later pages, independent of the scrolling direction; the sign is applied again
  // when the position is written back.
  float p = s * rect->anchored_position.x;
  // 2, 3. A spring-back ends exactly on its edge.
  if (_isSpringBackZero && p >= 0.0f) {
    _deltaValue = 0.0f;
    _isSpringBackZero = false;
    p = 0.0f;
  }
  if (_isSpringBackMax && p <= L) {
    _deltaValue = 0.0f;
    _isSpringBackMax = false;
    p = L;
  }
  // 4. Every full page of travel is handed back by renumbering the frames.
  if (w > 0.0f) {
    // With a width of 1000, page 5 and p = 1200 become page 6 and p = 200. A zero width would loop
    // without end, hence the check above.
    while (p < 0.0f && _index >= 1) {
      p += w;
      --_index;
    }
    while (_index < _maxIndex && p > w) {
      p -= w;
      ++_index;
    }
  }
  _index = std::min(std::max(_index, 0), _maxIndex);
  // 5, 6. The edges.
  if (p < 0.0f) {
    if (_isSpring) {
      _isSpringBackZero = true;
      // Set again in each frame spent beyond the edge, so the decay does not slow the return.
      _deltaValue = s * _springValue;
    } else {
      p = 0.0f;
    }
  }
  if (vw < cw) {
    if (p > L) {
      if (_isSpring) {
        _isSpringBackMax = true;
        _deltaValue = -s * _springValue;
      } else {
        p = L;
      }
    }
  } else if (p > 0.0f) {
    p = 0.0f;
  }
  // Once a fling has all but died, the content settles on the nearest whole page.
  if (!_isDrag && !_isSpringBackZero && !_isSpringBackMax && std::fabs(_deltaValue) < kSnapBelow && w > 0.0f &&
      vw < cw) {
    // Rounds to the nearer page, 620 of 1000 going to 1000 and 430 to 0, but not past the far
    // edge, which need not be a whole page.
    const float page = std::clamp(std::round(p / w) * w, 0.0f, std::max(L, 0.0f));
    p += (page - p) * kSnapShare;
    if (std::fabs(page - p) < 0.5f) p = page;
  }
  // 7, 8.
  rect->anchored_position = engine::Vec2(s * p, 0.0f);
  // Done in the same update as the shift of the content; otherwise the wrong page numbers would
  // show for a frame.
  if (_index != _applyIndex) apply_index();
}

// A quarter of the width as starting speed adds up to one page under the decay: 250 + 187.5 +
// 140.6 and so on approaches 1000.
void ScrollController::NextPage() { _deltaValue = sign() * _width * (1.0f - 0.75f); }
void ScrollController::PrevPage() { _deltaValue = -sign() * _width * (1.0f - 0.75f); }

const engine::MethodTable* ScrollController::methods() const {
  using engine::MethodTable;
  static const MethodTable table("ScrollController", {
                                                         MethodTable::method("NextPage", &ScrollController::NextPage),
                                                         MethodTable::method("PrevPage", &ScrollController::PrevPage),
                                                     });
  return &table;
}

const engine::FieldTable* ScrollController::fields() const {
  using engine::FieldTable;
  using T = ScrollController;
  // The frames and the content rectangle are not settable here; find_frames and content() look
  // them up.
  static const FieldTable table("ScrollController", {
                                                        FieldTable::field<T>("_isReverse", &T::_isReverse),
                                                        FieldTable::field<T>("_isSpring", &T::_isSpring),
                                                        FieldTable::field<T>("_springValue", &T::_springValue),
                                                        FieldTable::field<T>("_extraArea", &T::_extraArea),
                                                        FieldTable::field<T>("_viewPort", &T::_viewPort),
                                                    });
  return &table;
}

}  // namespace game
