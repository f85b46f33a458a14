/*
 * Turns the state held by a DailyRewards object into the calendar panel, and the player's taps
 * back into calls on it. on_enable subscribes to claims and start-up, and on_start binds the cards
 * and wires the buttons. UpdateUI re-reads the calendar and sets card states, buttons and header
 * from it; a claim, a clock shift, the end of a countdown and the reset all go through it.
 * readyToClaim gates the per-frame countdown, so it must be clear for time to be shown.
 * textTimeDue is a moving target: it names the header's text or a card's, whichever the countdown
 * writes at the moment.
 */
#include "game/daily/DailyRewardsInterface.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/UiRect.h"
#include "game/daily/DailyRewardUI.h"
#include "game/daily/DailyRewards.h"
#include "game/menu/MainMenu.h"
#include "game/state/SaveData.h"
#include "services/Culture.h"

namespace game {
namespace {

void set_active(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (o) o->set_active(active);
}

// Works on the button's object, so a button switched off disappears as a whole instead of staying
// visible but dead. Like the overload above, it skips a reference that is not set.
void set_active(const engine::Ref<engine::Button>& b, bool active) {
  if (b) b->object().set_active(active);
}

}  // namespace

void DailyRewardsInterface::on_enable() {
  DailyRewards* rewards = dailyRewards.get();
  if (!rewards) return;
  // The listeners hold a Ref and test it at each call instead of capturing this. Both ids are kept
  // because on_disable needs them to remove exactly these two.
  auto self = ref<DailyRewardsInterface>();
  on_claim_id_ = rewards->onClaimPrize.add([self](int day) {
    if (self) self->OnClaimPrize(day);
  });
  on_initialize_id_ = rewards->onInitialize.add([self](bool error, const std::string& message) {
    if (self) self->OnInitialize(error, message);
  });
}

void DailyRewardsInterface::on_disable() {
  // Must mirror on_enable: without the removal, each disable and enable would leave one more pair
  // of listeners behind, and a single claim would then run OnClaimPrize several times. Ids given
  // out by Listeners start at 1, so the initial 0 matches no entry.
  if (DailyRewards* rewards = dailyRewards.get()) {
    rewards->onClaimPrize.remove(on_claim_id_);
    rewards->onInitialize.remove(on_initialize_id_);
  }
}

void DailyRewardsInterface::build_cards() {
  DailyRewards* rewards = dailyRewards.get();
  engine::PooledList* cards = dailyRewardsGroup ? dailyRewardsGroup->get_component<engine::PooledList>() : nullptr;
  if (!rewards || !cards) {
    engine::log("DailyRewardsInterface: no calendar or no pooled list of day cards; no day cards");
    return;
  }
  const int n = static_cast<int>(rewards->rewards.size());
  if (static_cast<size_t>(n) > cards->item_count())
    engine::log("DailyRewardsInterface: " + std::to_string(n) + " prizes but " + std::to_string(cards->item_count()) +
                " day cards; the later days have no card");
  auto self = ref<DailyRewardsInterface>();
  // Entries count from 0 and days from 1, so entry 0 is bound as day 1.
  cards->set_binder([self](engine::SceneObject& item, int entry) {
    if (self) self->bind_card(item, entry + 1);
  });
  cards->set_model_size(n);
  // Stops at the shorter of the two: 8 prizes over 7 items keep seven cards. Order matters here,
  // because UpdateUI later uses a day count as an index into dailyRewardsUI, which fits only while
  // index i holds day i + 1.
  for (size_t i = 0; i < cards->item_count() && i < static_cast<size_t>(n); ++i)
    if (engine::SceneObject* item = cards->item(i))
      if (DailyRewardUI* ui = item->get_component<DailyRewardUI>()) dailyRewardsUI.push_back(ui->ref<DailyRewardUI>());
}

void DailyRewardsInterface::bind_card(engine::SceneObject& item, int day) {
  DailyRewardUI* ui = item.get_component<DailyRewardUI>();
  DailyRewards* rewards = dailyRewards.get();
  if (!ui || !rewards) return;
  item.transform().set_local_scale({1.0f, 1.0f, 0.0f});
  // This day is what UpdateUI compares with the calendar's available and last days, so it has to
  // be the 1-based day and not the list's entry.
  ui->day = day;
  ui->reward = rewards->GetReward(day);
  ui->Initialize();
  // The last day's item is shown twice as big. Widgets are drawn from their rectangle, so it grows too,
  // once: the list binds a card again whenever it re-binds.
  const int n = static_cast<int>(rewards->rewards.size());
  // The x scale doubles as the mark that the growth has been done. The first bind sets it to 2, so
  // a later bind skips the block and the rectangle is not doubled again to four times its size. A
  // last prize with an amount keeps its normal size.
  if (day == n && ui->reward.reward == 0 && ui->imageReward && ui->imageReward->transform().local_scale().x != 2.0f) {
    ui->imageReward->transform().set_local_scale({2.0f, 2.0f, 2.0f});
    if (auto* r = ui->imageReward->object().get_component<engine::UiRect>()) r->size *= 2.0f;
  }
}

void DailyRewardsInterface::on_start() {
  // Remembers the header's own text before UpdateUI below can move textTimeDue onto a card; reset
  // needs it to bring the header back. The test keeps a later run from storing a card's text here.
  if (!header_time_due_) header_time_due_ = textTimeDue;
  // build_cards appends, so it runs only while there are no cards; a second run would list each
  // card twice.
  if (dailyRewardsUI.empty()) build_cards();
  set_active(panelDebug, isDebug);
  set_active(buttonClose, false);
  auto self = ref<DailyRewardsInterface>();
  if (buttonClaim) buttonClaim->add_listener([self] {
    if (self) self->claim();
  });
  if (buttonCloseReward) buttonCloseReward->add_listener([self] {
    if (self) self->close_prize();
  });
  // Shared by both clock buttons. The shift is added to debugTime, so taps add up: one day tap and
  // two hour taps make 26 hours.
  auto shift = [self](std::chrono::hours by) {
    if (!self || !self->dailyRewards) return;
    self->dailyRewards->debugTime += by;
    self->UpdateUI();
  };
  if (buttonAdvanceDay) buttonAdvanceDay->add_listener([shift] { shift(std::chrono::hours(24)); });
  if (buttonAdvanceHour) buttonAdvanceHour->add_listener([shift] { shift(std::chrono::hours(1)); });
  if (buttonReset) buttonReset->add_listener([self] {
    if (!self || !self->dailyRewards) return;
    self->dailyRewards->Reset();
    self->dailyRewards->debugTime = {};
    self->dailyRewards->lastRewardTime = {};
    // With the flag clear, the next on_update enters count_down again, which either shows the
    // remaining time or calls UpdateUI when none is left.
    self->readyToClaim = false;
  });
  UpdateUI();
}

void DailyRewardsInterface::UpdateUI() {
  DailyRewards* rewards = dailyRewards.get();
  if (!rewards) return;
  // Has to come first, since the two values read below are the calendar's result of this check.
  rewards->CheckRewards();
  const int available = rewards->availableReward;
  const int last = rewards->lastReward;
  bool claimable = false;
  for (const auto& ref : dailyRewardsUI) {
    DailyRewardUI* card = ref.get();
    if (!card) continue;
    // Tested before the comparison with last, because the available day lies above last too. With
    // last 3 and available 4, days 1 to 3 become CLAIMED, day 4 UNCLAIMED_AVAILABLE, and day 5
    // onwards UNCLAIMED_UNAVAILABLE.
    if (card->day == available) {
      card->state = DailyRewardState::UNCLAIMED_AVAILABLE;
      claimable = true;
    } else {
      card->state = card->day > last ? DailyRewardState::UNCLAIMED_UNAVAILABLE : DailyRewardState::CLAIMED;
    }
    card->Refresh();
  }
  // Taken as a zero-based index, last names the card after the last claimed one: last 3 is index
  // 3, which is day 4. While nothing is available, that card gets the advert button and the
  // countdown. Once last reaches the number of cards there is no next card, and both stay where
  // they are.
  if (last >= 0 && last < static_cast<int>(dailyRewardsUI.size()) && available == 0) {
    if (DailyRewardUI* next = dailyRewardsUI[static_cast<size_t>(last)].get()) {
      set_active(next->ButtonRewardAD, true);
      point_time_due_at(next->textDay);
    }
  }
  if (claimable) {
    SnapToReward();
    set_active(buttonClose, false);
    set_active(buttonClaim, true);
    show_day_due(available);
    // Keeps count_down from writing a time over the day text just shown.
    readyToClaim = true;
  } else {
    set_active(buttonClose, true);
    set_active(buttonClaim, false);
    readyToClaim = false;
  }
}

void DailyRewardsInterface::show_day_due(int day) {
  // Stored before the test for a text, so that a language change can write the header again for
  // the same day.
  day_due_ = day;
  if (!textTimeDue) return;
  // TRANSLATORS: the calendar's header when a prize is waiting; {0} is the day's number.
  // xgettext:python-brace-format
  textTimeDue->text = engine::format_message(engine::tr("calendar", "DAY {0}"),
                                             {services::Culture::current().n0(static_cast<long long>(day))});
}

void DailyRewardsInterface::on_language_changed() {
  // While counting down, the next second writes the countdown anyway.
  if (readyToClaim && day_due_ > 0) show_day_due(day_due_);
}

void DailyRewardsInterface::point_time_due_at(const engine::Ref<engine::Text>& text) {
  engine::Text* old = textTimeDue.get();
  // With no old text there is nothing to restore, and when the target is already the current text,
  // clearing it would wipe the words it shows.
  if (!old || old == text.get()) {
    textTimeDue = text;
    return;
  }
  // The text it leaves shows what it showed before the countdown: a card its day, the header nothing.
  old->text.clear();
  for (const auto& ref : dailyRewardsUI)
    if (DailyRewardUI* card = ref.get(); card && card->textDay.get() == old)
      old->text = DailyRewardUI::day_text(card->day);
  textTimeDue = text;
}

void DailyRewardsInterface::claim() {
  DailyRewards* rewards = dailyRewards.get();
  if (!rewards) return;
  // UpdateUI switches this button on for the next card but never off, so all of them are hidden
  // here before the claim moves the calendar on.
  for (const auto& ref : dailyRewardsUI)
    if (DailyRewardUI* card = ref.get()) set_active(card->ButtonRewardAD, false);
  rewards->ClaimPrize();
  readyToClaim = false;
  UpdateUI();
  isDailyReward = true;
}

void DailyRewardsInterface::claimRewardAd() {
  // The clock was moved on by the advert: look again before claiming, as the countdown would have.
  if (DailyRewards* rewards = dailyRewards.get()) rewards->CheckRewards();
  claim();
}

void DailyRewardsInterface::OnClaimPrize(int day) {
  DailyRewards* rewards = dailyRewards.get();
  if (!rewards) return;
  const Reward& prize = rewards->GetReward(day);
  set_active(panelReward, true);
  if (imageReward) imageReward->picture = prize.sprite;
  const std::string unit = engine::tr("prize", prize.unit);
  // An item shows its translated unit alone; an amount of 100 with the unit COINS reads "100
  // COINS".
  if (textReward)
    textReward->text = prize.is_item() ? unit : std::to_string(prize.reward) + " " + unit;
  // The menu shows the balance, the badges and the selected car afresh.
  if (MainMenu* menu = MainMenu::instance.get()) menu->on_start();
  // The reset is queued rather than called here, so a claim still in progress can finish its own
  // UpdateUI on the last day's state. With 8 cards and last at 8, UpdateUI finds no card at index
  // 8, which is why the countdown is sent to the first card by hand.
  if (day == kLastDay) {
    invoke(&DailyRewardsInterface::reset, kResetDelay);
    if (!dailyRewardsUI.empty())
      if (DailyRewardUI* first = dailyRewardsUI.front().get()) point_time_due_at(first->textDay);
  }
}

void DailyRewardsInterface::close_prize() {
  set_active(panelReward, false);
  isDailyReward = false;
  // Over the open calendar, closing the pop-up closes the calendar too, one step back in the
  // menu's history. When the menu has left the calendar meanwhile (the back key, an advert's
  // claim landing on the menu), only the pop-up goes: another step back would leave a panel
  // the player did not close, or open the quit panel.
  if (Panel && Panel->active_self() && menu_close_step) menu_close_step();
}

void DailyRewardsInterface::on_update() { count_down(); }

void DailyRewardsInterface::count_down() {
  DailyRewards* rewards = dailyRewards.get();
  // While a prize waits there is nothing to count, so the frame ends here at little cost.
  if (readyToClaim || !rewards) return;
  const auto remaining = rewards->GetTimeDifference();
  if (remaining <= std::chrono::system_clock::duration::zero()) {
    // Provisional: UpdateUI sets the flag again from what the calendar reports, so it stays set
    // only if a card holds the available day.
    readyToClaim = true;
    UpdateUI();
    SnapToReward();
    return;
  }
  if (textTimeDue) textTimeDue->text = countdown_text(remaining);
}

std::string DailyRewardsInterface::countdown_text(std::chrono::system_clock::duration remaining) {
  // The wait is held within 24 hours (DailyRewards), so the hours need no days part.
  const long long total = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
  char buf[96];
  // 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, shown as 01:02:05. Fractions
  // of a second were cut off above, so the last moment reads 00:00:00. count_down passes only a
  // remaining time above zero.
  std::snprintf(buf, sizeof buf, "<color=orange>%02lld:%02lld:%02lld</color>", total / 3600, total / 60 % 60,
                total % 60);
  return buf;
}

void DailyRewardsInterface::OnInitialize(bool error, const std::string& /*message*/) {
  DailyRewards* rewards = dailyRewards.get();
  if (error || !rewards) return;
  // Read before UpdateUI runs the check again, so the decision to open the panel rests on what
  // start-up found.
  const int waiting = rewards->availableReward;
  UpdateUI();
  if (waiting > 0 && SaveData::tutorial() == 1 && Panel) {
    if (menu_next_panel) {
      menu_next_panel(*Panel);
    } else {
      engine::log("DailyRewardsInterface: no menu to open the calendar over");
    }
  }
  SnapToReward();
  // Writes the time now, so the text is right before the next on_update. It does nothing if
  // UpdateUI has just found a claimable day.
  count_down();
}

void DailyRewardsInterface::GetRewradAD() {
  DailyRewards* rewards = dailyRewards.get();
  if (!rewards) return;
  rewards->debugTime += std::chrono::hours(24);
  // Frames may pass before the claim runs, and count_down may set readyToClaim in between. claim
  // does not test that flag, so the order of the two does not matter.
  invoke(&DailyRewardsInterface::claimRewardAd, kAdClaimDelay);
}

void DailyRewardsInterface::reset() {
  DailyRewards* rewards = dailyRewards.get();
  if (!rewards) return;
  rewards->Reset();
  // The calendar shows what it now holds (day 1 is claimable), not a countdown from the claim.
  rewards->debugTime = {};
  // Must precede UpdateUI, which writes the day header through textTimeDue; if that still named
  // the first card's text, the header's words would land on the card.
  if (header_time_due_) point_time_due_at(header_time_due_);
  UpdateUI();
}

const engine::MethodTable* DailyRewardsInterface::methods() const {
  using engine::MethodTable;
  // Built on the first call and shared by all instances. Each string is a name of its own:
  // renaming a member does not rename its entry.
  static const MethodTable table("DailyRewardsInterface",
                                 {
                                     MethodTable::method("claimRewardAd", &DailyRewardsInterface::claimRewardAd),
                                     MethodTable::method("reset", &DailyRewardsInterface::reset),
                                     MethodTable::method("GetRewradAD", &DailyRewardsInterface::GetRewradAD),
                                 });
  return &table;
}

const engine::FieldTable* DailyRewardsInterface::fields() const {
  using engine::FieldTable;
  using T = DailyRewardsInterface;
  // Holds the references and the debug switch. State made at run time, such as dailyRewardsUI,
  // readyToClaim and the listener ids, is not listed.
  static const FieldTable table("DailyRewardsInterface",
                                {
                                    FieldTable::field<T>("Panel", &T::Panel),
                                    FieldTable::field<T>("isDebug", &T::isDebug),
                                    FieldTable::field<T>("panelDebug", &T::panelDebug),
                                    FieldTable::field<T>("buttonAdvanceDay", &T::buttonAdvanceDay, "Button"),
                                    FieldTable::field<T>("buttonAdvanceHour", &T::buttonAdvanceHour, "Button"),
                                    FieldTable::field<T>("buttonReset", &T::buttonReset, "Button"),
                                    FieldTable::field<T>("panelReward", &T::panelReward),
                                    FieldTable::field<T>("textReward", &T::textReward, "Text"),
                                    FieldTable::field<T>("buttonCloseReward", &T::buttonCloseReward, "Button"),
                                    FieldTable::field<T>("imageReward", &T::imageReward, "Image"),
                                    FieldTable::field<T>("buttonClaim", &T::buttonClaim, "Button"),
                                    FieldTable::field<T>("buttonClose", &T::buttonClose, "Button"),
                                    FieldTable::field<T>("textTimeDue", &T::textTimeDue, "Text"),
                                    FieldTable::field<T>("dailyRewardsGroup", &T::dailyRewardsGroup),
                                    FieldTable::field<T>("scrollRect", &T::scrollRect),
                                    FieldTable::field<T>("dailyRewards", &T::dailyRewards, "DailyRewards"),
                                });
  return &table;
}

}  // namespace game
