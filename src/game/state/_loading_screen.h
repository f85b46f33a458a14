// A loading screen: every time it is enabled it loads the scene `_scene_index`
// asynchronously and shows the progress on a bar and a percentage label.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class _loading_screen : public engine::Component {
 public:
  // Build index of the scene to load.
  int _scene_index = 0;
  // The percentage label, e.g. "50 %".
  engine::Ref<engine::Text> _loading_percentage;
  // The progress bar; its fill amount runs from 0 to 1.
  engine::Ref<engine::Image> _loading_bar;

  void on_enable() override;
  const engine::FieldTable* fields() const override;
  // The loading routine: starts the load and shows its progress once per frame until it is done.
  engine::Routine _change_scene();
  // Bar fill for an engine load progress (0..0.9 while loading): progress / 0.9, held within 0..1.
  static float fill_for_progress(float progress);
  // The label for a fill amount: the rounded percentage followed by " %".
  static std::string label_for_fill(float fill);

 private:
  void show(float progress);
};

}  // namespace game
