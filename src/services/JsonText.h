// Every JSON file the game reads (scene, level, car, settings, advert profile files) goes
// through parse_json: a file nested deeper than kMaxJsonDepth is refused before any reader
// walks it (readers recurse), and no parse fault escapes as an exception (a number such as
// 1e400 that no double holds is a parse fault too).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace services {

// Far beyond the dozen levels the shipped files use, far below what a reader's recursion can take.
inline constexpr int kMaxJsonDepth = 200;

// The parsed value, or a discarded one (is_discarded()) with `problem` (when given) saying why:
// "nested deeper than 200 levels", "not valid JSON (truncated or mistyped, byte N)" or
// "not valid JSON (a number out of range)".
nlohmann::json parse_json(std::string_view text, std::string* problem = nullptr);

}  // namespace services
