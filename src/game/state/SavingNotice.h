// The small notice at the top of the screen while the player's progress is not being saved:
// another copy of the game owns the data folder, another program holds the progress file
// locked, the disk is full, or the file cannot be written. It shows its child "SavingNoticeBox"
// with the reason in "SavingNoticeText" and hides it again once saving is back.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/store/KeyValueStore.h"

namespace game {

class SavingNotice : public engine::Component {
 public:
  void on_start() override;
  void on_update() override;

  // What the notice says for `why` (empty while saving).
  static std::string text_for(engine::KeyValueStore::SavingOff why);

 private:
  void show(engine::KeyValueStore::SavingOff why);
  engine::KeyValueStore::SavingOff shown_ = engine::KeyValueStore::SavingOff::no;
};

}  // namespace game
