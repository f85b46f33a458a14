#include "services/DesktopDevice.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/Log.h"

extern char** environ;

namespace services {
namespace {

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
  if (!launcher_) launcher_ = &DesktopDevice::spawn_detached;
}

bool DesktopDevice::url_allowed(std::string_view url) {
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  for (std::string_view scheme : {"http://", "https://", "market://"})
    if (starts_with_nocase(url, scheme) && url.size() > scheme.size()) return true;
  return false;
}

std::vector<std::string> DesktopDevice::open_command(std::string_view url) { return {"xdg-open", std::string(url)}; }

bool DesktopDevice::spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (err != 0) {
    engine::log("could not start " + argv[0] + ": " + std::strerror(err));
    return false;
  }
  // The child is waited for on its own thread: the frame never blocks, and only this
  // child is reaped (a wait for any child would steal other owners' exits).
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    engine::log("could not wait for " + argv[0] + ": " + e.what());
  }
  return true;
}

void DesktopDevice::open_url(std::string_view url) {
  engine::Device::open_url(url);
  if (!url_allowed(url)) {
    engine::log("refused address (only http, https and market addresses open): " + std::string(url));
    return;
  }
  if (!windowed_) return;
  launcher_(open_command(url));
}

void DesktopDevice::vibrate() {
  engine::Device::vibrate();
  if (on_vibrate_) on_vibrate_();
}

void DesktopDevice::share_text(std::string_view subject, std::string_view text, std::string_view package) {
  engine::Device::share_text(subject, text, package);
  if (windowed_) engine::log("no share sheet on the desktop, nothing was shared");
}

}  // namespace services
