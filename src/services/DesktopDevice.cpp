/*
 * Serves the game's device requests on a desktop by starting other programs through a replaceable
 * launcher. open_url checks an address before launching anything. share_text looks up the program
 * standing in for a package, queues a focus loss, and leaves the matching gain to the launcher's
 * exit callback. next_focus_change hands those changes out one at a time, in order; the queue has
 * its own mutex because the callback may run on another thread.
 */
#include "services/DesktopDevice.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/Log.h"
#include "services/host/Programs.h"

namespace services {
namespace {

// Only `s` is folded to lower case, so `prefix` must already be lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

DesktopDevice::DesktopDevice(bool windowed, std::function<void()> on_vibrate, Launcher launcher)
    : windowed_(windowed), on_vibrate_(std::move(on_vibrate)), launcher_(std::move(launcher)) {
  // Calling an empty std::function throws, so the member is given a default here.
  if (!launcher_)
    launcher_ = [](const std::vector<std::string>& argv, std::function<void()> on_exit) {
      return spawn_detached(argv, std::move(on_exit));
    };
}

bool DesktopDevice::url_allowed(std::string_view url) {
  // Read as unsigned, or UTF-8 bytes from 0x80 up could be negative and count as control
  // characters.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  for (std::string_view scheme : {"http://", "https://", "market://"})
    if (starts_with_nocase(url, scheme) && url.size() > scheme.size()) return true;
  return false;
}

std::vector<std::string> DesktopDevice::open_command(std::string_view url) { return {"xdg-open", std::string(url)}; }

bool DesktopDevice::spawn_detached(const std::vector<std::string>& argv, std::function<void()> on_exit) {
  return start_program(argv, std::move(on_exit));
}

void DesktopDevice::open_url(std::string_view url) {
  engine::Device::open_url(url);
  if (!url_allowed(url)) {
    engine::log("refused address (only http, https and market addresses open): " + std::string(url));
    return;
  }
  // Comes after the check, so a refused address is logged in headless runs too.
  if (!windowed_) return;
  launcher_(open_command(url), {});
}

void DesktopDevice::vibrate() {
  engine::Device::vibrate();
  if (on_vibrate_) on_vibrate_();
}

bool DesktopDevice::program_found(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // The last entry has no colon: it is taken whole and the emptied rest ends the loop.
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry, as in "/usr/bin::/bin", would otherwise make the candidate "/" plus the
    // name.
    if (dir.empty()) continue;
    std::string candidate = std::string(dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::vector<std::string> DesktopDevice::installed_packages() {
  std::vector<std::string> out;
  for (const auto& [package, program] : messengers_)
    if (program_found(program)) out.push_back(package);
  return out;
}

void DesktopDevice::FocusQueue::push(bool focused) {
  std::lock_guard lock(mutex);
  changes.push_back(focused);
}

std::optional<bool> DesktopDevice::next_focus_change() {
  std::lock_guard lock(focus_->mutex);
  // No value means nothing is waiting; false is a real change, the focus lost.
  if (focus_->changes.empty()) return std::nullopt;
  bool f = focus_->changes.front();
  focus_->changes.pop_front();
  return f;
}

void DesktopDevice::share_text(std::string_view subject, std::string_view text, std::string_view package) {
  engine::Device::share_text(subject, text, package);
  auto it = messengers_.find(std::string(package));
  if (it == messengers_.end() || !program_found(it->second)) {
    engine::log("share: " + std::string(package) + " is not installed, nothing was shared");
    return;
  }
  // The share window takes the focus; the game gets it back when the window has closed.
  focus_->push(false);
  // With no program to wait for, both changes are queued at once and the engine still sees a full
  // pair.
  if (!windowed_) {
    focus_->push(true);
    return;
  }
  std::vector<std::string> argv{it->second, "--subject", std::string(subject), "--body", std::string(text)};
  // Captures the queue rather than `this`, as the device may be gone by then. A Launcher must also
  // run the callback when the start fails, or the game would stay without focus.
  launcher_(argv, [focus = focus_] { focus->push(true); });
}

}  // namespace services
