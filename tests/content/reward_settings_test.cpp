// The shipped reward settings read cleanly and fit the game: real addresses, at least eight
// prizes with a car among them, and a painted picture for every promotion and prize; a broken
// file is refused with its file and field named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/RewardSettings.h"
#include "render/TextureLibrary.h"

namespace {

// Loads the reward settings by two routes: with no argument for the shipped files, and from a
// temporary folder in which one file at a time is broken. Both tests look at the errors list of
// the result first, because the settings beside it are only of use when that list is empty.
TEST(RewardSettings, TheShippedSettingsReadAndFitTheGame) {
  content::RewardSettings read = content::load_reward_settings();
  ASSERT_TRUE(read.errors.empty()) << read.errors.front();
  const game::FreeCoinSettings& s = read.settings;
  EXPECT_FALSE(s.store.android_page.empty());
  EXPECT_FALSE(s.store.ios_page.empty());
  EXPECT_EQ(s.store.messenger_package, "com.whatsapp");
  // This one stops the test when it fails, because prizes[7] is read further down and would lie
  // past the end of a shorter list.
  ASSERT_GE(s.prizes.size(), 8u);
  bool car = false;
  for (const game::Reward& p : s.prizes) {
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // "vehicle3" counts, "my_vehicle" does not.
    car = car || (p.is_item() && p.prefsName.rfind("vehicle", 0) == 0);
    EXPECT_NE(engine::builtin_texture(p.sprite), nullptr) << p.sprite;
  }
  EXPECT_TRUE(car) << "no car among the daily prizes";
  EXPECT_TRUE(s.prizes[7].is_item()) << "day 8 is the item that pays coins once owned";
  ASSERT_FALSE(s.promotions.empty());
  for (const game::Promotion& p : s.promotions) EXPECT_NE(engine::builtin_texture(p.picture), nullptr) << p.picture;
}

TEST(RewardSettings, ABrokenFileIsRefusedNamingItsField) {
  namespace fs = std::filesystem;
  // The process id keeps two test runs on one machine out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("marvane-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* name : {"store.json", "promotions.json", "daily_prizes.json"})
    fs::copy_file(fs::path(MARVANE_SOURCE_DIR "/assets") / "settings" / name, dir / name, fs::copy_options::overwrite_existing);
  struct Case {
    const char* file;
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"store.json", R"({"store_page": "file:///etc/passwd"})", "field 'store_page': not an http"},
      {"promotions.json", R"({"promotions": []})", "needs at least one promotion"},
      {"daily_prizes.json", R"({"prizes": [{"unit": "COINS", "reward": 5, "sprite": "coin", "key": "coins"}]})",
       "needs at least 8 prizes"},
      {"daily_prizes.json", "{\"prizes\": [", "not valid JSON"},
  };
  for (const Case& c : cases) {
    // The good file is set aside here and renamed back at the end of the round, so a case meets
    // one broken file among good ones. That is why exactly one error is expected.
    fs::path saved = dir / (std::string(c.file) + ".good");
    fs::copy_file(dir / c.file, saved, fs::copy_options::overwrite_existing);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(dir / c.file) << c.text;
    content::RewardSettings s = content::load_reward_settings(dir);
    ASSERT_EQ(s.errors.size(), 1u) << c.file;
    EXPECT_NE(s.errors[0].find(c.file), std::string::npos) << s.errors[0];
    EXPECT_NE(s.errors[0].find(c.fault), std::string::npos) << s.errors[0];
    fs::rename(saved, dir / c.file);
  }
  fs::remove_all(dir);
}

}  // namespace
