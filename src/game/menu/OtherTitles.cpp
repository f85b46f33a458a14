/*
 * Opens one of three configurable web pages in answer to a button. Each public method hands its
 * address field and its own name to open, which does the work.
 */
#include "game/menu/OtherTitles.h"

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"

namespace game {

void OtherTitles::More() { open(developer_page, "More"); }
void OtherTitles::openOtherTitleA() { open(title_a_page, "openOtherTitleA"); }
void OtherTitles::openOtherTitleB() { open(title_b_page, "openOtherTitleB"); }

// An empty address is logged and nothing opens; what serves just to name the button's method in
// that message.
void OtherTitles::open(const std::string& address, const char* what) {
  if (address.empty()) {
    engine::log(std::string(what) + ": no address is configured");
    return;
  }
  engine().device().open_url(address);
}

// Lets callers find the methods by name, so a renamed method needs its string here kept in step
// with whatever binds to it.
const engine::MethodTable* OtherTitles::methods() const {
  using engine::MethodTable;
  static const MethodTable table("OtherTitles",
                                 {
                                     MethodTable::method("More", &OtherTitles::More),
                                     MethodTable::method("openOtherTitleA", &OtherTitles::openOtherTitleA),
                                     MethodTable::method("openOtherTitleB", &OtherTitles::openOtherTitleB),
                                 });
  return &table;
}

const engine::FieldTable* OtherTitles::fields() const {
  using engine::FieldTable;
  using T = OtherTitles;
  // Built on the first call and shared by all instances, as it holds member pointers and no
  // values.
  static const FieldTable table("OtherTitles", {
                                                   FieldTable::field<T>("developer_page", &T::developer_page),
                                                   FieldTable::field<T>("title_a_page", &T::title_a_page),
                                                   FieldTable::field<T>("title_b_page", &T::title_b_page),
                                               });
  return &table;
}

}  // namespace game
