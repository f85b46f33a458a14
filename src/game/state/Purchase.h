// A purchase with coins as one durable step: the balance and the keys that make the
// item owned (and chosen) are written together and saved in one store commit, so that
// a crash at any moment leaves either both or neither on disk.
#pragma once

#include <initializer_list>
#include <string>
#include <variant>

namespace game {

// One key a purchase writes: an integer or a float.
struct StoreWrite {
  std::string key;
  std::variant<int, float> value;
};

// Takes `price` coins (>= 0) and writes `writes`, saved in one commit; false, changing
// nothing, when the balance is below the price or no store is current.
bool pay_and_save(int price, std::initializer_list<StoreWrite> writes);

}  // namespace game
