#include "game/menu/FreeCoinsPanel.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/daily/DailyCalendarPanel.h"
#include "game/daily/DailyRewardsInterface.h"
#include "game/menu/FreeCoinSettings.h"
#include "game/menu/InHouse_Ads.h"
#include "game/menu/MainMenu.h"
#include "game/menu/OtherTitles.h"
#include "game/menu/RateReward.h"
#include "game/menu/ShareApp.h"
#include "game/menu/oneDayReward.h"
#include "game/menu/RewardWidgets.h"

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
  w::icon_button(e, card, "CloseGift", "OK", "icon_check", kBottom, Vec2(0.0f, -64.0f), 88.0f, w::kGreen)
      .bind(rate, "CloseGift");
  rate.GiftPanel = card.parent()->ref();
  card.parent()->set_active(false);
}

// The menu controller of the scene being built (its object comes first in the menu's file).
MainMenu* menu_controller(engine::Engine& e) {
  engine::SceneObject* o = e.find("MainMenu");
  MainMenu* menu = o ? o->get_component<MainMenu>() : nullptr;
  if (!menu) engine::log("menu rewards: no MainMenu in the scene; the rewards are not built");
  return menu;
}

// The canvas above `o`, where pop-ups go; `o` itself when there is none.
engine::SceneObject& canvas_of(engine::SceneObject& o) {
  for (engine::SceneObject* p = &o; p; p = p->parent())
    if (p->get_component<engine::Canvas>()) return *p;
  return o;
}

}  // namespace

void build_free_coin_rewards(engine::Engine& e, engine::SceneObject& card, const FreeCoinSettings& settings) {
  MainMenu* found = menu_controller(e);
  if (!found) return;
  MainMenu& menu = *found;
  auto& rate = menu.object().add_component<RateReward>();
  rate.store_page = settings.store.android_page;
  auto& rate_button =
      w::icon_button(e, card, "rateReward", "RATE US", "icon_star", kBottom, Vec2(-0.5f * kStep, kRowY), 104.0f);
  rate_button.bind(rate, "rateReward");
  menu.rateRewardCoin = coin_badge(e, rate_button.object(), "rateRewardCoin").ref();
  rate.rateRewardCoin = menu.rateRewardCoin;

  // The share button carries its own ShareApp and calls its ShareText.
  auto& share_button =
      w::icon_button(e, card, "ShareText", "SHARE", "icon_next", kBottom, Vec2(0.5f * kStep, kRowY), 104.0f);
  auto& share = share_button.object().add_component<ShareApp>();
  share_button.bind(share, "ShareText");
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
  build_gift_popup(e, canvas_of(card), rate);
}

void build_promotions(engine::Engine& e, engine::SceneObject& box, const FreeCoinSettings& settings) {
  MainMenu* menu = menu_controller(e);
  if (!menu) return;
  auto& links = menu->object().add_component<OtherTitles>();
  links.developer_page = settings.store.developer_page;
  links.title_a_page = settings.store.other_title_a_page;
  links.title_b_page = settings.store.other_title_b_page;

  auto& face = box.add_component<engine::Image>();
  face.color = Vec4(w::kNavy.x, w::kNavy.y, w::kNavy.z, 0.92f);
  face.corner_radius = 24.0f;
  w::text(e, box, "PromotionsTitle", "MORE GAMES", kTop, Vec2(0.0f, 8.0f), Vec2(320.0f, 34.0f), w::kLabelSize + 4.0f,
          w::kWhite, true);
  auto& banner = w::image(e, box, "AdImage", kTop, Vec2(0.0f, 46.0f), Vec2(320.0f, 128.0f), w::kWhite, 12.0f);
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
    w::pill_button(e, box, buttons[i].op, buttons[i].label, kBottom,
                   Vec2((static_cast<float>(i) - 1.0f) * 108.0f, -12.0f), Vec2(100.0f, 48.0f), w::kYellow, w::kLabelSize)
        .bind(links, buttons[i].op);
  }
}

void build_menu_calendar(engine::Engine& e, engine::SceneObject& holder, const FreeCoinSettings& settings) {
  MainMenu* menu = menu_controller(e);
  if (!menu) return;
  DailyCalendarDefinition def;
  def.prizes = settings.prizes;
  def.show_reward_name = settings.show_reward_name;
  def.panel_name = "daily_panel";
  DailyRewardsInterface& calendar = build_daily_calendar(e, holder, def);
  // The calendar opens over the menu's history and steps back through it.
  calendar.menu_next_panel = [](engine::SceneObject& p) {
    if (MainMenu* m = MainMenu::instance.get()) m->NextPanel(p);
  };
  calendar.menu_close_step = [] {
    if (MainMenu* m = MainMenu::instance.get()) m->Back();
  };
  calendar.buttonClose->bind(*menu, "Back");
  menu->daily_panel = calendar.Panel;
}

}  // namespace game
