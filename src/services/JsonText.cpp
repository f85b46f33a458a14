/*
 * Parses JSON text, reporting failure as a discarded value. A flat scan measures the nesting
 * first, so text that is too deep never reaches the parser.
 */
#include "services/JsonText.h"

#include <algorithm>

namespace services {
namespace {

// The deepest nesting of arrays and objects in `text`, counted without parsing (strings skipped).
int nesting(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      // An escaped quote does not end the string, so brackets after it stay uncounted.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // Depth counts the bracket just opened: "[[1],{}]" gives 2.
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

nlohmann::json parse_json(std::string_view text, std::string* problem) {
  if (nesting(text) > kMaxJsonDepth) {
    if (problem) *problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    if (problem) {
      // Only parse_error carries a byte position; a number such as 1e400 raises a different
      // exception type.
      const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e);
      *problem = parse ? "not valid JSON (truncated or mistyped, byte " + std::to_string(parse->byte) + ")"
                       : std::string("not valid JSON (a number out of range)");
    }
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

}  // namespace services
