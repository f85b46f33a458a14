// The promotion banner: shows one of the publisher's other games, chosen at random every
// 5 seconds while the banner is enabled, and opens the shown game's store page when tapped.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class InHouse_Ads : public engine::Component {
 public:
  static constexpr float kPeriodSeconds = 5.0f;

  // Shows the current promotion.
  engine::Ref<engine::Image> AdImage;
  // One picture name and one store address per promotion, in the same order (the banners are
  // painted pictures outside the built-in list, so the names are plain texts).
  std::vector<std::string> AdsSprites;
  std::vector<std::string> AdsURL;
  // The promotion shown now.
  int index = 0;

  void on_enable() override { ChangeAD(); }
  // Cancels every pending invocation, which ends the cycle.
  void on_disable() override { cancel_invoke(); }

  // Picks a promotion at random, shows it and runs again 5 seconds later. With no promotions
  // (or no picture for any) it logs and stops.
  void ChangeAD();
  // Opens the shown promotion's address.
  void OnAdClick();

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  size_t count() const { return AdsSprites.size() < AdsURL.size() ? AdsSprites.size() : AdsURL.size(); }
};

}  // namespace game
