// The desktop device: which addresses open, that nothing launches without a window, that an
// address reaches xdg-open as one argument, and the logged stand-ins for phone features.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "services/DesktopDevice.h"

namespace {

using services::DesktopDevice;
using Argv = std::vector<std::string>;

// A device whose launches are recorded instead of run.
struct RecordedDevice {
  explicit RecordedDevice(bool windowed)
      : device(windowed, {}, [this](const Argv& argv, std::function<void()> on_exit) {
          launches.push_back(argv);
          exits.push_back(std::move(on_exit));
          return true;
        }) {}
  std::vector<Argv> launches;
  // What each launch runs when its program ends.
  std::vector<std::function<void()>> exits;
  DesktopDevice device;
};

TEST(DesktopDevice, OnlyWebAndStoreAddressesAreAllowed) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/app?id=1", true},          // the web, secure
      {"http://example.com", true},                    // the web, plain
      {"market://details?id=com.example.game", true},  // a store page
      {"HTTPS://EXAMPLE.COM", true},                   // schemes are case-blind
      {"file:///etc/passwd", false},                   // local files never open
      {"javascript:alert(1)", false},                  // nor scripts
      {"ftp://example.com", false},                    // nor other schemes
      {"", false},                                     // nothing at all
      {"https://", false},                             // a scheme with no address
      {" https://example.com", false},                 // the scheme must come first
      {"--help https://example.com", false},           // so no option can reach xdg-open
      {"https://example.com\n--new-window", false},    // control characters are refused
      {"xdg-open https://example.com", false},         // a command line is not an address
  };
  for (Case c : cases) {
    EXPECT_EQ(DesktopDevice::url_allowed(c.url), c.allowed) << '"' << c.url << '"';
  }
}

TEST(DesktopDevice, AWindowedRunOpensAnAllowedAddressWithXdgOpen) {
  RecordedDevice r(/*windowed=*/true);
  engine::LogCapture log;
  r.device.open_url("https://example.com/more-games");
  ASSERT_EQ(r.launches.size(), 1u);
  EXPECT_EQ(r.launches[0], (Argv{"xdg-open", "https://example.com/more-games"}));
  EXPECT_TRUE(log.contains("open address: https://example.com/more-games"));
}

TEST(DesktopDevice, ABadSchemeIsRefusedWithALogLineAndNeverLaunched) {
  RecordedDevice r(/*windowed=*/true);
  engine::LogCapture log;
  r.device.open_url("file:///home/player/.ssh/id_rsa");
  EXPECT_TRUE(r.launches.empty());
  EXPECT_TRUE(log.contains("open address: file:///home/player/.ssh/id_rsa"));
  EXPECT_TRUE(log.contains("refused address"));
}

TEST(DesktopDevice, WithoutAWindowNothingIsEverLaunched) {
  RecordedDevice r(/*windowed=*/false);
  engine::LogCapture log;
  r.device.open_url("https://example.com");
  r.device.open_url("market://details?id=com.example.game");
  EXPECT_TRUE(r.launches.empty());
  EXPECT_EQ(log.count("open address: "), 2);
}

TEST(DesktopDevice, AnAddressWithSpacesSemicolonsAndQuotesStaysOneArgument) {
  const std::string url = "https://example.com/a b;rm -rf ~;echo 'hi' \"there\" $(id) `id` | cat & x>y";
  Argv argv = DesktopDevice::open_command(url);
  ASSERT_EQ(argv.size(), 2u);
  EXPECT_EQ(argv[0], "xdg-open");
  EXPECT_EQ(argv[1], url);
  // The device hands that very vector over.
  RecordedDevice r(true);
  r.device.open_url(url);
  ASSERT_EQ(r.launches.size(), 1u);
  EXPECT_EQ(r.launches[0], argv);
}

TEST(DesktopDevice, SpawningPassesEachArgumentIntactWithoutAShell) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("marvane_spawn_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // A shell would split this name at the spaces and run the part after the semicolon.
  fs::path target = dir / "a b;touch pwned 'q' \"r\" $(x)";
  ASSERT_TRUE(DesktopDevice::spawn_detached({"touch", target.string()}));
  for (int i = 0; i < 500 && !fs::exists(target); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  fs::remove_all(dir);
}

TEST(DesktopDevice, AProgramThatCannotStartIsReportedInOneLogLine) {
  engine::LogCapture log;
  EXPECT_FALSE(DesktopDevice::spawn_detached({"marvane-no-such-program"}));
  EXPECT_FALSE(DesktopDevice::spawn_detached({}));
  EXPECT_EQ(log.count("could not start marvane-no-such-program"), 1);
}

TEST(DesktopDevice, VibrateLogsAndCallsTheHookWhenOneIsSet) {
  int rumbles = 0;
  DesktopDevice device(true, [&] { ++rumbles; });
  engine::LogCapture log;
  device.vibrate();
  EXPECT_EQ(rumbles, 1);
  EXPECT_EQ(log.count("vibrate"), 1);
  device.set_vibrate_hook({});
  device.vibrate();
  EXPECT_EQ(rumbles, 1);
  EXPECT_EQ(log.count("vibrate"), 2);
}

// The focus changes the device has queued for the engine, in order.
std::vector<bool> focus_changes(DesktopDevice& d) {
  std::vector<bool> out;
  while (auto f = d.next_focus_change()) out.push_back(*f);
  return out;
}

TEST(DesktopDevice, AMessengerIsInstalledWhenItsDesktopProgramIsOnThePath) {
  RecordedDevice r(true);
  EXPECT_TRUE(r.device.installed_packages().empty());  // none configured
  r.device.set_messengers({{"com.example.chat", "sh"}, {"com.example.gone", "marvane-no-such-program"}});
  EXPECT_EQ(r.device.installed_packages(), (std::vector<std::string>{"com.example.chat"}));
  EXPECT_TRUE(DesktopDevice::program_found("/bin/sh"));
  EXPECT_FALSE(DesktopDevice::program_found("/no/such/program"));
  EXPECT_FALSE(DesktopDevice::program_found(""));
}

TEST(DesktopDevice, AWindowedShareOpensTheMessengerAndTheFocusReturnsWhenItEnds) {
  RecordedDevice r(true);
  r.device.set_messengers({{"com.example.chat", "sh"}});
  engine::LogCapture log;
  const std::string text = "Line one;\n$(id) 'quoted'";
  r.device.share_text("Marvane", text, "com.example.chat");
  ASSERT_EQ(r.launches.size(), 1u);
  EXPECT_EQ(r.launches[0], (Argv{"sh", "--subject", "Marvane", "--body", text}));
  EXPECT_TRUE(log.contains("share: Marvane | "));
  EXPECT_EQ(focus_changes(r.device), std::vector<bool>{false});  // the share window has the focus
  r.exits[0]();                                                   // the window closes
  EXPECT_EQ(focus_changes(r.device), std::vector<bool>{true});
}

TEST(DesktopDevice, AHeadlessShareLaunchesNothingAndClosesAtOnce) {
  RecordedDevice r(false);
  r.device.set_messengers({{"com.example.chat", "sh"}});
  r.device.share_text("Marvane", "hello", "com.example.chat");
  EXPECT_TRUE(r.launches.empty());
  EXPECT_EQ(focus_changes(r.device), (std::vector<bool>{false, true}));
}

TEST(DesktopDevice, SharingThroughAnAppThatIsNotInstalledDoesNothing) {
  RecordedDevice r(true);
  engine::LogCapture log;
  r.device.share_text("Marvane", "hello", "com.example.chat");
  EXPECT_TRUE(r.launches.empty());
  EXPECT_TRUE(focus_changes(r.device).empty());
  EXPECT_TRUE(log.contains("com.example.chat is not installed"));
}

TEST(DesktopDevice, ARealShareProgramReportsTheFocusBackOnceItHasEnded) {
  DesktopDevice device(true);
  device.set_messengers({{"com.example.chat", "true"}});  // `true --subject ... --body ...` ends at once
  device.share_text("Marvane", "hello", "com.example.chat");
  std::vector<bool> seen;
  for (int i = 0; i < 500 && seen.size() < 2; ++i) {
    if (auto f = device.next_focus_change()) seen.push_back(*f);
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
