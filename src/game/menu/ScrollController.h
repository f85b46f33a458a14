// The scrolling level pages: free horizontal scrolling of the content rectangle with
// inertia and rubber-band edges, over a small fixed set of page frames that are
// renumbered as the content moves, so 500 levels need only a few frames of buttons.
//
// Notation: x is the content's anchored position; s = +1 (or -1 with _isReverse);
// p = s * x is the scroll progress, 0 at the start; w is a frame's width; cw the
// content's width; vw the window's; L = cw - vw + _extraArea the far edge.
// Velocities and spring speeds are canvas units per frame.
#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class UiRect;
}

namespace game {

class ButtonIndexManager;

class ScrollController : public engine::PointerHandler {
 public:
  // Later pages come in from the right when true (the finger moves left).
  bool _isReverse = false;
  // Rubber-band edges (true) or hard edges.
  bool _isSpring = true;
  // Speed of a spring-back, units per frame.
  float _springValue = 50.0f;
  // Extra travel allowed beyond the far end.
  float _extraArea = 0.0f;
  // The visible window (an object with a rectangle); only its width is used.
  engine::Ref<engine::SceneObject> _viewPort;
  // The content itself; its own rectangle when not set.
  engine::Ref<engine::UiRect> _rectTransform;
  // Velocity: change of x per frame.
  float _deltaValue = 0.0f;
  // A pointer is held down.
  bool _isDrag = false;
  // Width of one page frame.
  float _width = 0.0f;
  // The page the first frame shows; the page last applied to the frames.
  int _index = 0;
  int _applyIndex = 0;
  // Largest allowed _index (negative with fewer pages than frames); number of levels.
  int _maxIndex = 0;
  int _maxStage = 0;
  bool _isSpringBackZero = false;
  bool _isSpringBackMax = false;
  // The page frames in order; frame i shows page _index + i. When the scene gives none,
  // they are the frames among the content's children, in child order.
  std::vector<engine::Ref<ButtonIndexManager>> _indexManager;

  // Lays the frames out side by side and sizes the content.
  void on_create() override;
  // Recomputes the pages from the menu's number of levels and the progress.
  void on_enable() override;
  void on_disable() override;
  void on_update() override;

  void on_pointer_down(const engine::PointerEvent& e) override { OnPointerDown(e); }
  void on_drag(const engine::PointerEvent& e) override { OnDrag(e); }
  bool takes_drags() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e);
  void OnDrag(const engine::PointerEvent& e);

  void refreshScroll();
  // Pages for `maxStage` levels; the content placed from the saved progress.
  void setScroll(int maxStage);
  // Numbers every frame from _index.
  void init();

  // The page arrows: a fling of exactly one page on or back (the snap then settles it).
  void NextPage();
  void PrevPage();
  // Below this speed (units per frame) the content eases by kSnapShare a frame onto the nearest page.
  static constexpr float kSnapBelow = 2.0f;
  static constexpr float kSnapShare = 0.25f;

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  engine::UiRect* content();
  float sign() const { return _isReverse ? -1.0f : 1.0f; }
  float viewport_width();
  void apply_index();
  void find_frames();
};

}  // namespace game
