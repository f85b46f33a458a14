#include "game/menu/FreeCoinsPanel.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/menu/FreeCoinSettings.h"
#include "game/menu/InHouse_Ads.h"
#include "game/menu/MainMenu.h"
#include "game/menu/OtherTitles.h"
#include "game/menu/RateReward.h"
#include "game/menu/ShareApp.h"
#include "game/menu/oneDayReward.h"
#include "game/play/PlayWidgets.h"

namespace game {
namespace {

namespace w = widgets;
using engine::Vec2;
using engine::Vec4;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 0.0f};
constexpr Vec2 kBottom{0.5f, 1.0f};
// The free-coins card's round buttons: their row, and the spacing between them.
constexpr float kRowY = -96.0f;
constexpr float kStep = 180.0f;

// A "+500" coin badge on a button's top-right edge, named after the menu field that points at it.
engine::SceneObject& coin_badge(engine::Engine& e, engine::SceneObject& button, const char* name) {
  auto& badge = w::image(e, button, name, Vec2(1.0f, 0.0f), Vec2(20.0f, -12.0f), Vec2(84.0f, 36.0f), w::kYellow, 18.0f);
  badge.blocks_pointer = false;
  w::text(e, badge.object(), std::string(name) + "Text", "+500", kCentre, Vec2(0.0f), Vec2(84.0f, 36.0f), 20.0f,
          w::kNavy, true);
  return badge.object();
}

void build_gift_popup(engine::Engine& e, engine::SceneObject& canvas, RateReward& rate) {
  engine::SceneObject& card = w::modal_panel(e, canvas, "GiftPanel", "THANK YOU!", Vec2(560.0f, 460.0f));
  auto& gift = w::image(e, card, "GiftObj", kCentre, Vec2(0.0f, -40.0f), Vec2(110.0f), w::kYellow, 0.0f, "icon_gift");
  gift.blocks_pointer = false;
  rate.GiftObj = gift.object().ref();
  rate.GiftPanelText = w::text(e, card, "GiftPanelText", "", kCentre, Vec2(0.0f, 50.0f), Vec2(500.0f, 50.0f),
                               w::kBodySize, w::kYellow, true)
                           .ref<engine::Text>();
  auto& ok = w::icon_button(e, card, "GiftPanelClose", "OK", "icon_check", kBottom, Vec2(0.0f, -64.0f), 88.0f, w::kGreen);
  engine::Ref<engine::SceneObject> panel = card.parent()->ref();
  ok.add_listener([panel] {
    if (panel) panel->set_active(false);
  });
  rate.GiftPanel = panel;
  card.parent()->set_active(false);
}

}  // namespace

void build_free_coin_rewards(engine::Engine& e, engine::SceneObject& card, engine::SceneObject& canvas, MainMenu& menu,
                             const FreeCoinSettings& settings) {
  auto& rate = menu.object().add_component<RateReward>();
  rate.store_page = settings.store.android_page;
  auto& rate_button =
      w::icon_button(e, card, "rateReward", "RATE US", "icon_star", kBottom, Vec2(-0.5f * kStep, kRowY), 104.0f);
  rate_button.bind(rate, "rateReward");
  menu.rateRewardCoin = coin_badge(e, rate_button.object(), "rateRewardCoin").ref();
  rate.rateRewardCoin = menu.rateRewardCoin;

  // The share button carries its own ShareApp, which listens to its clicks.
  auto& share_button =
      w::icon_button(e, card, "ShareText", "SHARE", "icon_next", kBottom, Vec2(0.5f * kStep, kRowY), 104.0f);
  auto& share = share_button.object().add_component<ShareApp>();
  share.shareButton = share_button.ref<engine::Button>();
  share.giveReward = true;
  share.android_page = settings.store.android_page;
  share.ios_page = settings.store.ios_page;
  if (!settings.store.messenger_package.empty()) share.packageName = settings.store.messenger_package;
  menu.shareRewardCoin = coin_badge(e, share_button.object(), "shareRewardCoin").ref();
  share.shareRewardCoin = menu.shareRewardCoin;

  // The timed reward: its countdown over its collect button.
  auto& timed = w::rect(e, card, "oneDayReward", kBottom, Vec2(1.5f * kStep, kRowY), Vec2(160.0f, 104.0f));
  auto& reward = timed.add_component<oneDayReward>();
  auto& holder = w::rect(e, timed, "RewardButton", kCentre, Vec2(0.0f), Vec2(104.0f));
  auto& collect = w::icon_button(e, holder, "GetReward", "", "icon_gift", kCentre, Vec2(0.0f), 104.0f, w::kGreen);
  collect.bind(reward, "GetReward");
  reward.RewardButton = holder.ref();
  reward.txt_timer = w::text(e, timed, "txt_timer", "", kBottom, Vec2(0.0f, 40.0f), Vec2(200.0f, 32.0f), w::kLabelSize,
                             w::kWhite, true)
                         .ref<engine::Text>();
  build_gift_popup(e, canvas, rate);
}

void build_promotions(engine::Engine& e, engine::SceneObject& main_panel, MainMenu& menu,
                      const FreeCoinSettings& settings) {
  auto& links = menu.object().add_component<OtherTitles>();
  links.developer_page = settings.store.developer_page;
  links.title_a_page = settings.store.other_title_a_page;
  links.title_b_page = settings.store.other_title_b_page;

  auto& box = w::image(e, main_panel, "Promotions", Vec2(1.0f, 0.5f), Vec2(-24.0f, -40.0f), Vec2(344.0f, 250.0f),
                       Vec4(w::kNavy.x, w::kNavy.y, w::kNavy.z, 0.92f), 24.0f);
  w::text(e, box.object(), "PromotionsTitle", "MORE GAMES", kTop, Vec2(0.0f, 8.0f), Vec2(320.0f, 34.0f),
          w::kLabelSize + 4.0f, w::kWhite, true);
  auto& banner = w::image(e, box.object(), "AdImage", kTop, Vec2(0.0f, 46.0f), Vec2(320.0f, 128.0f), w::kWhite, 12.0f);
  auto& ads = banner.object().add_component<InHouse_Ads>();
  ads.AdImage = banner.ref<engine::Image>();
  for (const Promotion& p : settings.promotions) {
    ads.AdsSprites.push_back(p.picture);
    ads.AdsURL.push_back(p.address);
  }
  banner.object().add_component<engine::Button>().bind(ads, "OnAdClick");
  const struct {
    const char* op;
    const char* label;
  } buttons[] = {{"More", "ALL"}, {"openOtherTitleA", "TOW"}, {"openOtherTitleB", "FIRE"}};
  for (int i = 0; i < 3; ++i) {
    w::pill_button(e, box.object(), buttons[i].op, buttons[i].label, kBottom,
                   Vec2((static_cast<float>(i) - 1.0f) * 108.0f, -12.0f), Vec2(100.0f, 48.0f), w::kYellow, w::kLabelSize)
        .bind(links, buttons[i].op);
  }
}

}  // namespace game
