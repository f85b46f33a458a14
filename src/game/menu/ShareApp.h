// The share button: shares an invitation to the game through a messenger and, on a button
// whose giveReward is set, pays 500 coins for the first completed share. A share counts as
// completed when the game has focus again after the share window, which the device reports.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"

namespace engine {
class SceneObject;
}

namespace game {

class ShareApp : public engine::Component {
 public:
  // Store key: the sharing reward was paid (1).
  static constexpr const char* kShareKey = "share";
  static constexpr int kCoins = 500;
  static constexpr const char* kSubject = "Marvane";

  engine::Ref<engine::Button> shareButton;
  // The last focus state the engine reported. The game has focus when it starts, and the
  // engine reports only changes, so this starts true (a false start would hold every share).
  bool isFocus = true;
  // A share is under way: further presses are ignored until it completes.
  bool isProcessing = false;
  // This button pays the sharing reward.
  bool giveReward = false;
  // The messenger's package.
  std::string packageName = "com.whatsapp";
  // This game's pages in the Android and Apple stores (settings), written into the text.
  std::string android_page;
  std::string ios_page;
  // Where a desktop player gets the game; added to the shared text when set.
  std::string desktop_page;
  // The menu's coin badge on the share button, hidden once the reward is paid.
  engine::Ref<engine::SceneObject> shareRewardCoin;

  // Adds ShareText as a click listener of shareButton.
  void on_start() override;
  void on_app_focus(bool focused) override { isFocus = focused; }

  // Starts a share when none is under way and the messenger is installed; otherwise nothing.
  void ShareText();
  // True when the device lists packageName among its installed packages.
  bool CheckIfAppInstalled();
  // Hands the text to the messenger, waits for the focus to come back, then pays the reward once.
  engine::Routine ShareTextInAnroid();

  // The invitation text, with both store addresses.
  std::string share_text() const;

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;
};

}  // namespace game
