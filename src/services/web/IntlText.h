// Calls into the browser's Intl that return a text: each helper's JavaScript returns a string,
// which comes back as UTF-8.
#pragma once

#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace services {

// Takes over a string that JavaScript made with stringToNewUTF8 (null: empty).
inline std::string take_js_text(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

}  // namespace services
