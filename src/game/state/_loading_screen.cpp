/*
 * Loads a scene in the background from a routine started on each enable, and passes the load's
 * progress to the bar and the label once per frame. Either widget may be absent; the load goes on
 * without it.
 */
#include "game/state/_loading_screen.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Math.h"
#include "services/Culture.h"

namespace game {

void _loading_screen::on_enable() { start_routine(_change_scene()); }

// A progress of 0.9 already fills the bar, and 0.45 gives 0.5, shown as "50 %"; the clamp holds
// anything above 0.9 at 1.
float _loading_screen::fill_for_progress(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

std::string _loading_screen::label_for_fill(float fill) {
  return services::Culture::current().f0(static_cast<double>(fill) * 100.0) + " %";
}

void _loading_screen::show(float progress) {
  float fill = 0.0f;
  if (auto* bar = _loading_bar.get()) {
    // Moves by at most 1 per frame, i.e. straight to the target.
    bar->set_fill_amount(engine::move_towards(bar->fill_amount(), fill_for_progress(progress), 1.0f));
    // Read back from the bar so that the label shows the same fill as the bar.
    fill = bar->fill_amount();
  } else {
    fill = fill_for_progress(progress);
  }
  if (auto* label = _loading_percentage.get()) label->text = label_for_fill(fill);
}

engine::Routine _loading_screen::_change_scene() {
  auto op = engine().load_scene_async(_scene_index);
  while (!op->done()) {
    show(op->progress());
    // Yields until the next frame; without it the loop would spin inside one frame.
    co_await engine::next_frame();
  }
}

const engine::FieldTable* _loading_screen::fields() const {
  using T = _loading_screen;
  static const engine::FieldTable table(
      "_loading_screen", {
                             engine::FieldTable::field<T>("_scene_index", &T::_scene_index),
                             engine::FieldTable::field<T>("_loading_percentage", &T::_loading_percentage, "Text"),
                             engine::FieldTable::field<T>("_loading_bar", &T::_loading_bar, "Image"),
                         });
  return &table;
}

}  // namespace game
