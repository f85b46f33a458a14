// The desktop's side of engine::Device: addresses open in the browser through xdg-open
// (windowed runs only, and only http, https and market addresses), vibration goes to a
// hook the window layer sets (controller rumble), and there are no installed packages and
// no share sheet. Every request is logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Device.h"

namespace services {

class DesktopDevice : public engine::Device {
 public:
  // Starts a program from its argument vector (argv[0] is looked up on PATH); true when it started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  // `windowed`: a desktop session with a browser; otherwise nothing is ever launched.
  // `launcher` defaults to spawn_detached.
  explicit DesktopDevice(bool windowed, std::function<void()> on_vibrate = {}, Launcher launcher = {});

  // Logs "open address: <url>"; refuses (logged) other schemes; launches xdg-open when windowed.
  void open_url(std::string_view url) override;
  // Logs "vibrate" and calls the vibrate hook, if any.
  void vibrate() override;
  // Always empty: the desktop has no package list to offer.
  std::vector<std::string> installed_packages() override { return {}; }
  // Logs the text; the desktop has no share sheet, so nothing else happens.
  void share_text(std::string_view subject, std::string_view text, std::string_view package) override;

  // Replaces the vibrate hook (null: none).
  void set_vibrate_hook(std::function<void()> hook) { on_vibrate_ = std::move(hook); }
  bool windowed() const { return windowed_; }

  // True for an http://, https:// or market:// address (scheme in any case) without control characters.
  static bool url_allowed(std::string_view url);
  // The argument vector that opens `url`: xdg-open and the address as one argument.
  static std::vector<std::string> open_command(std::string_view url);
  // Starts the program without a shell and reaps it on a detached thread, so the caller
  // never waits; false (logged) when it cannot start.
  static bool spawn_detached(const std::vector<std::string>& argv);

 private:
  bool windowed_;
  std::function<void()> on_vibrate_;
  Launcher launcher_;
};

}  // namespace services
