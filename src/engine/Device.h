// The device around the game: opening an address, vibration, quitting. The desktop
// bridge implements it; the default logs and does nothing else (headless, tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Device {
 public:
  virtual ~Device() = default;
  // Opens an address in the device's store or browser.
  virtual void open_url(std::string_view url);
  // True when the device reports its tilt (a phone's accelerometer), so steering by tilting works.
  virtual bool has_tilt_sensor() const { return true; }
  // A short vibration.
  virtual void vibrate();
  // Packages installed on the device (for features offered only when an app is present).
  virtual std::vector<std::string> installed_packages() { return {}; }
  // Shares a text with a subject through the app `package` (one of installed_packages()).
  virtual void share_text(std::string_view subject, std::string_view text, std::string_view package);
  // The next focus change the device caused (a share window opened: false; it closed: true),
  // taken by the engine at the start of each frame, on the game thread; nullopt when none.
  virtual std::optional<bool> next_focus_change() { return std::nullopt; }
};

}  // namespace engine
