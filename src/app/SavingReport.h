// One line on standard error each time saving stops during a run and each time it comes
// back, with the reason; the start-up line of a run that cannot save is GameRun's.
#pragma once

#include <ostream>

#include "engine/System.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
class Engine;
}

namespace app {

class SavingReport : public engine::System {
 public:
  SavingReport(engine::Engine& engine, std::ostream& err);
  void late_frame() override;

 private:
  engine::KeyValueStore::SavingOff state() const;
  engine::Engine& engine_;
  std::ostream& err_;
  engine::KeyValueStore::SavingOff reported_;
};

}  // namespace app
