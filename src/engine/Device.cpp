/*
 * Default device actions that each write one log line and do nothing else, for runs without a
 * platform bridge.
 */
#include "engine/Device.h"

#include <string>

#include "engine/Log.h"

namespace engine {

void Device::open_url(std::string_view url) { log("open address: " + std::string(url)); }

void Device::vibrate() { log("vibrate"); }

void Device::share_text(std::string_view subject, std::string_view text, std::string_view package) {
  log("share: " + std::string(subject) + " | " + std::string(text) + " | " + std::string(package));
}

}  // namespace engine
