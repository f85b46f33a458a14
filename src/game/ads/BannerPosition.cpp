/*
 * Turns a banner anchor into a fixed text name; each result views a string literal, so it stays
 * valid, and a value outside the enum gives "?".
 */
#include "game/ads/BannerPosition.h"

namespace game {

std::string_view banner_position_name(BannerPosition position) {
  switch (position) {
    case BannerPosition::Top: return "top";
    case BannerPosition::Bottom: return "bottom";
    case BannerPosition::TopLeft: return "top-left";
    case BannerPosition::TopRight: return "top-right";
    case BannerPosition::BottomLeft: return "bottom-left";
    case BannerPosition::BottomRight: return "bottom-right";
    case BannerPosition::Center: return "centre";
  }
  return "?";
}

}  // namespace game
