// A key's name as the player reads it: in capitals and in the player's language
// ("Space" -> "LEERTASTE" in German); letters and function keys stay as they are.
//
//   engine::key_label(engine::key_name(engine::Key::Space));
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string key_label(std::string_view key_name);

}  // namespace engine
