/*
 * Watches each update whether the current store can save and shows or hides the notice box to
 * match. on_update works out the reason and calls show only when it differs from the one last
 * shown, so the child lookups are not repeated every frame.
 */
#include "game/state/SavingNotice.h"

#include "engine/SceneObject.h"
#include "engine/text/Messages.h"
#include "engine/ui/Text.h"

namespace game {

using SavingOff = engine::KeyValueStore::SavingOff;

std::string SavingNotice::text_for(SavingOff why) {
  switch (why) {
    case SavingOff::no:
      return {};
    // TRANSLATORS: a notice over the menu when the player's progress cannot be saved.
    case SavingOff::for_this_run:
      return engine::tr("saving", "Marvane is already running with this progress; nothing you do here is saved");
    case SavingOff::locked:
      return engine::tr("saving", "Another program holds your progress file; nothing is saved until it lets go");
    case SavingOff::disk_full:
      return engine::tr("saving", "The disk is full; nothing is saved until there is room");
    case SavingOff::cannot_write:
      return engine::tr("saving", "Your progress file cannot be written; nothing you do here is saved");
  }
  // Reached only by a value outside the cases above.
  return {};
}

// Hides the box whatever state the scene gave it.
void SavingNotice::on_start() { show(SavingOff::no); }

void SavingNotice::on_update() {
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  // A run without a store file (a test's memory store) has nothing to tell.
  const SavingOff why = store && !store->file().empty() ? store->saving_off() : SavingOff::no;
  if (why != shown_) show(why);
}

void SavingNotice::show(SavingOff why) {
  // Recorded before the lookup, so a missing box is not searched for again until the reason
  // changes.
  shown_ = why;
  engine::SceneObject* box = object().find_descendant("SavingNoticeBox");
  if (!box) return;
  if (engine::SceneObject* label = box->find_descendant("SavingNoticeText"))
    if (auto* t = label->get_component<engine::Text>()) t->text = text_for(why);
  box->set_active(why != SavingOff::no);
}

}  // namespace game
