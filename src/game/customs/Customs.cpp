/*
 * Turns slider moves and button presses into changes on the garage car, stored choices and coin
 * purchases. Sliders end up in wheel_setting() and list buttons in variant(); both dress the car,
 * then either store the choice if it is owned or offer it for sale. A sale runs from buy(), which
 * fixes an offer, through confirm() to complete(), which pays and updates the buttons. When the
 * shop closes, on_update() starts init() again, which reads the store and sends the saved values
 * through the same two methods. SaveData::Vehicle_index picks the car throughout, and currentItem
 * and offer_ carry the previewed variant and the pending sale between calls.
 */
#include "game/customs/Customs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/customs/CarDressing.h"
#include "game/menu/CarSheets.h"
#include "game/menu/MainMenu.h"
#include "game/state/Purchase.h"
#include "game/state/SaveData.h"
#include "services/Culture.h"
#include "vehicle/CarController.h"

namespace game {
namespace {

// An unset or vanished object is skipped, so callers pass their references without checking them
// first.
void set_shown(const engine::Ref<engine::SceneObject>& o, bool shown) {
  if (engine::SceneObject* s = o.get()) s->set_active(shown);
}

// The text on an object's first child's first child (buy buttons, the confirmation panel).
void set_price_text(engine::SceneObject* o, const std::string& text) {
  // The path is fixed at child 0 of child 0. An object built differently keeps the text it has.
  if (!o || o->child_count() == 0 || o->child(0).child_count() == 0) return;
  if (auto* t = o->child(0).child(0).get_component<engine::Text>()) t->text = text;
}

// The text on a variant button's price tag: the tag's first child.
void set_tag_text(engine::SceneObject& tag, const std::string& text) {
  if (tag.child_count() == 0) return;
  if (auto* t = tag.child(0).get_component<engine::Text>()) t->text = text;
}

std::string grouped(int price) { return services::Culture::current().n0(static_cast<long long>(price)); }

// A missing slider gives a default-constructed range, which limits() passes on like any other.
SliderRange range_of(const engine::Ref<engine::Slider>& s) {
  if (const engine::Slider* slider = s.get()) return {slider->min_value, slider->max_value};
  return {};
}

// A missing slider counts as 0, so wheel_setting() then previews and stores 0 for that setting.
float value_of(const engine::Ref<engine::Slider>& s) {
  const engine::Slider* slider = s.get();
  return slider ? slider->value() : 0.0f;
}

// A missing panel counts as an empty list; variant() then accepts index 0 alone and touches no
// buttons.
int child_count(const engine::Ref<engine::SceneObject>& o) {
  const engine::SceneObject* s = o.get();
  return s ? static_cast<int>(s->child_count()) : 0;
}

engine::KeyValueStore* store() { return engine::KeyValueStore::current(); }

// The stored values that make up a purchase are written without a save of their own
// except through pay_and_save; the slider's own saves wait for the next one.
void write_int(const std::string& key, int v) {
  // Without a store the write is dropped and the preview on the car goes on as usual.
  if (engine::KeyValueStore* s = store()) s->set_int(key, v);
}
void write_float(const std::string& key, float v) {
  if (engine::KeyValueStore* s = store()) s->set_float(key, v);
}

}  // namespace

// ---------------------------------------------------------------- set-up and frame

void Customs::on_create() {
  // The listeners hold a Ref instead of `this` and check it at each call, so a slider that
  // outlives this component calls nothing.
  auto self = ref<Customs>();
  auto wire = [&](const engine::Ref<engine::Slider>& s, void (Customs::*setter)()) {
    if (engine::Slider* slider = s.get())
      slider->add_listener([self, setter](float) {
        // The new value passed by the slider is ignored, because the setter reads the slider
        // itself through value_of(). That lets init() use the same code with no slider event.
        if (Customs* c = self.get()) (c->*setter)();
      });
  };
  wire(FrontCambers, &Customs::SetCamberForFrontWheels);
  wire(RearCambers, &Customs::SetCamberForRearWheels);
  wire(heightLevel, &Customs::SetDropLevel);
}

void Customs::on_update() {
  MainMenu* menu = MainMenu::instance.get();
  // Leaving the shop by any way (the back button, the back key) is a Reset to the saved choices.
  engine::SceneObject* shop = menu ? menu->modification_panel.get() : nullptr;
  // Either sign of use counts: a camera held at an anchor or a sub-panel that was opened. Without
  // them, a closed shop costs nothing here.
  if (shop && !shop->active_in_hierarchy() && (isModification || current_panel)) {
    Reset(true);
    // Reset() hides the sub-panel but keeps the reference. Clearing it here makes the condition
    // above false on the next frame; otherwise init() would be started again on each frame the
    // shop stays closed.
    current_panel = {};
  }
  engine::SceneObject* cam = menu ? menu->camera.get() : nullptr;
  if (!cam) return;
  // At 60 frames a second the step is 4/60, about 0.067 of the remaining way. A frame of 0.25 s or
  // longer would reach or pass 1, so the clamp lands the camera on the goal instead of beyond it.
  const float t = std::clamp(engine().time().delta() * kCameraRate, 0.0f, 1.0f);
  engine::Transform& tf = cam->transform();
  engine::SceneObject* anchor = cameraPos.get();
  // The anchor is followed in world space, while the way back below works in local space, where
  // the rest pose is zero offset and no rotation relative to the camera's parent. If the anchor
  // disappears during a close-up, neither branch runs and the camera stays where it is.
  if (isModification && anchor) {
    const engine::Transform& goal = anchor->transform();
    tf.set_position_and_rotation(glm::mix(tf.position(), goal.position(), t),
                                 engine::nlerp(tf.rotation(), goal.rotation(), t));
  } else if (!isModification) {
    tf.set_local_position(glm::mix(tf.local_position(), engine::Vec3(0.0f), t));
    tf.set_local_rotation(engine::nlerp(tf.local_rotation(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), t));
  }
}

// The saved car index is used directly as a child index, so the children of _vehicles must stand
// in the same order as the cars in the price lists.
engine::SceneObject* Customs::car_on_show() const {
  MainMenu* menu = MainMenu::instance.get();
  engine::SceneObject* cars = menu ? menu->_vehicles.get() : nullptr;
  const int index = SaveData::Vehicle_index;
  // The sign is tested before the cast to size_t. An index outside the list gives null, and
  // callers then skip the preview.
  if (!cars || index < 0 || static_cast<size_t>(index) >= cars->child_count()) return nullptr;
  return &cars->child(static_cast<size_t>(index));
}

engine::CarController* Customs::controller() const {
  engine::SceneObject* car = car_on_show();
  return car ? car->get_component_in_children<engine::CarController>(true) : nullptr;
}

// Variant counts come from the buttons in the panels, not from the price lists, so a variant
// exists for the shop once it has a button, even without a price.
CustomsLimits Customs::limits() const {
  return {range_of(FrontCambers), range_of(RearCambers), range_of(heightLevel), child_count(SpoilerPanel),
          child_count(rimPanel)};
}

// ---------------------------------------------------------------- opening sequence

engine::Routine Customs::init() {
  co_await engine::wait_seconds(kInitWaitSeconds);
  // The car index is read now: a car shown meanwhile is the one this run dresses.
  const int car = SaveData::Vehicle_index;
  // Variant 0 of both lists is given to the car free of charge, so there is an owned variant to
  // fall back on. The flag is written only when its key is absent, so later openings leave it
  // alone.
  if (engine::KeyValueStore* s = store()) {
    for (std::string_view list : {kSpoiler, kRim})
      if (!s->has(customs_key(car, list, 0))) s->set_int(customs_key(car, list, 0), 1);
  }
  currentItem = 0;
  const CarCustoms chosen = read_car_customs(store(), car, limits());
  // The sliders are set silently because their listeners count as a player's change and would
  // dismiss the hints. They must also be set before the wheel_setting() calls below, which read
  // them and store the value of an owned setting: a slider still showing another car's value would
  // overwrite this car's choice.
  if (engine::Slider* s = FrontCambers.get()) s->set_value_without_notify(chosen.front_camber);
  if (engine::Slider* s = RearCambers.get()) s->set_value_without_notify(chosen.rear_camber);
  if (engine::Slider* s = heightLevel.get()) s->set_value_without_notify(chosen.drop_level);
  // The holder must be looked up before SetSpoiler(), which shows the variant on whatever Spoiler
  // refers to. A car without a holder clears the field, so the previous car's spoiler is not
  // changed by mistake.
  engine::SceneObject* shown = car_on_show();
  engine::SceneObject* holder = shown ? shown->find_descendant("Spoilers") : nullptr;
  Spoiler = holder ? holder->ref() : engine::Ref<engine::SceneObject>();

  // Passing false applies the stored values without counting as the player's first adjustment.
  wheel_setting(Wheels::Height, false);
  wheel_setting(Wheels::Front, false);
  wheel_setting(Wheels::Rear, false);
  SetSpoiler(chosen.spoiler);
  SetRim(chosen.rim);
  SetSensor();
  // The hint flag is not tied to a car: once it is set, no car brings the hints back.
  if (read_flag(store(), kCustomsTutorialKey) == 0) {
    set_shown(FC_Tutorial, true);
    set_shown(RC_Tutorial, true);
    set_shown(Height_Tutorial, true);
  }
}

// ---------------------------------------------------------------- wheel settings

void Customs::SetCamberForFrontWheels() { wheel_setting(Wheels::Front, true); }
void Customs::SetCamberForRearWheels() { wheel_setting(Wheels::Rear, true); }
void Customs::SetDropLevel() { wheel_setting(Wheels::Height, true); }

// Common path of the three sliders. The preview comes first and needs the car; the ownership part
// after it needs only the car index, so it runs even when no car object is found.
void Customs::wheel_setting(Wheels which, bool by_player) {
  const int car = SaveData::Vehicle_index;
  const Item item = which == Wheels::Front ? Item::FrontCamber : which == Wheels::Rear ? Item::RearCamber : Item::Height;
  const auto& slider = which == Wheels::Front ? FrontCambers : which == Wheels::Rear ? RearCambers : heightLevel;
  const auto& buy_button =
      which == Wheels::Front ? FrontCamberBuyButton : which == Wheels::Rear ? RearCamberBuyButton : HeightBuyButton;
  const float value = value_of(slider);

  // Height is applied to the car object itself, since it moves a joint under it. Camber needs the
  // car controller, which knows the wheels.
  if (which == Wheels::Height) {
    if (engine::SceneObject* shown = car_on_show()) set_drop_level(*shown, value);
  } else if (engine::CarController* c = controller()) {
    which == Wheels::Front ? set_front_camber(*c, value) : set_rear_camber(*c, value);
    // Has to follow the camber call: it copies the colliders' new angle to the visible wheels,
    // which nothing else moves in the garage.
    pose_still_wheels(*c);
  }

  // The -1 stands for no variant; owns() ignores it for wheel settings.
  if (owns(item, car, -1)) {
    set_shown(buy_button, false);
    // Drop level keeps its fraction, while camber is stored as a whole number cut towards zero. A
    // camber slider at -3.7 previews -3.7 but stores -3, and -3 is what the next init() starts
    // from.
    if (which == Wheels::Height)
      write_float(customs_key(car, kDropLevel), value);
    else
      write_int(customs_key(car, which == Wheels::Front ? kFrontCamber : kRearCamber), static_cast<int>(std::trunc(value)));
  } else {
    set_shown(buy_button, true);
    // When no price is set, the button appears with the text it already had, and buy() turns the
    // press down.
    if (const int price = price_of(item); price >= 0) set_price_text(buy_button.get(), grouped(price));
  }
  if (by_player) hint_step();
}

// Called on each slider change by the player, so it returns early once the flag is set. One flag
// serves the three hints: moving any slider dismisses them together.
void Customs::hint_step() {
  if (read_flag(store(), kCustomsTutorialKey) != 0) return;
  set_shown(FC_Tutorial, false);
  set_shown(RC_Tutorial, false);
  set_shown(Height_Tutorial, false);
  write_int(std::string(kCustomsTutorialKey), 1);
}

// ---------------------------------------------------------------- variants and sensor

void Customs::SetSpoiler(int value) { variant(Item::Spoiler, value); }
void Customs::SetRim(int value) { variant(Item::Rim, value); }

// Common path of both variant lists: it brings the index into range, refreshes the list's buttons,
// shows or hides the buy button, then dresses the car.
void Customs::variant(Item list, int value) {
  const bool spoilers = list == Item::Spoiler;
  const auto& panel = spoilers ? SpoilerPanel : rimPanel;
  const std::string_view name = spoilers ? kSpoiler : kRim;
  const int count = child_count(panel);
  // With five buttons, 7 is logged and becomes 4, and -1 becomes 0. With an empty list, 0 passes
  // silently and other values become 0; the inner std::max keeps the upper bound of std::clamp
  // from falling below the lower one.
  if (value < 0 || value >= std::max(1, count)) {
    const int clamped = std::clamp(value, 0, std::max(0, count - 1));
    engine::log("Customs: " + std::string(name) + " variant " + std::to_string(value) + " does not exist; showing " +
                std::to_string(clamped));
    value = clamped;
  }
  const int car = SaveData::Vehicle_index;
  const auto& prices = spoilers ? spoilerPrice : rimPrice;
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& button = panel->child(static_cast<size_t>(i));
    // Each button is enabled again first, which frees the one chosen before; the current choice is
    // disabled after the loop.
    if (auto* b = button.get_component<engine::Button>()) b->set_interactable(true);
    // Each button holds a face, whose child 0 is the price tag and child 1 the owned mark. A
    // button lacking one of these is still handled, without that part.
    engine::SceneObject* face = button.child_count() > 0 ? &button.child(0) : nullptr;
    engine::SceneObject* tag = face && face->child_count() > 0 ? &face->child(0) : nullptr;
    engine::SceneObject* owned_mark = face && face->child_count() > 1 ? &face->child(1) : nullptr;
    const bool owned = read_flag(store(), customs_key(car, name, i)) == 1;
    if (tag) tag->set_active(!owned);
    if (owned_mark) owned_mark->set_active(owned);
    // Only an owned variant is stored as the car's choice. An unowned one is just a preview, so
    // the store still names the previous choice and init() brings that back.
    if (owned) {
      if (i == value) write_int(customs_key(car, name), value);
    } else if (tag && static_cast<size_t>(i) < prices.size()) {
      set_tag_text(*tag, grouped(prices[static_cast<size_t>(i)]));
    }
  }
  // Pressing the variant already on show would change nothing, so its button is disabled. The
  // index is in range here because of the clamp above.
  if (count > 0)
    if (auto* b = panel->child(static_cast<size_t>(value)).get_component<engine::Button>()) b->set_interactable(false);
  const auto& buy_button = spoilers ? spoilerBuyButton : rimBuyButton;
  const bool unowned = read_flag(store(), customs_key(car, name, value)) == 0;
  set_shown(buy_button, unowned);
  // The buy button names the price of the variant on preview too.
  if (unowned && value >= 0 && static_cast<size_t>(value) < prices.size())
    set_price_text(buy_button.get(), grouped(prices[static_cast<size_t>(value)]));
  // Spoilers hang under the one holder found by init(), while rims are repeated on the four wheels
  // and so go through the controller.
  if (spoilers) {
    if (engine::SceneObject* holder = Spoiler.get()) show_only_variant(*holder, value);
  } else if (engine::CarController* c = controller()) {
    show_rim(*c, value);
  }
  // Stored after the clamp, so price_of() and buy() work with the corrected index and not the one
  // that was asked for.
  currentItem = value;
}

// Takes its whole state from the stored flag, so complete() can simply call it after a payment to
// swap the button for the panel and show the sensor on the car.
void Customs::SetSensor() {
  const bool owned = read_flag(store(), customs_key(SaveData::Vehicle_index, kSensor)) == 1;
  set_shown(sensorBuyButton, !owned);
  set_shown(sensorPanel, owned);
  // The garage car wears the sensor as it will in play: only once it is bought.
  if (engine::SceneObject* car = car_on_show())
    if (engine::SceneObject* sensor = car->find_descendant("ParkingSensor")) sensor->set_active(owned);
  if (const int price = price_of(Item::Sensor); !owned && price >= 0) set_price_text(sensorBuyButton.get(), grouped(price));
}

// ---------------------------------------------------------------- purchases

void Customs::BuyFrontCamber() { buy(Item::FrontCamber); }
void Customs::BuyRearCamber() { buy(Item::RearCamber); }
void Customs::BuyHeight() { buy(Item::Height); }
void Customs::BuySpoiler() { buy(Item::Spoiler); }
void Customs::BuyRim() { buy(Item::Rim); }
void Customs::BuySensor() { buy(Item::Sensor); }

// Variants are priced by currentItem whatever the car, the other items by car index. With rim
// prices 0, 500, 900 and currentItem 2 the result is 900; for the sensor, car 3 with only three
// prices gives -1.
int Customs::price_of(Item item) const {
  const int car = SaveData::Vehicle_index;
  const bool by_variant = item == Item::Spoiler || item == Item::Rim;
  const int index = by_variant ? currentItem : car;
  const std::vector<int>* prices = nullptr;
  // Each Item needs a case here, because `prices` is dereferenced below without a null check.
  switch (item) {
    case Item::FrontCamber: prices = &FrontCamberPrice; break;
    case Item::RearCamber: prices = &RearCamberPrice; break;
    case Item::Height: prices = &heightPrice; break;
    case Item::Spoiler: prices = &spoilerPrice; break;
    case Item::Rim: prices = &rimPrice; break;
    case Item::Sensor: prices = &sensorPrice; break;
  }
  if (index >= 0 && static_cast<size_t>(index) < prices->size()) return (*prices)[static_cast<size_t>(index)];
  engine::log("Customs: no price for " + std::string(by_variant ? "variant " : "car ") + std::to_string(index) +
              " in the shop's settings; it cannot be bought");
  return -1;
}

// Answers for the car passed in, which need not be the one on show: complete() asks about the car
// in the offer.
bool Customs::owns(Item item, int car, int variant) const {
  switch (item) {
    case Item::FrontCamber: return read_flag(store(), customs_key(car, kIsFrontCamber)) == 1;
    case Item::RearCamber: return read_flag(store(), customs_key(car, kIsRearCamber)) == 1;
    case Item::Height:
      // An absent flag reads as the slider's value, as the shop has always read it.
      return read_float_flag(store(), customs_key(car, kIsDropLevel), value_of(heightLevel)) == 1.0f;
    case Item::Spoiler: return read_flag(store(), customs_key(car, kSpoiler, variant)) == 1;
    case Item::Rim: return read_flag(store(), customs_key(car, kRim, variant)) == 1;
    case Item::Sensor: return read_flag(store(), customs_key(car, kSensor)) == 1;
  }
  return false;
}

void Customs::buy(Item item) {
  engine::SceneObject* panel = ConfirmBuypanel.get();
  // The panel's BUY (or any buy button while it is open) buys what the panel shows.
  if (panel && panel->active_self() && offer_) {
    // An open panel without an offer does not get here; the press then starts a new offer below.
    confirm();
    return;
  }
  const int price = price_of(item);
  // No message is needed, since price_of() has already logged the missing price.
  if (price < 0) return;
  // Having exactly the price is enough: 500 coins buy an item of 500.
  if (SaveData::Coins() < price) {
    refuse();
    return;
  }
  const bool by_variant = item == Item::Spoiler || item == Item::Rim;
  float value = 0.0f;
  if (item == Item::FrontCamber) value = value_of(FrontCambers);
  if (item == Item::RearCamber) value = value_of(RearCambers);
  if (item == Item::Height) value = value_of(heightLevel);
  // Copied by value, so a slider moved, a variant picked or a car changed while the panel is open
  // does not alter the sale. The value stays 0 for variants and the sensor, which do not use it.
  offer_ = Offer{item, SaveData::Vehicle_index, by_variant ? currentItem : -1, price, value};
  set_shown(ConfirmBuypanel, true);
  set_price_text(panel, std::to_string(price));
  if (engine::Text* line = ConfirmCarText.get()) {
    const engine::SceneObject* car = car_on_show();
    // With no car on show the name is empty and the line is blanked below, instead of reading
    // "FOR" with nothing after it.
    const std::string name = car ? CarSheets::shown_name(car->name()) : std::string();
    // TRANSLATORS: on the purchase confirmation, under the price; {0} is the car's name.
    // xgettext:python-brace-format
    line->text = name.empty() ? std::string() : engine::format_message(engine::tr("shop", "FOR {0}"), {name});
  }
  if (engine::Button* button = ConfirmBuyButton.get()) {
    // The button is wired again at each opening. Without removing the old listeners, one press
    // would call confirm() once for each time the panel had been opened.
    button->remove_listeners();
    button->add_listener([self = ref<Customs>()] {
      if (Customs* c = self.get()) c->confirm();
    });
  }
}

void Customs::confirm() {
  const engine::SceneObject* panel = ConfirmBuypanel.get();
  // An offer and an open panel are both required. After a sale, close_confirmation() has dropped
  // both, so a second press ends here.
  if (!offer_ || !panel || !panel->active_self()) return;
  // Too few coins now: refused, and the panel stays open with the same offer.
  if (SaveData::Coins() < offer_->price) {
    refuse();
    return;
  }
  // complete() takes a reference and closes the panel, which empties offer_. The local copy keeps
  // that reference valid until it returns.
  const Offer offer = *offer_;
  complete(offer);
}

bool Customs::close_confirmation() {
  // The offer is dropped even when the panel is already closed or missing, so no old offer can be
  // confirmed later.
  offer_.reset();
  engine::SceneObject* panel = ConfirmBuypanel.get();
  if (!panel || !panel->active_self()) return false;
  panel->set_active(false);
  return true;
}

// Checks ownership, pays, then updates the buttons. Payment and keys follow the car in the offer,
// while the buttons belong to the car on show, hence the separate on_show test.
void Customs::complete(const Offer& offer) {
  const int car = offer.car;
  const int variant = offer.variant;
  // The buttons change only while the car it was bought for is still the one on show.
  const bool on_show = car == SaveData::Vehicle_index;
  // Already owned (a second confirm, a stale button): nothing to charge.
  if (owns(offer.item, car, variant)) {
    engine::log("Customs: car " + std::to_string(car) + " already owns that item; nothing charged");
    close_confirmation();
    return;
  }
  const int price = offer.price;
  bool paid = false;
  // Each case hands pay_and_save() the keys for its item; where there is a value or variant to
  // choose, it goes along with the ownership flag, so what was bought is also what the car wears.
  switch (offer.item) {
    case Item::FrontCamber:
      paid = pay_and_save(price, {{customs_key(car, kIsFrontCamber), 1},
                                  {customs_key(car, kFrontCamber), static_cast<int>(std::trunc(offer.value))}});
      if (paid && on_show) set_shown(FrontCamberBuyButton, false);
      break;
    case Item::RearCamber:
      paid = pay_and_save(price, {{customs_key(car, kIsRearCamber), 1},
                                  {customs_key(car, kRearCamber), static_cast<int>(std::trunc(offer.value))}});
      if (paid && on_show) set_shown(RearCamberBuyButton, false);
      break;
    case Item::Height:
      // This ownership flag is written as a float, unlike the others, because owns() reads it with
      // read_float_flag() and compares it with 1.0f.
      paid = pay_and_save(price, {{customs_key(car, kIsDropLevel), 1.0f}, {customs_key(car, kDropLevel), offer.value}});
      if (paid && on_show) set_shown(HeightBuyButton, false);
      break;
    case Item::Spoiler:
    case Item::Rim: {
      const bool spoilers = offer.item == Item::Spoiler;
      const std::string_view name = spoilers ? kSpoiler : kRim;
      paid = pay_and_save(price, {{customs_key(car, name, variant), 1}, {customs_key(car, name), variant}});
      // Leaves the switch only; an unpaid sale is still refused after it.
      if (!paid || !on_show) break;
      const auto& panel = spoilers ? SpoilerPanel : rimPanel;
      if (variant >= 0 && variant < child_count(panel)) {
        engine::SceneObject& button = panel->child(static_cast<size_t>(variant));
        if (button.child_count() > 0 && button.child(0).child_count() > 1) {
          // Swaps the price tag for the owned mark on this one button. Calling variant() instead
          // would also change the preview, which may have moved on to another variant.
          button.child(0).child(0).set_active(false);
          button.child(0).child(1).set_active(true);
        }
      }
      // The buy button speaks for the variant on preview, so it is hidden only if that is still
      // the one just bought.
      if (variant == currentItem) set_shown(spoilers ? spoilerBuyButton : rimBuyButton, false);
      break;
    }
    case Item::Sensor:
      paid = pay_and_save(price, {{customs_key(car, kSensor), 1}});
      if (paid && on_show) SetSensor();
      break;
  }
  // Returning before close_confirmation() leaves the panel open and the offer in place, so the
  // player can press confirm again.
  if (!paid) {
    refuse();
    return;
  }
  close_confirmation();
  play(purchaseClip);
}

// Shared by the coin checks in buy() and confirm() and by a failed payment in complete(). It does
// not touch the offer or the confirmation panel.
void Customs::refuse() {
  if (MainMenu* menu = MainMenu::instance.get()) set_shown(menu->lock_Panel, true);
  play(CantPurchaseClip);
}

void Customs::play(const std::shared_ptr<engine::AudioClip>& clip) {
  MainMenu* menu = MainMenu::instance.get();
  // Sounds go through the menu's audio source; with no menu, source or clip the call is silent.
  if (engine::AudioSource* audio = menu ? menu->_audio.get() : nullptr; audio && clip) audio->play_one_shot(clip);
}

// ---------------------------------------------------------------- camera and panels

void Customs::SetCamPos(const engine::Ref<engine::SceneObject>& value) {
  isModification = static_cast<bool>(value.get());
  // An absent value keeps the old anchor in cameraPos; isModification alone sends the camera back
  // to rest.
  if (isModification) cameraPos = value;
}

void Customs::SetNextPanel(const engine::Ref<engine::SceneObject>& value) {
  set_shown(current_panel, false);
  // With no new panel, current_panel still refers to the one just hidden. on_update() therefore
  // still sees that the shop was used and resets the car when it closes.
  if (!value.get()) return;
  current_panel = value;
  set_shown(current_panel, true);
}

void Customs::SetNextPanelNamed(const std::string& sub_panel) {
  MainMenu* menu = MainMenu::instance.get();
  engine::SceneObject* shop = menu ? menu->modification_panel.get() : nullptr;
  engine::SceneObject* found = shop && !sub_panel.empty() ? shop->find_child(sub_panel) : nullptr;
  // An unknown name is logged and then treated like an empty one: the current sub-panel is hidden
  // and none takes its place.
  if (!found && !sub_panel.empty()) engine::log("Customs: the customisation panel has no \"" + sub_panel + "\"");
  SetNextPanel(found ? found->ref() : engine::Ref<engine::SceneObject>());
}

void Customs::SetCamPosNamed(const std::string& anchor) {
  // The anchor is looked up through the engine, not under the shop panel. An unknown name is
  // logged and sends the camera back to rest.
  engine::SceneObject* found = anchor.empty() ? nullptr : engine().find(anchor);
  if (!found && !anchor.empty()) engine::log("Customs: no camera anchor \"" + anchor + "\"");
  SetCamPos(found ? found->ref() : engine::Ref<engine::SceneObject>());
}

void Customs::CancelBuy() { close_confirmation(); }

void Customs::Reset(bool isDefault) {
  isModification = false;
  set_shown(current_panel, false);
  // init() waits before it reads the store, so the car is put back shortly after this call
  // returns, and it is the car selected by then. Without `isDefault`, an unowned preview stays on
  // the car.
  if (isDefault) start_routine(init());
}

const engine::MethodTable* Customs::methods() const {
  using engine::MethodTable;
  // Built once, on the first call, and shared by later ones. "SetNextPanel" and "SetCamPos" lead
  // to the versions that take a name, since the table's callers pass text instead of object
  // references.
  static const MethodTable table(
      "Customs",
      {
          MethodTable::method("SetCamberForFrontWheels", &Customs::SetCamberForFrontWheels),
          MethodTable::method("SetCamberForRearWheels", &Customs::SetCamberForRearWheels),
          MethodTable::method("SetDropLevel", &Customs::SetDropLevel),
          MethodTable::method("SetSpoiler", &Customs::SetSpoiler),
          MethodTable::method("SetRim", &Customs::SetRim),
          MethodTable::method("SetSensor", &Customs::SetSensor),
          MethodTable::method("BuyFrontCamber", &Customs::BuyFrontCamber),
          MethodTable::method("BuyRearCamber", &Customs::BuyRearCamber),
          MethodTable::method("BuyHeight", &Customs::BuyHeight),
          MethodTable::method("BuySpoiler", &Customs::BuySpoiler),
          MethodTable::method("BuyRim", &Customs::BuyRim),
          MethodTable::method("BuySensor", &Customs::BuySensor),
          MethodTable::method("SetNextPanel", &Customs::SetNextPanelNamed),
          MethodTable::method("SetCamPos", &Customs::SetCamPosNamed),
          MethodTable::method("CancelBuy", &Customs::CancelBuy),
          // Reset 1 puts the car back to what is saved; Reset 0 only leaves the sub-panel.
          {"Reset", 1, [](engine::Component& c, const engine::MethodArg& a) {
             // The cast is unchecked, so this entry may be called only on a Customs component.
             static_cast<Customs&>(c).Reset(std::get<int>(a) != 0);
           }},
      });
  return &table;
}

const engine::FieldTable* Customs::fields() const {
  using engine::FieldTable;
  using T = Customs;
  static const FieldTable table("Customs", {
                                               FieldTable::field<T>("current_panel", &T::current_panel),
                                               FieldTable::field<T>("cameraPos", &T::cameraPos),
                                               FieldTable::field<T>("FrontCambers", &T::FrontCambers, "Slider"),
                                               FieldTable::field<T>("RearCambers", &T::RearCambers, "Slider"),
                                               FieldTable::shaped(FieldTable::field<T>("FrontCamberBuyButton", &T::FrontCamberBuyButton), {"0/0:Text"}),
                                               FieldTable::shaped(FieldTable::field<T>("RearCamberBuyButton", &T::RearCamberBuyButton), {"0/0:Text"}),
                                               FieldTable::field<T>("FrontCamberPrice", &T::FrontCamberPrice),
                                               FieldTable::field<T>("RearCamberPrice", &T::RearCamberPrice),
                                               FieldTable::field<T>("FC_Tutorial", &T::FC_Tutorial),
                                               FieldTable::field<T>("RC_Tutorial", &T::RC_Tutorial),
                                               FieldTable::field<T>("heightLevel", &T::heightLevel, "Slider"),
                                               FieldTable::shaped(FieldTable::field<T>("HeightBuyButton", &T::HeightBuyButton), {"0/0:Text"}),
                                               FieldTable::field<T>("heightPrice", &T::heightPrice),
                                               FieldTable::field<T>("Height_Tutorial", &T::Height_Tutorial),
                                               FieldTable::shaped(FieldTable::field<T>("SpoilerPanel", &T::SpoilerPanel), {"*:Button", "*/0/0/0:Text", "*/0/1"}),
                                               FieldTable::shaped(FieldTable::field<T>("spoilerBuyButton", &T::spoilerBuyButton), {"0/0:Text"}),
                                               FieldTable::field<T>("spoilerPrice", &T::spoilerPrice),
                                               FieldTable::shaped(FieldTable::field<T>("rimPanel", &T::rimPanel), {"*:Button", "*/0/0/0:Text", "*/0/1"}),
                                               FieldTable::shaped(FieldTable::field<T>("rimBuyButton", &T::rimBuyButton), {"0/0:Text"}),
                                               FieldTable::field<T>("rimPrice", &T::rimPrice),
                                               FieldTable::field<T>("sensorPanel", &T::sensorPanel),
                                               FieldTable::shaped(FieldTable::field<T>("sensorBuyButton", &T::sensorBuyButton), {"0/0:Text"}),
                                               FieldTable::field<T>("sensorPrice", &T::sensorPrice),
                                               FieldTable::shaped(FieldTable::field<T>("ConfirmBuypanel", &T::ConfirmBuypanel), {"0/0:Text"}),
                                               FieldTable::field<T>("ConfirmBuyButton", &T::ConfirmBuyButton, "Button"),
                                               FieldTable::field<T>("ConfirmCarText", &T::ConfirmCarText, "Text"),
                                               FieldTable::field<T>("purchaseClip", &T::purchaseClip),
                                               FieldTable::field<T>("CantPurchaseClip", &T::CantPurchaseClip),
                                           });
  return &table;
}

}  // namespace game
