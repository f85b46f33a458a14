// The customisation shop in the real menu scene, headless: the menu fixture with the
// real car templates in the garage and the shop's settings from assets/settings; and
// what the tests read off a dressed car.
#pragma once

#include <string>

#include "MenuFixture.h"
#include "content/AssetsDir.h"
#include "content/ContentTemplates.h"
#include "content/CustomsFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/customs/Customs.h"
#include "physics/ConfigurableJoint.h"

namespace game::testing {

// The index of the one active child of `holder`; -1 for none, -2 for several.
inline int shown_child(const engine::SceneObject& holder) {
  int shown = -1;
  for (size_t i = 0; i < holder.child_count(); ++i)
    if (holder.child(i).active_self()) shown = shown == -1 ? static_cast<int>(i) : -2;
  return shown;
}

// The rim variant shown on all four wheels of `car`; -3 when the wheels differ.
inline int shown_rim(const engine::CarController& car) {
  const int first = shown_child(*car.wheel_transforms[0]);
  for (size_t w = 1; w < 4; ++w)
    if (shown_child(*car.wheel_transforms[w]) != first) return -3;
  return first;
}

class CustomsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    content::register_content_templates(*engine_);
    auto parsed = content::read_customs_file(content::customs_file(content::assets_dir()));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    customs = parsed.settings;
  }

  // The menu, the garage and the customisation panel, with the shop's opening sequence run.
  void open_shop() {
    open_menu();
    tap("NextPanel garage_panel");
    tap("NextPanel modification_panel");
    frame();
  }
  Customs& shop() { return *menu().object().get_component<Customs>(); }
  engine::SceneObject& shown_car() { return car(SaveData::Vehicle_index); }
  engine::CarController& controller() { return *shown_car().get_component<engine::CarController>(); }
  // The player drags a slider to `v` (its listeners hear it), then a frame runs.
  void slide(const engine::Ref<engine::Slider>& s, float v) {
    s->set_value(v);
    frame();
  }
  static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->active_self(); }
  static std::string price_text(const engine::Ref<engine::SceneObject>& button) {
    return button->child(0).child(0).get_component<engine::Text>()->text;
  }
  static std::string tag_text(const engine::SceneObject& variant_button) {
    return variant_button.child(0).child(0).child(0).get_component<engine::Text>()->text;
  }
  int spoiler_on_car() { return shown_child(*shown_car().find_descendant("Spoilers")); }
  int rim_on_car() { return shown_rim(controller()); }
  float anchor_on_car() { return shown_car().get_component_in_children<engine::ConfigurableJoint>()->connected_anchor.y; }
  int stored(const std::string& key) { return store_->get_int(key, -999); }
  // Sounds the menu's source played since the last call.
  std::vector<std::shared_ptr<engine::AudioClip>> sounds() {
    std::vector<std::shared_ptr<engine::AudioClip>> out;
    const auto& shots = menu()._audio->one_shots();
    for (size_t i = sounds_seen_; i < shots.size(); ++i) out.push_back(shots[i].clip);
    sounds_seen_ = shots.size();
    return out;
  }
  bool played(const std::shared_ptr<engine::AudioClip>& clip) {
    for (const auto& c : sounds())
      if (c == clip) return true;
    return false;
  }

  // The shop's settings, as the scene file reads them.
  CustomsSettings customs;

 private:
  size_t sounds_seen_ = 0;
};

}  // namespace game::testing
