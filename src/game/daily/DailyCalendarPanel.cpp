/*
 * Assembles the calendar's object tree in code and hands the widgets' references to the components
 * that drive them. The holder carries those components; the calendar panel and the prize pop-up
 * become separate children of it, and both start hidden. Day cards are not made during this
 * assembly: a template goes to the interface, and each build() call places one card by counting
 * the children its parent already has.
 */
#include "game/daily/DailyCalendarPanel.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/daily/DailyRewardUI.h"
#include "game/daily/DailyRewards.h"
#include "game/daily/DailyRewardsInterface.h"
#include "game/daily/IntegrationDailyRewards.h"
#include "game/menu/RewardWidgets.h"

namespace game {
namespace {

namespace w = widgets;
using engine::Vec2;
using engine::Vec4;

// Anchors are fractions of the parent, with y growing downwards. Offsets from kTop are therefore
// positive and offsets from kBottom negative when a widget is to stay inside its parent.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 0.0f};
constexpr Vec2 kBottom{0.5f, 1.0f};
constexpr Vec2 kCardSize{230.0f, 130.0f};
constexpr float kCardGap = 16.0f;
constexpr int kColumns = 4;

// One day card. Each new card takes the next cell of a four-column grid of its parent.
class DayCardTemplate : public engine::Template {
 public:
  DayCardTemplate(bool show_reward_name, int advert_kind)
      : show_reward_name_(show_reward_name), advert_kind_(advert_kind) {}

  engine::SceneObject& build(engine::Engine& e, engine::SceneObject* parent) const override {
    // The count has to be read before the card is created, because the new card becomes a child of
    // the same parent and would shift its own cell by one.
    const int cell = parent ? static_cast<int>(parent->child_count()) : 0;
    // Column and row are centred on the parent for a grid of four columns and two rows. Cell 0
    // lands at (-1.5 * 246, -0.5 * 146) = (-369, -73); cell 5 is column 1, row 1, at (-123, 73). A
    // ninth card would start a third row at y = 219, below the group's rectangle.
    const float x = (static_cast<float>(cell % kColumns) - 1.5f) * (kCardSize.x + kCardGap);
    const float y = (static_cast<float>(cell / kColumns) - 0.5f) * (kCardSize.y + kCardGap);
    // Without a parent there is no grid to join, so the card is a bare object with a default
    // image, and its size and place are left unset.
    auto& background = parent ? w::image(e, *parent, "DayCard", kCentre, Vec2(x, y), kCardSize, Vec4(1.0f), 20.0f)
                              : e.create_object("DayCard").add_component<engine::Image>();
    engine::SceneObject& card = background.object();
    auto& ui = card.add_component<DailyRewardUI>();
    ui.showRewardName = show_reward_name_;
    ui.imageRewardBackground = background.ref<engine::Image>();
    ui.textDay = w::text(e, card, "textDay", "Day", kTop, Vec2(0.0f, 8.0f), Vec2(210.0f, 32.0f), w::kLabelSize + 4.0f,
                         w::kWhite, true)
                     .ref<engine::Text>();
    auto& picture = w::image(e, card, "imageReward", kCentre, Vec2(0.0f), Vec2(48.0f), w::kWhite, 0.0f);
    picture.blocks_pointer = false;
    ui.imageReward = picture.ref<engine::Image>();
    ui.textReward = w::text(e, card, "textReward", "", kBottom, Vec2(0.0f, -10.0f), Vec2(210.0f, 28.0f),
                            w::kLabelSize, w::kYellow, true)
                        .ref<engine::Text>();
    // The advert claim: a small green button at the card's right edge, beside the picture.
    auto& advert = w::image(e, card, "rewradAD", Vec2(1.0f, 0.5f), Vec2(-8.0f, 0.0f), Vec2(52.0f), w::kGreen, 26.0f);
    // The icon lies on top of the button's own image; letting the pointer through it keeps a press
    // on the icon a press on the button.
    w::image(e, advert.object(), "rewradADIcon", kCentre, Vec2(0.0f), Vec2(28.0f), w::kNavy, 0.0f, "icon_play")
        .blocks_pointer = false;
    ui.ButtonRewardAdText = w::text(e, advert.object(), "ButtonRewardAdText", "", kBottom, Vec2(0.0f, 16.0f),
                                    Vec2(90.0f, 20.0f), 16.0f, w::kWhite, true)
                                .ref<engine::Text>();
    // The handler is looked up by name, so this text must match the entry in
    // DailyRewardUI::methods(). The advert kind is the argument passed on each press.
    advert.object().add_component<engine::Button>().bind(ui, "rewradAD", advert_kind_);
    // Hidden until DailyRewardsInterface::UpdateUI picks this card as the next day to wait for.
    advert.object().set_active(false);
    ui.ButtonRewardAD = advert.object().ref();
    return card;
  }

 private:
  bool show_reward_name_;
  int advert_kind_;
};

void build_prize_popup(engine::Engine& e, engine::SceneObject& canvas, DailyRewardsInterface& ui) {
  engine::SceneObject& card = w::modal_panel(e, canvas, "panelReward", "YOU GOT", Vec2(560.0f, 460.0f));
  auto& picture = w::image(e, card, "imageReward", kCentre, Vec2(0.0f, -30.0f), Vec2(120.0f), w::kWhite, 0.0f);
  picture.blocks_pointer = false;
  ui.imageReward = picture.ref<engine::Image>();
  ui.textReward =
      w::text(e, card, "textReward", "", kCentre, Vec2(0.0f, 50.0f), Vec2(500.0f, 50.0f), w::kBodySize, w::kYellow, true)
          .ref<engine::Text>();
  ui.buttonCloseReward =
      w::icon_button(e, card, "buttonCloseReward", "OK", "icon_check", kBottom, Vec2(0.0f, -64.0f), 88.0f, w::kGreen)
          .ref<engine::Button>();
  // The pop-up is shown and hidden through the card's parent, so what modal_panel puts around the
  // card comes and goes with it.
  ui.panelReward = card.parent()->ref();
  card.parent()->set_active(false);
}

}  // namespace

DailyRewardsInterface& build_daily_calendar(engine::Engine& e, engine::SceneObject& holder,
                                            const DailyCalendarDefinition& def) {
  // An existing rectangle is kept as the caller laid it out; only a holder without one is
  // stretched over its parent, so that the panel and pop-up have an area to fill.
  if (!holder.get_component<engine::UiRect>()) holder.add_component<engine::UiRect>().stretch();
  auto& rewards = holder.add_component<DailyRewards>();
  rewards.rewards = def.prizes;
  holder.add_component<IntegrationDailyRewards>().dailyRewards = rewards.ref<DailyRewards>();
  auto& ui = holder.add_component<DailyRewardsInterface>();
  ui.dailyRewards = rewards.ref<DailyRewards>();
  ui.dailyRewardPrefab = std::make_shared<DayCardTemplate>(def.show_reward_name, def.advert_kind);

  engine::SceneObject& panel = e.create_object(def.panel_name, &holder);
  panel.add_component<engine::UiRect>().stretch();
  panel.add_component<engine::Image>().color = w::kBackdrop;
  auto& card = w::image(e, panel, "DailyCard", kCentre, Vec2(0.0f, 40.0f), Vec2(1040.0f, 590.0f), w::kNavy, 28.0f);
  w::text(e, card.object(), "DailyTitle", "DAILY REWARDS", kTop, Vec2(0.0f, 16.0f), Vec2(800.0f, 70.0f), w::kTitleSize,
          w::kWhite, true);
  ui.textTimeDue = w::text(e, card.object(), "textTimeDue", "", kTop, Vec2(0.0f, 86.0f), Vec2(600.0f, 40.0f),
                           w::kBodySize, w::kWhite, true)
                       .ref<engine::Text>();
  // Exactly large enough for the template's two rows of four: 4 * 230 + 3 * 16 = 968 wide and 2 *
  // 130 + 16 = 276 high. Changing the card size or gap moves both the grid and this rectangle, but
  // the enclosing card's 1040 by 590 is fixed separately.
  auto& group = w::rect(e, card.object(), "dailyRewardsGroup", kTop, Vec2(0.0f, 136.0f),
                        Vec2(4.0f * kCardSize.x + 3.0f * kCardGap, 2.0f * kCardSize.y + kCardGap));
  ui.dailyRewardsGroup = group.ref();
  ui.scrollRect = group.ref();
  // Claim and close share one position and size. That works because UpdateUI activates one of them
  // and deactivates the other.
  ui.buttonClaim =
      w::icon_button(e, card.object(), "buttonClaim", "CLAIM", "icon_gift", kBottom, Vec2(0.0f, -62.0f), 88.0f, w::kGreen)
          .ref<engine::Button>();
  ui.buttonClose =
      w::icon_button(e, card.object(), "buttonClose", "CLOSE", "icon_close", kBottom, Vec2(0.0f, -62.0f), 88.0f)
          .ref<engine::Button>();
  ui.Panel = panel.ref();
  panel.set_active(false);
  // The pop-up hangs on the holder, not on the panel, so it can still appear after a claim made
  // while the calendar panel is hidden.
  build_prize_popup(e, holder, ui);
  return ui;
}

}  // namespace game
