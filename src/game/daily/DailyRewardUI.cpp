#include "game/daily/DailyRewardUI.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/ads/_ads_manager.h"

namespace game {

void DailyRewardUI::Initialize() {
  if (textDay) textDay->text = "Day " + std::to_string(day);
  const std::string amount = std::to_string(reward.reward);
  if (reward.is_item()) {
    if (textReward) textReward->text = reward.unit;
  } else if (showRewardName) {
    if (textReward) textReward->text = amount + " " + reward.unit;
  } else {
    if (textReward) textReward->text = amount;
    if (ButtonRewardAdText) ButtonRewardAdText->text = amount;
  }
  if (imageReward) imageReward->picture = reward.sprite;
  if (ButtonRewardAD) ButtonRewardAD->set_name("rewradAD" + std::to_string(day));
}

void DailyRewardUI::Refresh() {
  switch (state) {
    case DailyRewardState::UNCLAIMED_AVAILABLE:
      if (imageRewardBackground) imageRewardBackground->color = colorClaim;
      if (ButtonRewardAD) ButtonRewardAD->set_active(false);
      break;
    case DailyRewardState::UNCLAIMED_UNAVAILABLE:
      if (imageRewardBackground) imageRewardBackground->color = colorUnclaimed;
      break;
    case DailyRewardState::CLAIMED:
      if (imageRewardBackground) imageRewardBackground->color = colorClaimed;
      break;
  }
}

void DailyRewardUI::rewradAD(int kind) {
  if (_ads_manager* ads = _ads_manager::Instance()) {
    ads->ShowRewardedVideo(kind);
  } else {
    engine::log("rewradAD: no advertising service; no advert shown");
  }
}

const engine::MethodTable* DailyRewardUI::methods() const {
  using engine::MethodTable;
  static const MethodTable table("DailyRewardUI", {MethodTable::method("rewradAD", &DailyRewardUI::rewradAD)});
  return &table;
}

}  // namespace game
