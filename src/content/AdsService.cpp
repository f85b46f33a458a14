/*
 * Loads the advert ids from a JSON settings file and copies them into the manager component of
 * each scene that asks for one. The file is parsed on the first call only, and later scenes reuse
 * the cached set. A missing or faulty file leaves every id empty, but the object is still created.
 */
#include "content/AdsService.h"

#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/AssetsDir.h"
#include "content/FieldReader.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/ads/_ads_manager.h"

namespace content {
namespace {

struct AdIds {
  std::string app, app_open, small, small2, smart, large, interstitial, rewarded, rewarded_interstitial, kavri;
};

// Read once per process; a fault is logged once and the service runs with empty ids.
const AdIds& ad_ids() {
  // The lambda's result initialises a function-local static, so edits to the file take effect only
  // after a restart.
  static const AdIds ids = [] {
    AdIds out;
    const auto path = assets_dir() / "settings" / "ads.json";
    std::ifstream in(path);
    // With exceptions turned off, bad JSON or a file that did not open comes back as a discarded
    // value, which the check below catches.
    nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    FieldReader r(path.string());
    if (root.is_discarded() || !root.is_object()) {
      engine::log(path.string() + ": not a JSON object; adverts run without ad-unit ids");
      return out;
    }
    out.app = r.text(root, "_app_id", "_app_id");
    out.app_open = r.text(root, "_AppOpen_id", "_AppOpen_id");
    out.small = r.text(root, "_small_banner", "_small_banner");
    out.small2 = r.text(root, "_small_banner2", "_small_banner2");
    out.smart = r.text(root, "_smart_banner", "_smart_banner");
    out.large = r.text(root, "_large_banner", "_large_banner");
    out.interstitial = r.text(root, "_interstitial_id", "_interstitial_id");
    out.rewarded = r.text(root, "_rewardVideo_id", "_rewardVideo_id");
    out.rewarded_interstitial = r.text(root, "_rewardInterstitialVideo_id", "_rewardInterstitialVideo_id");
    out.kavri = r.text(root, "_kavri_id", "_kavri_id");
    // All or nothing: one faulty field drops the ids already read, so the service never runs with
    // a partial set.
    if (!r.ok()) {
      engine::log(r.error() + "; adverts run without ad-unit ids");
      return AdIds{};
    }
    return out;
  }();
  return ids;
}

}  // namespace

void add_ads_service(engine::Engine& engine) {
  const AdIds& ids = ad_ids();
  auto& o = engine.create_object("_ads_manager");
  auto& ads = o.add_component<game::_ads_manager>();
  ads._app_id = ids.app;
  ads._AppOpen_id = ids.app_open;
  ads._small_banner = ids.small;
  ads._small_banner2 = ids.small2;
  ads._smart_banner = ids.smart;
  ads._large_banner = ids.large;
  ads._interstitial_id = ids.interstitial;
  ads._rewardVideo_id = ids.rewarded;
  ads._rewardInterstitialVideo_id = ids.rewarded_interstitial;
  ads._kavri_id = ids.kavri;
}

}  // namespace content
