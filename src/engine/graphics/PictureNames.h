// The names of the built-in pictures (painted by the render back end), so that content
// can be checked without painting them: "asphalt", "bay_lines", ..., "icon_gift".
#pragma once

#include <string_view>
#include <vector>

namespace engine {

// Every built-in picture name, in painting order.
const std::vector<std::string_view>& builtin_picture_names();
// True for a built-in picture, by its name or an icon's name without "icon_" ("home").
bool is_builtin_picture(std::string_view name);

}  // namespace engine
