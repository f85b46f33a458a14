// The calendar panel: binds one day card per prize on its first frame (the cards are the
// items of the pooled list on dailyRewardsGroup, built with the menu scene), offers the
// claimable day with buttonClaim or counts down to the next one in orange, shows the prize
// pop-up after a claim, and opens itself over the menu when a prize is waiting. The
// advertising service claims the next day at once through GetRewradAD.
//
// Every tap may come in any order and at any speed: a day is paid once (DailyRewards
// refuses a second claim), and closing the pop-up takes at most one step in the menu's history.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class SceneObject;
}

namespace game {

class DailyRewards;
class DailyRewardUI;

class DailyRewardsInterface : public engine::Component {
 public:
  // Claiming this day schedules the calendar's reset.
  static constexpr int kLastDay = 8;
  static constexpr float kResetDelay = 0.5f;
  static constexpr float kAdClaimDelay = 0.025f;

  // The calendar panel.
  engine::Ref<engine::SceneObject> Panel;
  bool isDebug = false;
  engine::Ref<engine::SceneObject> panelDebug;
  engine::Ref<engine::Button> buttonAdvanceDay;
  engine::Ref<engine::Button> buttonAdvanceHour;
  engine::Ref<engine::Button> buttonReset;
  engine::Ref<engine::Button> buttonReloadScene;
  // The prize pop-up: its text, close button and picture.
  engine::Ref<engine::SceneObject> panelReward;
  engine::Ref<engine::Text> textReward;
  engine::Ref<engine::Button> buttonCloseReward;
  engine::Ref<engine::Image> imageReward;
  engine::Ref<engine::Button> buttonClaim;
  engine::Ref<engine::Button> buttonClose;
  // "DAY 2", or the countdown; after a claim it is the next card's day text.
  engine::Ref<engine::Text> textTimeDue;
  // Carries the pooled list of day cards (engine::PooledList); card n shows day n + 1.
  engine::Ref<engine::SceneObject> dailyRewardsGroup;
  engine::Ref<engine::SceneObject> scrollRect;
  bool readyToClaim = false;
  std::vector<engine::Ref<DailyRewardUI>> dailyRewardsUI;
  engine::Ref<DailyRewards> dailyRewards;
  // A claim happened since the prize pop-up was last closed.
  bool isDailyReward = false;

  // The menu's panel history, wired by the menu scene: open a panel on top of it
  // (NextPanel), and the step back that closing the prize pop-up takes. Unset: no menu.
  std::function<void(engine::SceneObject& panel)> menu_next_panel;
  std::function<void()> menu_close_step;

  // The live calendar panel; absent outside the menu scene.
  static inline engine::Ref<DailyRewardsInterface> instance;

  void on_create() override { instance = ref<DailyRewardsInterface>(); }
  void on_enable() override;
  void on_disable() override;
  // Builds the cards, wires the buttons, UpdateUI.
  void on_start() override;
  // The countdown; at zero the next day becomes claimable.
  void on_update() override;
  // Writes the header's "DAY 3" again in the new language.
  void on_language_changed() override;

  void UpdateUI();
  void OnInitialize(bool error, const std::string& message);
  // The prize pop-up for `day`, and the menu's start-up again (badges, car, texts).
  void OnClaimPrize(int day);
  // An advert for the calendar was watched: the clock moves a day on and the next day is claimed.
  void GetRewradAD();
  void claimRewardAd();
  // Forgets the calendar's saved state (after the last day).
  void reset();
  // The engine lays the UI out as it draws, so there is no pending layout to force.
  void SnapToReward() {}

  // The countdown text: "<color=orange>23:59:59</color>".
  static std::string countdown_text(std::chrono::system_clock::duration remaining);

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  void claim();
  void close_prize();
  // textTimeDue := `text`, giving the text it leaves back its own words.
  void point_time_due_at(const engine::Ref<engine::Text>& text);
  void count_down();
  void build_cards();
  void bind_card(engine::SceneObject& item, int day);
  // Shows "DAY `day`" in the header, the day waiting to be claimed.
  void show_day_due(int day);
  int day_due_ = 0;
  int on_claim_id_ = 0;
  // The calendar's own countdown text, which textTimeDue leaves for a card's while a day waits.
  engine::Ref<engine::Text> header_time_due_;
  int on_initialize_id_ = 0;
};

}  // namespace game
