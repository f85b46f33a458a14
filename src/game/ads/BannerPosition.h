// The seven screen anchors a banner can sit at.
#pragma once

#include <string_view>

namespace game {

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// "top", "bottom", "top-left", ... for log lines.
std::string_view banner_position_name(BannerPosition position);

}  // namespace game
