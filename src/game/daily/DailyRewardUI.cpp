/*
 * Fills and colours one day card of the calendar. Code outside the card sets day, reward and
 * state; Initialize then turns the first two into texts, picture and button name, and Refresh
 * turns the state into colours. The two are independent, so a change of state needs only Refresh
 * and a change of day or prize only Initialize. Widgets are checked before use, so a card may lack
 * some of them.
 */
#include "game/daily/DailyRewardUI.h"

#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/text/Messages.h"
#include "game/ads/_ads_manager.h"
#include "services/Culture.h"

namespace game {

std::string DailyRewardUI::day_text(int day) {
  // TRANSLATORS: on a card of the daily calendar; {0} is the day's number.
  // xgettext:python-brace-format
  return engine::format_message(engine::tr("calendar", "Day {0}"),
                                {services::Culture::current().n0(static_cast<long long>(day))});
}

// Initialize rewrites all the card's texts, so a countdown shown in one of them is overwritten for
// a moment.
void DailyRewardUI::on_language_changed() {
  // A card that shows the countdown gets it back at the next second.
  Initialize();
}

// The prize text has three forms: an item shows its translated name without an amount, a card with
// showRewardName shows amount and unit, and any other card shows the bare amount.
void DailyRewardUI::Initialize() {
  if (textDay) textDay->text = day_text(day);
  const std::string amount = std::to_string(reward.reward);  // plain decimal, as the calendar always wrote it
  const std::string unit = engine::tr("prize", reward.unit);
  if (reward.is_item()) {
    if (textReward) textReward->text = unit;
  } else if (showRewardName) {
    if (textReward) textReward->text = amount + " " + unit;
  } else {
    if (textReward) textReward->text = amount;
    // Only this form also writes the amount on the advertisement button; the other two leave that
    // text as it is.
    if (ButtonRewardAdText) ButtonRewardAdText->text = amount;
  }
  if (imageReward) imageReward->picture = reward.sprite;
  // The card for day 3 names its button "rewradAD3"; the name follows the day, so it is written
  // again whenever the card is filled for another day.
  if (ButtonRewardAD) ButtonRewardAD->set_name("rewradAD" + std::to_string(day));
}

// No state switches the advertisement button on. Once a claimable card has hidden it, it stays
// hidden until other code shows it.
void DailyRewardUI::Refresh() {
  switch (state) {
    case DailyRewardState::UNCLAIMED_AVAILABLE:
      colour(colorClaim, textColorClaim);
      if (ButtonRewardAD) ButtonRewardAD->set_active(false);
      break;
    case DailyRewardState::UNCLAIMED_UNAVAILABLE:
      colour(colorUnclaimed, textColorUnclaimed);
      break;
    case DailyRewardState::CLAIMED:
      colour(colorClaimed, textColorClaimed);
      break;
  }
}

void DailyRewardUI::colour(engine::Vec4 background, engine::Vec4 text) {
  if (imageRewardBackground) imageRewardBackground->color = background;
  if (textDay) textDay->color = text;
  if (textReward) textReward->color = text;
}

// This only asks for the advert; no prize is claimed and no card state changes here. Without a
// service the press just leaves a log line.
void DailyRewardUI::rewradAD(int kind) {
  if (_ads_manager* ads = _ads_manager::Instance()) {
    ads->ShowRewardedVideo(kind);
  } else {
    engine::log("rewradAD: no advertising service; no advert shown");
  }
}

const engine::MethodTable* DailyRewardUI::methods() const {
  using engine::MethodTable;
  // The registered name is spelled like the method; anything that refers to it by name needs the
  // same spelling.
  static const MethodTable table("DailyRewardUI", {MethodTable::method("rewradAD", &DailyRewardUI::rewradAD)});
  return &table;
}

const engine::FieldTable* DailyRewardUI::fields() const {
  using engine::FieldTable;
  using T = DailyRewardUI;
  // day, reward and state are not in the table, so code has to set them before Initialize and
  // Refresh.
  static const FieldTable table("DailyRewardUI",
                                {
                                    FieldTable::field<T>("showRewardName", &T::showRewardName),
                                    FieldTable::field<T>("textDay", &T::textDay, "Text"),
                                    FieldTable::field<T>("textReward", &T::textReward, "Text"),
                                    FieldTable::field<T>("imageRewardBackground", &T::imageRewardBackground, "Image"),
                                    FieldTable::field<T>("imageReward", &T::imageReward, "Image"),
                                    FieldTable::field<T>("ButtonRewardAD", &T::ButtonRewardAD),
                                    FieldTable::field<T>("ButtonRewardAdText", &T::ButtonRewardAdText, "Text"),
                                    FieldTable::field<T>("colorClaim", &T::colorClaim),
                                    FieldTable::field<T>("colorClaimed", &T::colorClaimed),
                                    FieldTable::field<T>("colorUnclaimed", &T::colorUnclaimed),
                                    FieldTable::field<T>("textColorClaim", &T::textColorClaim),
                                    FieldTable::field<T>("textColorClaimed", &T::textColorClaimed),
                                    FieldTable::field<T>("textColorUnclaimed", &T::textColorUnclaimed),
                                });
  return &table;
}

}  // namespace game
