/*
 * Turns a level number and the saved progress into the look and state of one level tile. setButton
 * does the whole job in one pass: name, label, visibility, lock, colour and, through show_stars,
 * the stars. The number it stores is the one startGame later hands to the menu. Progress is read
 * afresh on each call and not watched, so a tile shows a change only after setButton runs again.
 */
#include "game/menu/ButtonManager.h"

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/MainMenu.h"
#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/LevelStars.h"
#include "game/state/SaveData.h"

namespace game {
namespace {

// Tile faces: locked (greyed), open, and the next level to play.
constexpr engine::Vec4 kLockedTile{0.55f, 0.58f, 0.64f, 1.0f};
// The float divisor matters: 0xC8 / 255.0f is 200 / 255, about 0.78, while dividing two integers
// would give 0.
constexpr engine::Vec4 kOpenTile{1.0f, 0xC8 / 255.0f, 0x3D / 255.0f, 1.0f};
constexpr engine::Vec4 kNextTile{0x3D / 255.0f, 0xDC / 255.0f, 0x84 / 255.0f, 1.0f};
// Stars on a tile: navy when won, faint navy when not.
constexpr engine::Vec4 kStarWon{0x1B / 255.0f, 0x2A / 255.0f, 0x4A / 255.0f, 1.0f};
constexpr engine::Vec4 kStarNotWon{0x1B / 255.0f, 0x2A / 255.0f, 0x4A / 255.0f, 0.25f};

}  // namespace

std::string ButtonManager::object_name(int number) { return "Level " + std::to_string(number); }

void ButtonManager::setButton(int number, int maxStage, bool /*reversed*/) {
  // Renames only when the number changes. The empty-name test covers a first call with 0, which
  // equals the initial _number.
  if (number != _number || object().name().empty()) object().set_name(object_name(number));
  _number = number;
  if (engine::Text* label = _stageNumber.get()) label->text = std::to_string(number);
  object().set_active(number >= 1 && number <= maxStage);
  // With a saved level of 4, tiles 1 to 5 are open and 6 is locked; 5 is the one coloured as next.
  const bool open = number <= SaveData::level() + 1;
  // Disabling the button (rather than greying it) lets a drag that starts on a locked
  // tile reach the scrolling pages.
  if (auto* button = object().get_component<engine::Button>()) button->set_enabled(open);
  if (engine::SceneObject* lock = LOCK_OBJ.get()) lock->set_active(!open);
  // The next level to play stands out; locked tiles are greyed.
  if (auto* face = object().get_component<engine::Image>())
    face->color = !open ? kLockedTile : (number == SaveData::level() + 1 ? kNextTile : kOpenTile);
  show_stars(number);
}

void ButtonManager::show_stars(int number) {
  const engine::KeyValueStore* store = engine().store();
  // Without a store the count is 0, and the row then depends on the saved level alone.
  const int stars = store ? best_stars(*store, number) : 0;
  // Either sign is enough: a passed level without recorded stars shows a row of faint ones, and
  // recorded stars show even above the saved level.
  const bool won = number <= SaveData::level() || stars > 0;
  if (engine::SceneObject* row = StarsRow.get()) row->set_active(won);
  // With 2 stars, images 0 and 1 are lit and image 2 stays faint.
  for (size_t i = 0; i < StarImages.size(); ++i)
    if (engine::SceneObject* star = StarImages[i].get())
      if (auto* image = star->get_component<engine::Image>())
        image->color = static_cast<int>(i) < stars ? kStarWon : kStarNotWon;
}

void ButtonManager::startGame() {
  // Without a live menu the click does nothing.
  if (MainMenu* menu = MainMenu::instance.get()) menu->_load_level(_number);
}

const engine::MethodTable* ButtonManager::methods() const {
  static const engine::MethodTable table("ButtonManager",
                                         {engine::MethodTable::method("startGame", &ButtonManager::startGame)});
  return &table;
}

const engine::FieldTable* ButtonManager::fields() const {
  using engine::FieldTable;
  using T = ButtonManager;
  static const FieldTable table("ButtonManager", {
                                                     FieldTable::field<T>("_stageNumber", &T::_stageNumber, "Text"),
                                                     FieldTable::field<T>("LOCK_OBJ", &T::LOCK_OBJ),
                                                     FieldTable::field<T>("StarsRow", &T::StarsRow),
                                                     FieldTable::field<T>("StarImages", &T::StarImages),
                                                 });
  return &table;
}

}  // namespace game
