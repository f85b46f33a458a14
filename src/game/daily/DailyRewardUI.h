// One day card of the calendar: its day, its prize, its state colours and the advertisement
// button that claims the next day at once (named "rewradAD" + the card's day). The card is an
// item of the calendar's pooled list; its widgets and colours come from the scene file.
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
  // Background colours of the card when claimable, claimed and still to come.
  engine::Vec4 colorClaim{1.0f};
  engine::Vec4 colorClaimed{1.0f};
  engine::Vec4 colorUnclaimed{1.0f};
  // The day's and the prize's text colour on each of those backgrounds, so that both stay readable.
  engine::Vec4 textColorClaim{1.0f};
  engine::Vec4 textColorClaimed{1.0f};
  engine::Vec4 textColorUnclaimed{1.0f};
  int day = 0;
  Reward reward;
  DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

  // Writes the day, the prize text and picture, and names the advertisement button.
  void Initialize();
  // Writes the card's texts again in the new language.
  void on_language_changed() override;
  // "Day 3" in the player's language.
  static std::string day_text(int day);
  // Colours the card and its texts for its state; a claimable card hides its advertisement button.
  void Refresh();
  // Asks the advertising service for a rewarded video of `kind` (1 claims the next day).
  void rewradAD(int kind);

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  void colour(engine::Vec4 background, engine::Vec4 text);
};

}  // namespace game
