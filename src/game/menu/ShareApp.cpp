/*
 * Runs one share from the button press to the coin payment, as a routine that spans several
 * frames. A press must find no share under way and the target package installed before the routine
 * starts. The payment is decided after the focus wait and from the store, so the mark under
 * kShareKey, not this object's state, limits it to one.
 */
#include "game/menu/ShareApp.h"

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "game/menu/CoinGrant.h"

namespace game {

void ShareApp::on_start() {
  // The listener keeps a reference and tests it instead of using a bare this, so a press that
  // finds it empty does nothing.
  if (shareButton)
    shareButton->add_listener([self = ref<ShareApp>()] {
      if (self) self->ShareText();
    });
}

void ShareApp::ShareText() {
  if (isProcessing || !CheckIfAppInstalled()) return;
  start_routine(ShareTextInAnroid());
}

bool ShareApp::CheckIfAppInstalled() {
  // Whole names are compared, so a longer package name that begins with packageName does not
  // match.
  for (const std::string& p : engine().device().installed_packages())
    if (p == packageName) return true;
  return false;
}

std::string ShareApp::share_text() const {
  // TRANSLATORS: the message a player shares with a friend, followed by the store addresses.
  return engine::tr("share", "I challenge you to finish all levels before me. Download the app Right now!.") +
         "\n\nANDROID: \n" + android_page + "\n\nIOS: \n" + ios_page +
         (desktop_page.empty() ? "" : "\n\nDESKTOP: \n" + desktop_page);
}

engine::Routine ShareApp::ShareTextInAnroid() {
  isProcessing = true;
  engine().device().share_text(kSubject, share_text(), packageName);
  // isFocus still holds true from before the share; this frame lets the loss of focus be reported,
  // or the wait below could end at once.
  co_await engine::next_frame();
  co_await engine::wait_until([this] { return isFocus; });
  // Cleared before the reward checks, so that none of the early exits below leaves the button
  // blocked.
  isProcessing = false;
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!giveReward || !store || store->get_int(kShareKey, 0) != 0) co_return;
  // The paid mark is written inside the grant itself, so coins and mark belong together; if the
  // grant fails, the badge stays visible.
  if (!grant_coins(kCoins, [](engine::KeyValueStore& s) { s.set_int(kShareKey, 1); })) co_return;
  if (shareRewardCoin) shareRewardCoin->set_active(false);
}

const engine::MethodTable* ShareApp::methods() const {
  using engine::MethodTable;
  static const MethodTable table("ShareApp", {MethodTable::method("ShareText", &ShareApp::ShareText)});
  return &table;
}

const engine::FieldTable* ShareApp::fields() const {
  using engine::FieldTable;
  using T = ShareApp;
  static const FieldTable table("ShareApp", {
                                                FieldTable::field<T>("shareButton", &T::shareButton, "Button"),
                                                FieldTable::field<T>("giveReward", &T::giveReward),
                                                FieldTable::field<T>("packageName", &T::packageName),
                                                FieldTable::field<T>("android_page", &T::android_page),
                                                FieldTable::field<T>("ios_page", &T::ios_page),
                                                FieldTable::field<T>("desktop_page", &T::desktop_page),
                                                FieldTable::field<T>("shareRewardCoin", &T::shareRewardCoin),
                                            });
  return &table;
}

}  // namespace game
