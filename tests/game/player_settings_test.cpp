// The settings table: lenient reads of tampered values, refused writes, key lists and a
// value that outlives the process's store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/settings/PlayerSettings.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

// Each case plants one misfit value directly in the store, then reads the setting through
// PlayerSettings. The read must give the default held in the settings table, and reading again
// must not add a second log line.
TEST(PlayerSettingsTest, TamperedValuesReadAsTheDefaultWithOneLogLineEach) {
  auto store = KeyValueStore::in_memory();
  // One capture serves the whole loop and is not emptied between cases, which is why the lines are
  // counted as a difference below.
  engine::LogCapture log;
  struct Case {
    const char* what;
    std::string_view key;
    // A plain function pointer, so the lambdas in the table can capture nothing and must get the
    // store as an argument.
    void (*tamper)(KeyValueStore&);
  };
  // The values go in through the store's own setters under the raw key, since the PlayerSettings
  // setters refuse values that do not fit.
  const Case cases[] = {
      {"text for a number", setting::music_volume, [](KeyValueStore& s) { s.set_string("music_volume", "loud"); }},
      {"above the range", setting::master_volume, [](KeyValueStore& s) { s.set_float("master_volume", 7.5f); }},
      {"below the range", setting::steering_sensitivity,
       [](KeyValueStore& s) { s.set_float("steering_sensitivity", -1.0f); }},
      {"a fraction for a whole number", setting::siren, [](KeyValueStore& s) { s.set_float("siren", 0.5f); }},
      {"an integer out of range", setting::control_mode, [](KeyValueStore& s) { s.set_int("control_mode", 9); }},
      {"an unknown choice", setting::quality, [](KeyValueStore& s) { s.set_string("quality", "ultra"); }},
      {"a number for a text", setting::quality, [](KeyValueStore& s) { s.set_int("quality", 2); }},
      {"a window too small", setting::window_size, [](KeyValueStore& s) { s.set_string("window_size", "10x10"); }},
      {"a window size not of numbers", setting::window_size,
       [](KeyValueStore& s) { s.set_string("window_size", "wide"); }},
      {"an unknown key", setting::key_throttle, [](KeyValueStore& s) { s.set_string("key_throttle", "Banana"); }},
      {"the back key bound", setting::key_brake, [](KeyValueStore& s) { s.set_string("key_brake", "Escape"); }},
      {"no key at all", setting::key_siren, [](KeyValueStore& s) { s.set_string("key_siren", ""); }},
      {"three keys", setting::key_pause, [](KeyValueStore& s) { s.set_string("key_pause", "P,H,N"); }},
      {"an unknown controller name", setting::pad_siren, [](KeyValueStore& s) { s.set_string("pad_siren", "Horn"); }},
      {"the controller's confirm button bound", setting::pad_throttle,
       [](KeyValueStore& s) { s.set_string("pad_throttle", "A"); }},
      {"a key name for the controller", setting::pad_brake, [](KeyValueStore& s) { s.set_string("pad_brake", "Space"); }},
      {"a language of markup", setting::language, [](KeyValueStore& s) { s.set_string("language", "<de>"); }},
  };
  for (const auto& c : cases) {
    // Leaves the planted value as the only thing in the store, so an earlier case cannot affect
    // this one.
    store->remove_all();
    c.tamper(*store);
    // The result is dereferenced at once, so a key used in a case must have an entry in the
    // settings table.
    const SettingSpec& entry = *PlayerSettings::find(c.key);
    // The quality and window_size keys appear in more than one case. The second window_size case,
    // for example, starts with one matching line already logged, and only the increase belongs to
    // it.
    const int before = log.count("settings: \"" + std::string(c.key) + "\" holds");
    // Three reads of the same bad value: the default must come back each time, while the log line
    // comes once.
    for (int i = 0; i < 3; ++i) {
      // Whole-number settings such as control_mode are read with get_float too, so two branches
      // cover the three setting types.
      if (entry.type == SettingType::Text) EXPECT_EQ(PlayerSettings::get_text(store.get(), c.key), entry.text) << c.what;
      else EXPECT_EQ(PlayerSettings::get_float(store.get(), c.key), entry.number) << c.what;
    }
    EXPECT_EQ(log.count("settings: \"" + std::string(c.key) + "\" holds") - before, 1) << c.what << "\n" << log.all();
  }
  // Pins the full wording for the first case: the key, the stored text, the accepted range and the
  // value used instead.
  EXPECT_TRUE(log.contains("settings: \"music_volume\" holds \"loud\", not a number from 0 to 1; using 0.6"))
      << log.all();
}

// Covers both directions: a value that fits is stored and read back, and one that does not makes
// the setter return false.
TEST(PlayerSettingsTest, FittingValuesReadBackAndOthersAreRefusedUnstored) {
  auto store = KeyValueStore::in_memory();
  EXPECT_TRUE(PlayerSettings::put_float(store.get(), setting::music_volume, 0.25f));
  EXPECT_FLOAT_EQ(PlayerSettings::get_float(store.get(), setting::music_volume), 0.25f);
  // An integer where a number is wanted is a number.
  store->set_int("effects_volume", 0);
  EXPECT_FLOAT_EQ(PlayerSettings::get_float(store.get(), setting::effects_volume), 0.0f);
  // The range for music_volume ends at 1, so 1.5 is turned down rather than clamped.
  EXPECT_FALSE(PlayerSettings::put_float(store.get(), setting::music_volume, 1.5f));
  EXPECT_FALSE(PlayerSettings::put_int(store.get(), setting::control_mode, 4));
  EXPECT_FALSE(PlayerSettings::set_text(store.get(), setting::quality, "ultra"));
  // W is a valid key, but a list may not name the same key twice.
  EXPECT_FALSE(PlayerSettings::set_text(store.get(), setting::key_throttle, "W,W"));
  // A refused write leaves no trace: the key is still absent, not filled with the default.
  EXPECT_FALSE(store->has(setting::quality));
  EXPECT_TRUE(PlayerSettings::set_text(store.get(), setting::window_size, "1920x1080"));
  EXPECT_TRUE(PlayerSettings::set_text(store.get(), setting::language, ""));
  // With no store at all the read still works and gives the default, 0.6.
  EXPECT_FLOAT_EQ(PlayerSettings::get_float(nullptr, setting::music_volume), 0.6f);
}

TEST(PlayerSettingsTest, EverySettingWrittenIsReadBackByTheNextStart) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  const fs::path dir = fs::temp_directory_path() / ("marvane-settings-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    // This store lives only inside the inner block, so it is closed before the file is opened
    // again and the later reads must come from disk.
    auto store = KeyValueStore::open(dir / "prefs.sqlite3");
    for (const auto& s : PlayerSettings::table()) {
      // A value other than the default, inside the range, so the read shows it was kept.
      if (s.type == SettingType::Text) {
        // Every key setting gets the same H, so set_text has to accept a key that another action
        // already holds. Finding such a clash is a separate question, answered by action_using.
        const std::string v = s.kind == TextKind::Keys          ? "H"
                              : s.kind == TextKind::PadControls ? "LB"
                              : s.kind == TextKind::WindowSize  ? "1600x900"
                              : s.kind == TextKind::Language    ? "de"
                                                                : std::string(s.choices.back());
        ASSERT_TRUE(PlayerSettings::set_text(store.get(), s.key, v)) << s.key;
      } else if (s.type == SettingType::Int) {
        // The upper bound is itself an accepted value, so max can be written for whole numbers and
        // fractions alike.
        ASSERT_TRUE(PlayerSettings::set_int(store.get(), s.key, static_cast<int>(s.max))) << s.key;
      } else {
        ASSERT_TRUE(PlayerSettings::set_float(store.get(), s.key, s.max)) << s.key;
      }
    }
    // Committed per change: nothing waits for an exit.
    EXPECT_FALSE(store->has_pending_changes());
  }
  auto store = KeyValueStore::open(dir / "prefs.sqlite3");
  for (const auto& s : PlayerSettings::table()) {
    // A text setting only has to differ from its default, because a lost or unfit value would read
    // as exactly that default.
    if (s.type == SettingType::Text) EXPECT_NE(PlayerSettings::get_text(store.get(), s.key), s.text) << s.key;
    else EXPECT_EQ(PlayerSettings::get_float(store.get(), s.key), s.max) << s.key;
  }
  // The reset takes a list of keys. The throttle held H from the loop above and must be back to
  // its two default keys.
  PlayerSettings::reset(store.get(), PlayerSettings::action_keys());
  EXPECT_EQ(PlayerSettings::get_text(store.get(), setting::key_throttle), "Up,W");
  // Closes the store before its folder is deleted.
  store.reset();
  fs::remove_all(dir);
}

TEST(PlayerSettingsTest, AKeyIsFoundOnTheActionThatUsesIt) {
  auto store = KeyValueStore::in_memory();
  // The last argument names the action that is asking, which is left out of the search. W belongs
  // to the throttle, so the brake is told about it, but the throttle does not clash with itself.
  EXPECT_EQ(PlayerSettings::action_using(store.get(), "W", setting::key_brake), setting::key_throttle);
  EXPECT_EQ(PlayerSettings::action_using(store.get(), "W", setting::key_throttle), "");
  EXPECT_EQ(PlayerSettings::action_using(store.get(), "H", ""), "");
  EXPECT_EQ(PlayerSettings::key_list("Left,A"), (std::vector<std::string>{"Left", "A"}));
  // Controller names are looked up among the controller settings only: "A" the key is not the button.
  EXPECT_EQ(PlayerSettings::action_using(store.get(), "RT", setting::pad_brake), setting::pad_throttle);
  EXPECT_EQ(PlayerSettings::action_using(store.get(), "A", setting::pad_brake), "");
  // DpadLeft is the second name in its setting's list, so a match has to be found at any position,
  // not just the first.
  EXPECT_EQ(PlayerSettings::action_using(store.get(), "DpadLeft", setting::pad_camera), setting::pad_steer_left);
  EXPECT_EQ(PlayerSettings::pad_list("StickLeft,DpadLeft"), (std::vector<std::string>{"StickLeft", "DpadLeft"}));
}

}  // namespace
}  // namespace game::testing
