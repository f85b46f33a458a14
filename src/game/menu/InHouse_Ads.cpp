/*
 * Runs the promotion banner as a timer that re-arms itself: enabling the component picks and shows
 * a promotion, and each pick schedules the next until disabling cancels it. A tap opens the
 * address at the index the last pick left, so picture and address stay paired.
 */
#include "game/menu/InHouse_Ads.h"

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace game {

void InHouse_Ads::ChangeAD() {
  const size_t n = count();
  if (n == 0) {
    engine::log("InHouse_Ads: no promotions are configured");
    return;
  }
  // Truncation gives each promotion an equal share: with n = 3, a draw of 2.7 gives 2. Should the
  // draw be 3.0 itself, the next line brings it back to 2.
  index = static_cast<int>(engine::random_range(0.0, static_cast<double>(n)));
  if (index >= static_cast<int>(n)) index = static_cast<int>(n) - 1;
  if (AdImage) AdImage->picture = AdsSprites[static_cast<size_t>(index)];
  // One cycle only, however often the banner is enabled.
  cancel_invoke(&InHouse_Ads::ChangeAD);
  invoke(&InHouse_Ads::ChangeAD, kPeriodSeconds);
}

void InHouse_Ads::OnAdClick() {
  // index starts at 0, so with no promotions this check is what makes a tap do nothing.
  if (index < 0 || static_cast<size_t>(index) >= count()) return;
  engine().device().open_url(AdsURL[static_cast<size_t>(index)]);
}

const engine::MethodTable* InHouse_Ads::methods() const {
  using engine::MethodTable;
  static const MethodTable table("InHouse_Ads", {
                                                    MethodTable::method("ChangeAD", &InHouse_Ads::ChangeAD),
                                                    MethodTable::method("OnAdClick", &InHouse_Ads::OnAdClick),
                                                });
  return &table;
}

const engine::FieldTable* InHouse_Ads::fields() const {
  using engine::FieldTable;
  using T = InHouse_Ads;
  static const FieldTable table("InHouse_Ads", {
                                                   FieldTable::field<T>("AdImage", &T::AdImage, "Image"),
                                                   FieldTable::field<T>("AdsSprites", &T::AdsSprites),
                                                   FieldTable::field<T>("AdsURL", &T::AdsURL),
                                               });
  return &table;
}

}  // namespace game
