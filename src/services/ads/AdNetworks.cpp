/*
 * Keeps both advertising networks in function-local statics, built on first use, which install
 * overwrites and the accessors expose as raw pointers.
 */
#include "services/ads/AdNetworks.h"

namespace services {
namespace {

std::shared_ptr<AdNetwork>& first_slot() {
  static std::shared_ptr<AdNetwork> network;
  return network;
}
std::shared_ptr<KavriAds>& second_slot() {
  static std::shared_ptr<KavriAds> network;
  return network;
}

}  // namespace

void AdNetworks::install(std::shared_ptr<AdNetwork> first, std::shared_ptr<KavriAds> second) {
  first_slot() = std::move(first);
  second_slot() = std::move(second);
}

// Non-owning: the slot keeps the network alive only until the next install.
AdNetwork* AdNetworks::first() { return first_slot().get(); }
KavriAds* AdNetworks::second() { return second_slot().get(); }

}  // namespace services
