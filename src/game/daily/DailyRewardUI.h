// One day card of the calendar: its day, its prize, its state colour and the advertisement
// button that claims the next day at once (named "rewradAD" + the card's day).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/daily/Reward.h"

namespace engine {
class SceneObject;
}

namespace game {

class DailyRewardUI : public engine::Component {
 public:
  // Shows "100 COINS" instead of "100".
  bool showRewardName = false;
  engine::Ref<engine::Text> textDay;
  engine::Ref<engine::Text> textReward;
  engine::Ref<engine::Image> imageRewardBackground;
  engine::Ref<engine::Image> imageReward;
  engine::Ref<engine::SceneObject> ButtonRewardAD;
  engine::Ref<engine::Text> ButtonRewardAdText;
  engine::Vec4 colorClaim{0.24f, 0.86f, 0.52f, 1.0f};
  engine::Vec4 colorClaimed{0.42f, 0.45f, 0.52f, 1.0f};
  engine::Vec4 colorUnclaimed{0.17f, 0.24f, 0.4f, 1.0f};
  int day = 0;
  Reward reward;
  DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

  // Writes the day, the prize text and picture, and names the advertisement button.
  void Initialize();
  // Colours the card for its state; a claimable card hides its advertisement button.
  void Refresh();
  // Asks the advertising service for a rewarded video of `kind` (1 claims the next day).
  void rewradAD(int kind);

  const engine::MethodTable* methods() const override;
};

}  // namespace game
