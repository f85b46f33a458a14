// The menu's rating reward: the rate buttons open this game's store page, and the one that
// carries the coin badge pays 500 coins the first time, with the gift pop-up. Sits next to
// the menu controller, which hides the badge on later visits; buttons call rateUs and
// rateReward by name.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class SceneObject;
}

namespace game {

class RateReward : public engine::Component {
 public:
  // Store key: the rating reward was paid (1).
  static constexpr const char* kRewardRateKey = "rewardRate";
  static constexpr int kCoins = 500;

  // This game's page in the Android store (a setting).
  std::string store_page;
  // The coin badge on the rate button, hidden once the reward is paid.
  engine::Ref<engine::SceneObject> rateRewardCoin;
  // The gift pop-up, its text ("500 COINS") and its decoration.
  engine::Ref<engine::SceneObject> GiftPanel;
  engine::Ref<engine::Text> GiftPanelText;
  engine::Ref<engine::SceneObject> GiftObj;

  // Opens the store page.
  void rateUs();
  // Opens the store page; the first time also pays 500 coins (with "rewardRate" in the same commit) and shows the gift.
  void rateReward();
  // Hides the gift pop-up.
  void CloseGift();
  // Writes the shown gift's text again in the new language.
  void on_language_changed() override;

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;
 private:
  // The gift pop-up's "500 COINS" in the player's language.
  void show_gift_text();
};

}  // namespace game
