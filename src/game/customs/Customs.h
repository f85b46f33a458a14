// The customisation shop of the garage, on the menu controller's object. For the car
// on show (SaveData::Vehicle_index) it previews at once what the player picks on the
// garage car (camber front and rear and ride height with sliders, spoiler and rim
// variants from lists of buttons, the parking sensor) and sells each item for coins:
// a wheel setting once per car unlocks its whole slider, variants one by one, the
// sensor once per car. Owned and chosen values live in the store under the keys of
// CustomsKeys.h, which CustomsAppliedToCar reads in play.
//
// A purchase takes two presses: the item's buy button opens the confirmation panel,
// its confirm button completes the purchase, both checking the coins. The coins and
// the keys that make the item owned and chosen are saved in one commit (Purchase.h).
// The shop also eases the menu camera to a close-up anchor and back, swaps its
// sub-panels, and shows slider hints until the player's first adjustment.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "game/customs/CarCustoms.h"

namespace engine {
class Button;
class CarController;
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class Customs : public engine::Component {
 public:
  // The opening sequence's first wait, seconds of game time (in practice the next frame).
  static constexpr float kInitWaitSeconds = 0.0015f;
  // The camera covers this share of the remaining way per second (times the frame time).
  static constexpr float kCameraRate = 4.0f;

  // The sub-panel shown now.
  engine::Ref<engine::SceneObject> current_panel;
  // The close-up camera anchor last given to SetCamPos.
  engine::Ref<engine::SceneObject> cameraPos;
  // The variant last chosen by SetSpoiler or SetRim (one field for both lists).
  int currentItem = 0;
  engine::Ref<engine::Slider> FrontCambers, RearCambers;
  engine::Ref<engine::SceneObject> FrontCamberBuyButton, RearCamberBuyButton;
  std::vector<int> FrontCamberPrice, RearCamberPrice;  // coins, by car index
  engine::Ref<engine::SceneObject> FC_Tutorial, RC_Tutorial;
  engine::Ref<engine::Slider> heightLevel;
  engine::Ref<engine::SceneObject> HeightBuyButton;
  std::vector<int> heightPrice;  // by car index
  engine::Ref<engine::SceneObject> Height_Tutorial;
  // Parent of one button per spoiler variant, in variant order.
  engine::Ref<engine::SceneObject> SpoilerPanel;
  engine::Ref<engine::SceneObject> spoilerBuyButton;
  std::vector<int> spoilerPrice;  // by variant index
  // The garage car's spoiler holder, found by init.
  engine::Ref<engine::SceneObject> Spoiler;
  engine::Ref<engine::SceneObject> rimPanel;
  engine::Ref<engine::SceneObject> rimBuyButton;
  std::vector<int> rimPrice;  // by variant index
  // Shown while the car on show owns the sensor.
  engine::Ref<engine::SceneObject> sensorPanel;
  engine::Ref<engine::SceneObject> sensorBuyButton;
  std::vector<int> sensorPrice;  // by car index
  engine::Ref<engine::SceneObject> ConfirmBuypanel;
  engine::Ref<engine::Button> ConfirmBuyButton;
  // The confirmation panel's line naming the car the item is for ("FOR <CAR>").
  engine::Ref<engine::Text> ConfirmCarText;
  std::shared_ptr<engine::AudioClip> purchaseClip, CantPurchaseClip;
  // True while the camera is held at the close-up anchor.
  bool isModification = false;

  // Sends each slider's changes to its setter.
  void on_create() override;
  // Eases the menu camera (to cameraPos while isModification, else back to its rest pose).
  void on_update() override;

  // The opening sequence for the car on show: variant 0 owned, sliders, spoiler, rims and
  // sensor as stored, and the hints until the first adjustment.
  engine::Routine init();
  // Previews the slider's value on the garage car and, when the item is owned, saves it;
  // otherwise shows the buy button with its price. A player's change dismisses the hints.
  void SetCamberForFrontWheels();
  void SetCamberForRearWheels();
  void SetDropLevel();
  // Previews variant `value` on the garage car and marks the owned ones; an owned variant
  // becomes the car's choice at once, an unowned one shows the buy button.
  void SetSpoiler(int value);
  void SetRim(int value);
  // The sensor's owned panel or its buy button.
  void SetSensor();
  // First press: the confirmation panel with the price and the car, the offer fixed as
  // shown (item, car, variant, price, slider value); confirm press, or a buy press while
  // the panel is open: the purchase of exactly that offer.
  void BuyFrontCamber();
  void BuyRearCamber();
  void BuyHeight();
  void BuySpoiler();
  void BuyRim();
  void BuySensor();
  // Eases the camera to `value`, or back to its rest pose when absent.
  void SetCamPos(const engine::Ref<engine::SceneObject>& value);
  // Hides the current sub-panel and shows `value` (when present) in its place.
  void SetNextPanel(const engine::Ref<engine::SceneObject>& value);
  // Camera back, sub-panel hidden, and with `isDefault` the garage car back to what is saved.
  void Reset(bool isDefault);
  // For buttons: SetNextPanel with the customisation panel's child of that name, SetCamPos
  // with the scene object of that name (empty: none); an unknown name is logged.
  void SetNextPanelNamed(const std::string& sub_panel);
  void SetCamPosNamed(const std::string& anchor);
  // The confirmation panel's cancel button: closes it, nothing bought.
  void CancelBuy();
  // Closes the confirmation panel (Back, leaving the shop); true when it was open.
  bool close_confirmation();

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  enum class Wheels { Front, Rear, Height };
  enum class Item { FrontCamber, RearCamber, Height, Spoiler, Rim, Sensor };

  void wheel_setting(Wheels which, bool by_player);
  void variant(Item list, int value);
  // What the confirmation panel shows, captured when it opened.
  struct Offer {
    Item item;
    int car;
    int variant;  // spoiler and rim; else -1
    int price;
    float value;  // the slider's value for a wheel setting
  };

  void buy(Item item);
  void confirm();
  void complete(const Offer& offer);
  void hint_step();
  void refuse();
  void play(const std::shared_ptr<engine::AudioClip>& clip);

  // The garage car on show and its car controller; null when missing.
  engine::SceneObject* car_on_show() const;
  engine::CarController* controller() const;
  // What the sliders and variant lists offer.
  CustomsLimits limits() const;
  // The price of `item` for the car on show (variants: of currentItem); -1 (logged) when unset.
  int price_of(Item item) const;
  // True when `car` owns `item` (variants: variant `variant`).
  bool owns(Item item, int car, int variant) const;

  std::optional<Offer> offer_;
};

}  // namespace game
