// The menu's links to the publisher's other games: the developer page (More) and the store
// pages of two other titles. Sits next to the menu controller; buttons call the operations by name.
#pragma once

#include <string>

#include "engine/Component.h"

namespace game {

class OtherTitles : public engine::Component {
 public:
  // Addresses (settings): the publisher's developer page and the two titles' pages.
  std::string developer_page;
  std::string title_a_page;
  std::string title_b_page;

  // Each opens its address; an empty one logs and opens nothing.
  void More();
  void openOtherTitleA();
  void openOtherTitleB();

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  void open(const std::string& address, const char* what);
};

}  // namespace game
