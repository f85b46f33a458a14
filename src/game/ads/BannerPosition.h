// The seven screen anchors a banner can sit at: the first network's anchors.
#pragma once

#include "services/ads/AdTypes.h"

namespace game {

using BannerPosition = services::AdAnchor;

}  // namespace game
