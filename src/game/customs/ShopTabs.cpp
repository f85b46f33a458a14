/*
 * Each frame disables the tab whose page is active and enables the others, reading the pages
 * themselves, so code that opens a page need not tell the tabs.
 */
#include "game/customs/ShopTabs.h"

#include <algorithm>

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"

namespace game {

void ShopTabs::on_update() {
  // Entries beyond the shorter list are left alone.
  const size_t n = std::min(tabs.size(), pages.size());
  for (size_t i = 0; i < n; ++i) {
    engine::SceneObject* tab = tabs[i].get();
    engine::Button* button = tab ? tab->get_component<engine::Button>() : nullptr;
    if (!button) continue;
    const engine::SceneObject* page = pages[i].get();
    // A missing page counts as closed, so its tab stays pressable.
    button->set_interactable(!(page && page->active_self()));
  }
}

const engine::FieldTable* ShopTabs::fields() const {
  using engine::FieldTable;
  using T = ShopTabs;
  static const FieldTable table("ShopTabs", {
                                                FieldTable::field<T>("tabs", &T::tabs),
                                                FieldTable::field<T>("pages", &T::pages),
                                            });
  return &table;
}

}  // namespace game
