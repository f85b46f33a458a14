// Values both advertising networks' interfaces pass around: ad requests, errors,
// paid-event values, rewards, banner anchors and sizes.
#pragma once

#include <string>
#include <string_view>

namespace services {

// A request for one advert load: the game sends no keywords, extras or targeting.
struct AdRequest {};

// A failure reported by a network, with its text.
struct AdError {
  std::string message;
};

// What a paid event reports: an ISO currency code and a value in micros.
struct AdValue {
  std::string currency_code;
  long long value = 0;
};

// What a rewarded advert says it granted; the game logs it and decides the reward itself.
struct AdReward {
  std::string type;
  double amount = 0.0;
};

// The seven screen anchors of a banner.
enum class AdAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// "top", "bottom", "top-left", ... for log lines and overlay labels.
std::string_view ad_anchor_name(AdAnchor anchor);

// A banner size in the first network's units (canvas units of the 1280x720 canvas here).
struct AdSize {
  int width = 320;
  int height = 50;
  static constexpr AdSize banner() { return {320, 50}; }
  static constexpr AdSize medium_rectangle() { return {300, 250}; }
  bool operator==(const AdSize&) const = default;
};

}  // namespace services
