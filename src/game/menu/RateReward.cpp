/*
 * Opens the store page and pays a one-time coin reward with a gift pop-up. The paid flag in the
 * key-value store decides whether a press pays, and it is written through the same grant call as
 * the coins. The pop-up's text is written when it is shown and again on a language change while it
 * is open.
 */
#include "game/menu/RateReward.h"

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "game/menu/CoinGrant.h"
#include "services/Culture.h"

namespace game {
namespace {

// Without a current store the reward reads as unpaid, so rateReward goes on to the grant and
// relies on its result.
bool reward_paid() {
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  return store && store->get_int(RateReward::kRewardRateKey, 0) != 0;
}

void set_active(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (o) o->set_active(active);
}

}  // namespace

void RateReward::rateUs() {
  if (store_page.empty()) {
    engine::log("rateUs: no store page is configured");
    return;
  }
  engine().device().open_url(store_page);
}

void RateReward::rateReward() {
  rateUs();
  if (reward_paid()) return;
  // The flag is set inside the grant so that coins and flag belong together. If the grant reports
  // failure, the badge stays and no gift appears.
  if (!grant_coins(kCoins, [](engine::KeyValueStore& s) { s.set_int(kRewardRateKey, 1); })) return;
  set_active(rateRewardCoin, false);
  set_active(GiftPanel, true);
  show_gift_text();
  set_active(GiftObj, true);
}

void RateReward::show_gift_text() {
  // The count is used twice: as a number to choose the singular or plural form, and as
  // culture-formatted text in place of {0}.
  if (!GiftPanelText) return;
  // TRANSLATORS: the gift shown after rating the game; {0} is the number of coins.
  // xgettext:python-brace-format
  GiftPanelText->text = engine::format_message(engine::trn("reward", "{0} COIN", "{0} COINS", kCoins),
                                               {services::Culture::current().n0(static_cast<long long>(kCoins))});
}

void RateReward::on_language_changed() {
  // A hidden pop-up can keep its old text, because rateReward writes it anew on showing the gift.
  if (GiftPanel && GiftPanel->active_self()) show_gift_text();
}

// Hides the panel alone; GiftObj keeps its own active flag.
void RateReward::CloseGift() { set_active(GiftPanel, false); }

const engine::MethodTable* RateReward::methods() const {
  using engine::MethodTable;
  static const MethodTable table("RateReward", {
                                                   MethodTable::method("rateUs", &RateReward::rateUs),
                                                   MethodTable::method("rateReward", &RateReward::rateReward),
                                                   MethodTable::method("CloseGift", &RateReward::CloseGift),
                                               });
  return &table;
}

const engine::FieldTable* RateReward::fields() const {
  using engine::FieldTable;
  using T = RateReward;
  static const FieldTable table("RateReward", {
                                                  FieldTable::field<T>("store_page", &T::store_page),
                                                  FieldTable::field<T>("rateRewardCoin", &T::rateRewardCoin),
                                                  FieldTable::field<T>("GiftPanel", &T::GiftPanel),
                                                  FieldTable::field<T>("GiftPanelText", &T::GiftPanelText, "Text"),
                                                  FieldTable::field<T>("GiftObj", &T::GiftObj),
                                              });
  return &table;
}

}  // namespace game
