#include "game/menu/MainMenu.h"

namespace game {

// The menu's panels and navigation arrive with the menu scene; the class exists now
// so that the level and siren code can test MainMenu::instance and isMusic.

}  // namespace game
