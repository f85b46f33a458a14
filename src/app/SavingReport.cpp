/*
 * Writes a line only when the store's saving state differs from the last one reported. The
 * constructor counts the starting state as already reported, so a run that begins unable to save
 * prints nothing here until that changes.
 */
#include "app/SavingReport.h"

#include "engine/Engine.h"
#include "game/state/SavingNotice.h"

namespace app {

using SavingOff = engine::KeyValueStore::SavingOff;

SavingReport::SavingReport(engine::Engine& engine, std::ostream& err) : engine_(engine), err_(err) {
  reported_ = state();
}

SavingOff SavingReport::state() const {
  const engine::KeyValueStore* store = engine_.store();
  // An engine without a store counts as saving normally.
  return store ? store->saving_off() : SavingOff::no;
}

void SavingReport::late_frame() {
  const SavingOff now = state();
  if (now == reported_) return;
  if (now == SavingOff::no)
    err_ << "marvane: saving is on again\n";
  else
    err_ << "marvane: saving stopped: " << game::SavingNotice::text_for(now) << "\n";
  err_.flush();
  reported_ = now;
}

}  // namespace app
