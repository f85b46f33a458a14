// The two advertising networks of this run, installed by the program (the simulated
// networks of the --ads profile) or by a test (scripted networks). Either may be
// none: the game then plays without adverts.
#pragma once

#include <memory>

#include "services/ads/AdNetwork.h"
#include "services/ads/KavriAds.h"

namespace services {

class AdNetworks {
 public:
  static void install(std::shared_ptr<AdNetwork> first, std::shared_ptr<KavriAds> second);
  static void clear() { install(nullptr, nullptr); }
  // The first network (banners, interstitials, rewarded adverts); null when none is installed.
  static AdNetwork* first();
  // The second network (placements); null when none is installed.
  static KavriAds* second();
};

}  // namespace services
