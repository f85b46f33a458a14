// The desktop's side of engine::Device: addresses open in the browser through xdg-open
// (windowed runs only, and only http, https and market addresses), vibration goes to a
// hook the window layer sets (controller rumble). A phone app such as a messenger counts as
// installed when the desktop program that stands in for it (a setting, e.g. xdg-email for
// "com.whatsapp") is on PATH; sharing through it opens that program with the subject and
// the text, and the game loses focus until the program has ended (headless: at once).
// Every request is logged.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Device.h"

namespace services {

class DesktopDevice : public engine::Device {
 public:
  // Starts a program from its argument vector (argv[0] is looked up on PATH); true when it
  // started. `on_exit` (may be empty) runs once, on any thread: when the program has ended, or
  // at once when it could not start.
  using Launcher = std::function<bool(const std::vector<std::string>& argv, std::function<void()> on_exit)>;

  // `windowed`: a desktop session with a browser; otherwise nothing is ever launched.
  // `launcher` defaults to spawn_detached.
  explicit DesktopDevice(bool windowed, std::function<void()> on_vibrate = {}, Launcher launcher = {});

  // Logs "open address: <url>"; refuses (logged) other schemes; launches xdg-open when windowed.
  void open_url(std::string_view url) override;
  // Logs "vibrate" and calls the vibrate hook, if any.
  void vibrate() override;
  // A desktop computer has no tilt sensor: the tilt control mode is not offered.
  bool has_tilt_sensor() const override { return false; }
  // The packages whose stand-in program is found on PATH.
  std::vector<std::string> installed_packages() override;
  // Logs the share; for an installed package, reports the focus lost and, windowed, starts
  // its program with "--subject" and "--body" (each one argument); focus returns when it ends.
  void share_text(std::string_view subject, std::string_view text, std::string_view package) override;
  std::optional<bool> next_focus_change() override;

  // Which desktop program stands in for each phone package (package -> program name).
  void set_messengers(std::map<std::string, std::string> messengers) { messengers_ = std::move(messengers); }
  // True when `program` is an executable file, or one found on PATH when it has no slash.
  static bool program_found(const std::string& program);

  // Replaces the vibrate hook (null: none).
  void set_vibrate_hook(std::function<void()> hook) { on_vibrate_ = std::move(hook); }
  bool windowed() const { return windowed_; }

  // True for an http://, https:// or market:// address (scheme in any case) without control characters.
  static bool url_allowed(std::string_view url);
  // The argument vector that opens `url`: xdg-open and the address as one argument.
  static std::vector<std::string> open_command(std::string_view url);
  // Starts the program as host/Programs.h's start_program does: the caller never waits;
  // `on_exit` runs once it has ended. False (logged) when it cannot start.
  static bool spawn_detached(const std::vector<std::string>& argv, std::function<void()> on_exit = {});

 private:
  bool windowed_;
  std::function<void()> on_vibrate_;
  Launcher launcher_;
  std::map<std::string, std::string> messengers_;
  // Focus changes waiting for the engine. Shared with the share program's waiting thread,
  // which may outlive the device.
  struct FocusQueue {
    std::mutex mutex;
    std::deque<bool> changes;
    void push(bool focused);
  };
  std::shared_ptr<FocusQueue> focus_ = std::make_shared<FocusQueue>();
};

}  // namespace services
