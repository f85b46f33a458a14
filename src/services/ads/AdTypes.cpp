/*
 * Maps each banner anchor to its fixed label; the switch names all seven, and the "?" after it
 * answers a value outside the enum.
 */
#include "services/ads/AdTypes.h"

namespace services {

std::string_view ad_anchor_name(AdAnchor anchor) {
  switch (anchor) {
    case AdAnchor::Top: return "top";
    case AdAnchor::Bottom: return "bottom";
    case AdAnchor::TopLeft: return "top-left";
    case AdAnchor::TopRight: return "top-right";
    case AdAnchor::BottomLeft: return "bottom-left";
    case AdAnchor::BottomRight: return "bottom-right";
    case AdAnchor::Center: return "centre";
  }
  return "?";
}

}  // namespace services
