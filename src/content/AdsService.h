// The advertising service object that every scene carries, with the networks' ids and
// the ad-unit ids from assets/settings/ads.json.
#pragma once

namespace engine {
class Engine;
}

namespace content {

// Adds the "_ads_manager" object to the scene being built. Build it first, so its
// creation step runs before any caller asks for the service.
void add_ads_service(engine::Engine& engine);

}  // namespace content
