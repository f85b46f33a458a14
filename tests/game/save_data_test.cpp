/*
 * Checks how the player's progress (coins, cars, levels and the tutorial) is read, saved, repaired
 * and kept through a sudden kill. SaveData's functions take no store: they work on whichever
 * KeyValueStore was last made current, so a test installs one first and it must be uninstalled
 * before anything uses SaveData after that store is gone. One fixture keeps its store in memory;
 * the other uses a real file, which tests reopen to see what was committed. The run flags and the
 * chosen car are shared by the whole process, so both fixtures reset them before and after. The
 * kill tests fork a child that writes the file, then inspect it from the parent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "game/ads/_ads_manager.h"
#include "game/menu/MainMenu.h"
#include "game/state/RunState.h"
#include "game/state/SaveData.h"
#include "vehicle/ControlMode.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using game::SaveData;

// The highest balance that can be held, 2147483647; add_coins stops here.
constexpr int int_max = std::numeric_limits<std::int32_t>::max();

// Clears more than flags: the chosen level and Vehicle_index go back to 0 as well, so no test
// inherits another's car.
void reset_run_flags() { game::RunState::reset(); }

class SaveDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_flags();
    KeyValueStore::set_current(store_.get());
  }
  // Runs before store_ is destroyed with the fixture, so the current store never points at a dead
  // object between tests.
  void TearDown() override {
    KeyValueStore::set_current(nullptr);
    reset_run_flags();
  }

  // GoogleTest builds a new fixture object for each test, so every test starts with an empty
  // store.
  std::unique_ptr<KeyValueStore> store_ = KeyValueStore::in_memory();
};

// A temp folder holding a real prefs file, for the cases about what reaches the disk.
class SaveDataOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
    // folder's real name is read back from the same string.
    std::string pattern = (fs::temp_directory_path() / "marvane-savedata-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    reset_run_flags();
  }
  void TearDown() override {
    // A test's store is a local of its body and may already be destroyed here, so the pointer is
    // cleared before anything else runs.
    KeyValueStore::set_current(nullptr);
    reset_run_flags();
    std::error_code ec;
    // The overload with an error code does not throw on a file system error, so a failed clean-up
    // does not fail the test.
    fs::remove_all(dir_, ec);
  }
  fs::path file() const { return dir_ / "prefs.sqlite3"; }

  fs::path dir_;
};

TEST_F(SaveDataTest, AFreshInstallHasTheStartingProgress) {
  EXPECT_EQ(SaveData::level(), 0);
  EXPECT_EQ(SaveData::tutorial(), 0);
  EXPECT_EQ(SaveData::Coins(), 200);
  EXPECT_EQ(SaveData::Vehicle_Selected(), 0);
  // VEHICLE() takes no car number; it answers for the car in Vehicle_index, which therefore has to
  // be set before each call.
  for (int car = 0; car < 6; ++car) {
    SaveData::Vehicle_index = car;
    EXPECT_EQ(SaveData::VEHICLE(), car == 0 ? 1 : 0) << "car " << car;
  }
}

// Each setter is checked three ways: its getter returns the value, nothing is left pending, and a
// second connection finds the value under the expected key.
TEST_F(SaveDataOnDiskTest, EverySetterWritesItsKeyAndIsOnDiskWhenItReturns) {
  struct Case {
    const char* name;
    // std::function rather than a function pointer, because the two VEHICLE cases capture the
    // helper lambdas above the table.
    std::function<void(int)> set;
    std::function<int()> get;
    const char* key;
    int value;
  };
  auto car = [](int index, int owned) {
    SaveData::Vehicle_index = index;
    SaveData::VEHICLE(owned);
  };
  auto owns = [](int index) {
    SaveData::Vehicle_index = index;
    return SaveData::VEHICLE();
  };
  const Case cases[] = {
      {"level", [](int v) { SaveData::level(v); }, [] { return SaveData::level(); }, "LevelsUnlocked", 4},
      {"tutorial", [](int v) { SaveData::tutorial(v); }, [] { return SaveData::tutorial(); }, "tutorial", 1},
      {"Coins", [](int v) { SaveData::Coins(v); }, [] { return SaveData::Coins(); }, "coins", 1250},
      {"Vehicle_Selected", [](int v) { SaveData::Vehicle_Selected(v); }, [] { return SaveData::Vehicle_Selected(); },
       "default_vehicle", 3},
      {"VEHICLE of car 1", [&](int v) { car(1, v); }, [&] { return owns(1); }, "vehicle1", 1},
      {"VEHICLE of car 10", [&](int v) { car(10, v); }, [&] { return owns(10); }, "vehicle10", 1},
  };
  auto store = KeyValueStore::open(file());
  KeyValueStore::set_current(store.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(c.value);
    EXPECT_EQ(c.get(), c.value);
    EXPECT_FALSE(store->has_pending_changes());
    // A second connection sees only what was committed.
    EXPECT_EQ(KeyValueStore::open(file())->get_int(c.key, -1), c.value);
  }
  // Called only to point Vehicle_index at car 100. The loop has just stored 1 under vehicle10, so
  // a key cut short would make car 100 look owned.
  owns(100);
  EXPECT_EQ(SaveData::VEHICLE(), 0) << "car 100 must not read car 10's key";
}

// A stale copy of the balance (another writer paid meanwhile) can neither refund that payment
// through a grant nor pay with coins that are gone.
TEST_F(SaveDataOnDiskTest, GrantsAndPaymentsStartFromTheBalanceOnDisk) {
  auto mine = KeyValueStore::open(file());
  mine->set_int("coins", 10000);
  ASSERT_TRUE(mine->save());
  {
    auto other = KeyValueStore::open(file());
    // Written through a second connection while the first still holds 10000 from its own write.
    other->set_int("coins", 2500);  // the other writer bought a car for 7,500
    other->set_int("vehicle2", 1);
    ASSERT_TRUE(other->save());
  }
  KeyValueStore::set_current(mine.get());
  // 2500 on disk plus 250 gives 2750. Starting from the stale 10000 would give 10250 and hand back
  // the other writer's payment.
  SaveData::add_coins(250);
  EXPECT_EQ(SaveData::Coins(), 2750);
  // The stale 10000 would cover the price of 5000, but the 2750 really there does not.
  EXPECT_FALSE(SaveData::buy_vehicle(3, 5000));
  EXPECT_EQ(SaveData::Coins(), 2750);
  // Affordable, and leaves 2750 - 2000 = 750, which is checked below from a fresh connection.
  EXPECT_TRUE(SaveData::buy_vehicle(1, 2000));
  KeyValueStore::set_current(nullptr);
  mine.reset();
  auto after = KeyValueStore::open(file());
  EXPECT_EQ(after->get_int("coins", 0), 750);
  EXPECT_EQ(after->get_int("vehicle1", 0), 1);
  // The other writer's car is still there, so this connection's saves did not overwrite keys it
  // had not touched.
  EXPECT_EQ(after->get_int("vehicle2", 0), 1);
  EXPECT_EQ(after->get_int("vehicle3", 0), 0);
}

TEST_F(SaveDataTest, CarZeroIsAlwaysOwnedWhateverTheStoreSays) {
  store_->set_int("vehicle0", 0);
  SaveData::Vehicle_index = 0;
  EXPECT_EQ(SaveData::VEHICLE(), 1);
  // The setter still writes car 0's key.
  store_->remove("vehicle0");
  SaveData::VEHICLE(0);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store_->get_int("vehicle0", -1), 0);
  EXPECT_EQ(SaveData::VEHICLE(), 1);
}

TEST_F(SaveDataTest, AStoredProgressOutsideTheLevelsReadsClampedWithALogLine) {
  struct Case {
    int stored, reads;
  };
  // The line is written once for a value the process has just logged, so these values are
  // ones no other test of this program stores.
  const Case cases[] = {{9001, 500}, {-5, 0}, {500, 500}, {0, 0}};
  for (const auto& c : cases) {
    store_->set_int("LevelsUnlocked", c.stored);
    // A new capture for each case, so a line logged for 9001 cannot count for the values that
    // follow.
    engine::LogCapture log;
    EXPECT_EQ(SaveData::level(), c.reads) << c.stored;
    // The line is expected exactly when the value had to change; both ends of the range, 0 and
    // 500, read back silently.
    EXPECT_EQ(log.contains("is outside 0..500"), c.stored != c.reads) << log.all();
  }
}

TEST_F(SaveDataTest, BuyingPaysAndOwnsAndSelectsTogetherOrNotAtAll) {
  SaveData::Coins(7500);
  EXPECT_FALSE(SaveData::buy_vehicle(3, 10000));  // too dear: nothing changes
  EXPECT_EQ(SaveData::Coins(), 7500);
  EXPECT_FALSE(SaveData::owns_vehicle(3));
  EXPECT_TRUE(SaveData::buy_vehicle(3, 7500));  // exactly the balance
  EXPECT_EQ(SaveData::Coins(), 0);
  EXPECT_TRUE(SaveData::owns_vehicle(3));
  // A purchase also makes the new car the selected one, without a separate call.
  EXPECT_EQ(SaveData::Vehicle_Selected(), 3);
}

// RESET is the narrower of the two resets: it clears the ad and outcome flags but leaves the level
// and car, which RunState::reset puts back to 0 in the next test.
TEST_F(SaveDataTest, ResetClearsTheRunFlagsButKeepsTheChosenLevelAndCar) {
  SaveData::is_pause_ad = SaveData::is_fail_ad = SaveData::is_complete_ad = true;
  SaveData::is_game_completed = SaveData::is_game_failed = true;
  SaveData::_current_level_selected = 7;
  SaveData::Vehicle_index = 3;
  SaveData::RESET();
  EXPECT_FALSE(SaveData::is_pause_ad);
  EXPECT_FALSE(SaveData::is_fail_ad);
  EXPECT_FALSE(SaveData::is_complete_ad);
  EXPECT_FALSE(SaveData::is_game_completed);
  EXPECT_FALSE(SaveData::is_game_failed);
  EXPECT_EQ(SaveData::_current_level_selected, 7);
  EXPECT_EQ(SaveData::Vehicle_index, 3);
}

// Every value a run keeps in memory, reached through the game's names, starts afresh with one reset.
TEST_F(SaveDataTest, OneResetStartsEveryRunValueAsANewProcessDoes) {
  SaveData::is_pause_ad = SaveData::is_fail_ad = SaveData::is_complete_ad = true;
  SaveData::is_game_completed = SaveData::is_game_failed = true;
  SaveData::_current_level_selected = 7;
  SaveData::Vehicle_index = 3;
  game::MainMenu::isMusic = false;
  game::_ads_manager::InterstitalRequested = 4;
  game::_ads_manager::isInit = true;
  engine::ControlMode::set_current(static_cast<int>(engine::MobileControl::Joystick));
  game::RunState::reset();
  EXPECT_FALSE(SaveData::is_pause_ad || SaveData::is_fail_ad || SaveData::is_complete_ad);
  EXPECT_FALSE(SaveData::is_game_completed || SaveData::is_game_failed);
  EXPECT_EQ(SaveData::_current_level_selected, 0);
  EXPECT_EQ(SaveData::Vehicle_index, 0);
  EXPECT_TRUE(game::MainMenu::isMusic);
  EXPECT_EQ(game::_ads_manager::InterstitalRequested, 0);
  EXPECT_FALSE(game::_ads_manager::isInit);
  EXPECT_EQ(game::_ads_manager::Instance(), nullptr);
  EXPECT_EQ(engine::ControlMode::current(), static_cast<int>(engine::MobileControl::TouchButtons));
}

TEST_F(SaveDataTest, CoinsSetThisFrameReadBackThisFrame) {
  SaveData::Coins(350);
  EXPECT_EQ(SaveData::Coins(), 350);
  // Spending goes through add_coins with a negative amount: 350 - 50 = 300.
  SaveData::add_coins(-50);
  EXPECT_EQ(SaveData::Coins(), 300);
}

TEST_F(SaveDataTest, ANegativeBalanceIsStoredAsZero) {
  engine::LogCapture log;
  SaveData::Coins(-5);
  EXPECT_EQ(SaveData::Coins(), 0);
  EXPECT_TRUE(log.contains("coins clamped to 0"));
}

TEST_F(SaveDataTest, AddCoinsSaturatesAtBothEndsInsteadOfWrapping) {
  struct Case {
    int start;
    // Wider than the balance itself, so the cases can include amounts far outside its range.
    long long delta;
    int expected;
    bool clamps;
  };
  // Landing exactly on a limit is not a clamp: int_max - 5 plus 5 logs nothing, while plus 10
  // stops at int_max and logs. With 100 plus the largest long long even a 64-bit sum would
  // overflow, so the limit has to be applied without relying on that sum.
  const Case cases[] = {
      {200, 150, 350, false},
      {200, -200, 0, false},
      {int_max - 5, 5, int_max, false},
      {int_max - 5, 10, int_max, true},
      {int_max, 1, int_max, true},
      {100, std::numeric_limits<long long>::max(), int_max, true},
      {10, -20, 0, true},
      {0, -1, 0, true},
      {10, std::numeric_limits<long long>::min(), 0, true},
      {0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + " delta " + std::to_string(c.delta));
    SaveData::Coins(c.start);
    // Started after the opening balance is set, so only lines from add_coins are counted.
    engine::LogCapture log;
    SaveData::add_coins(c.delta);
    EXPECT_EQ(SaveData::Coins(), c.expected);
    EXPECT_EQ(log.contains("coins clamped"), c.clamps) << log.all();
  }
}

// A store value as a tool or an older build might have left it.
struct Tampered {
  const char* what;
  std::function<void(KeyValueStore&)> write;
  const char* key;
  int repaired;  // the value read after the repair
  int repairs;   // log lines expected, one per repair
};

TEST_F(SaveDataTest, TamperedValuesAreRepairedOnceWithOneLineEach) {
  // A value can need two repairs: the text "-7" first becomes the number -7 and is then raised to
  // 0, giving two lines. Text with no number in it falls back to the starting 200 coins. An hour
  // offset is held within 10 * 366 * 24 = 87840 either way.
  const std::vector<Tampered> cases = {
      {"sane coins stay", [](KeyValueStore& s) { s.set_int("coins", 350); }, "coins", 350, 0},
      {"negative coins", [](KeyValueStore& s) { s.set_int("coins", -40); }, "coins", 0, 1},
      {"coins as text", [](KeyValueStore& s) { s.set_string("coins", " 350 "); }, "coins", 350, 1},
      {"coins as a decimal text", [](KeyValueStore& s) { s.set_string("coins", "350.9"); }, "coins", 350, 1},
      {"coins as a float", [](KeyValueStore& s) { s.set_float("coins", 1234.0f); }, "coins", 1234, 1},
      {"coins as a huge float", [](KeyValueStore& s) { s.set_float("coins", 1e30f); }, "coins", int_max, 1},
      {"coins as a negative text", [](KeyValueStore& s) { s.set_string("coins", "-7"); }, "coins", 0, 2},
      {"coins as a word", [](KeyValueStore& s) { s.set_string("coins", "lots"); }, "coins", 200, 1},
      {"levels below 0", [](KeyValueStore& s) { s.set_int("LevelsUnlocked", -3); }, "LevelsUnlocked", 0, 1},
      {"levels beyond the last", [](KeyValueStore& s) { s.set_int("LevelsUnlocked", 9999); }, "LevelsUnlocked", 500, 1},
      {"levels as text", [](KeyValueStore& s) { s.set_string("LevelsUnlocked", "12"); }, "LevelsUnlocked", 12, 1},
      {"no such car", [](KeyValueStore& s) { s.set_int("default_vehicle", 15); }, "default_vehicle", 0, 1},
      {"a negative car", [](KeyValueStore& s) { s.set_int("default_vehicle", -1); }, "default_vehicle", 0, 1},
      {"a car not owned", [](KeyValueStore& s) { s.set_int("default_vehicle", 4); }, "default_vehicle", 0, 1},
      {"an owned car stays",
       [](KeyValueStore& s) {
         s.set_int("default_vehicle", 4);
         s.set_int("vehicle4", 1);
       },
       "default_vehicle", 4, 0},
      {"ownership as text",
       [](KeyValueStore& s) {
         // Car 4 stays selected although its ownership is stored as text: the one repair turns
         // vehicle4 into a number, and the selection is not dropped for it.
         s.set_int("default_vehicle", 4);
         s.set_string("vehicle4", "1");
       },
       "default_vehicle", 4, 1},
      {"the tutorial as a float", [](KeyValueStore& s) { s.set_float("tutorial", 1.0f); }, "tutorial", 1, 1},
      {"a calendar day beyond the last", [](KeyValueStore& s) { s.set_int("LastReward", int_max); }, "LastReward", 8,
       1},
      {"a negative calendar day", [](KeyValueStore& s) { s.set_int("LastReward", -4); }, "LastReward", 0, 1},
      {"a calendar day stays", [](KeyValueStore& s) { s.set_int("LastReward", 5); }, "LastReward", 5, 0},
      {"an hour offset of centuries", [](KeyValueStore& s) { s.set_int("DebugTime", int_max); }, "DebugTime",
       10 * 366 * 24, 1},
      {"an hour offset of centuries back", [](KeyValueStore& s) { s.set_int("DebugTime", -int_max); }, "DebugTime",
       -10 * 366 * 24, 1},
      {"an hour offset as text", [](KeyValueStore& s) { s.set_string("DebugTime", "48"); }, "DebugTime", 48, 1},
  };
  for (const Tampered& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = KeyValueStore::in_memory();
    // Takes the place of the fixture's store for this case, so that each case is repaired on its
    // own.
    KeyValueStore::set_current(store.get());
    c.write(*store);
    engine::LogCapture log;
    // The argument is the number of cars, so the valid ones are 0 to 14 and a stored 15 counts as
    // no such car.
    EXPECT_EQ(SaveData::repair_stored_values(15), c.repairs) << log.all();
    EXPECT_EQ(log.count("SaveData:"), c.repairs) << log.all();
    // -99 is not an expected result in the table, so a key that went missing cannot pass as
    // repaired.
    EXPECT_EQ(store->get_int(c.key, -99), c.repaired);
    EXPECT_EQ(SaveData::repair_stored_values(15), 0) << "a second pass finds nothing";
  }
  // The last case's store has been destroyed with the loop, so the fixture's own is made current
  // again.
  KeyValueStore::set_current(store_.get());
}

TEST_F(SaveDataOnDiskTest, RepairsReachTheFile) {
  {
    // No save is called in this block, so the text must have reached the file by the time the
    // store closes; otherwise there would be nothing to repair.
    auto store = KeyValueStore::open(file());
    store->set_string("coins", "480");
  }
  auto store = KeyValueStore::open(file());
  KeyValueStore::set_current(store.get());
  SaveData::repair_stored_values(15);
  // The repair commits its own changes; the caller does not have to save.
  EXPECT_FALSE(store->has_pending_changes());
  KeyValueStore::set_current(nullptr);
  store.reset();
  EXPECT_EQ(KeyValueStore::open(file())->get_int("coins", 0), 480);
}

// Uses no fixture, so there is no store behind these calls. The setters must be harmless, and the
// getters must answer as on a fresh install.
TEST(SaveDataWithoutStore, GettersGiveDefaultsAndSettersChangeNothing) {
  KeyValueStore::set_current(nullptr);
  engine::LogCapture log;
  SaveData::Coins(5);
  SaveData::level(3);
  SaveData::add_coins(10);
  EXPECT_EQ(SaveData::Coins(), 200);
  EXPECT_EQ(SaveData::level(), 0);
  SaveData::Vehicle_index = 0;
  EXPECT_EQ(SaveData::VEHICLE(), 1);
  SaveData::Vehicle_index = 2;
  EXPECT_EQ(SaveData::VEHICLE(), 0);
  // No fixture resets the shared index after this test, so it is put back by hand.
  SaveData::Vehicle_index = 0;
  // Logged once per process, so an earlier test may already have used the line.
  EXPECT_LE(log.count("SaveData: no store yet"), 1) << log.all();
}

// Runs `setup` then `work` in a child process on the store file; `work` calls its argument
// after each of its steps. The child is killed with SIGKILL once `steps` steps are done (or
// when `work` has ended), so the kill lands by the child's progress, never by the clock.
void kill_during(const fs::path& file, const std::function<void()>& setup,
                 const std::function<void(const std::function<void()>& step_done)>& work, int steps) {
  // The pipe carries the child's progress: one byte once setup is done, then one for each step.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Opened after the fork, so the child has a connection of its own and shares none with the
    // parent.
    auto store = KeyValueStore::open(file);
    KeyValueStore::set_current(store.get());
    setup();
    char byte = 'S';
    // Until this byte arrives the parent does not kill, so whatever setup saved was finished
    // first.
    if (write(fds[1], &byte, 1) != 1) _exit(2);
    work([fd = fds[1]] {
      if (write(fd, "+", 1) != 1) _exit(2);
    });
    // If work ends early, closing the last write end makes the parent's read return 0, so it stops
    // counting and goes on to the kill.
    close(fds[1]);
    pause();  // wait for the kill
    _exit(3);
  }
  // The parent must give up its copy of the write end, or its reads would never see the end of the
  // pipe.
  close(fds[1]);
  char byte = 0;
  ASSERT_EQ(read(fds[0], &byte, 1), 1);
  // Reads one byte per step until enough are counted or the child has closed its end. With steps
  // at 0 it reads nothing and the kill follows setup directly.
  for (char step; steps > 0 && read(fds[0], &step, 1) == 1; --steps) {
  }
  kill(pid, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so the caller never opens the file beside a live writer.
  waitpid(pid, &status, 0);
  close(fds[0]);
  // A child that left by _exit, after a failed write for instance, was not killed by the signal
  // and fails the test.
  ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(SaveDataOnDiskTest, CoinsAreOnDiskTheMomentTheSetterReturnsEvenIfTheGameIsKilled) {
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The file is kept between rounds, so each round needs its own amount (200, 237, 274 and so
    // on); a balance left from the round before cannot pass.
    const int coins = 200 + round * 37;
    // Keep saving other progress so the kill can land inside a transaction.
    kill_during(
        file(), [&] { SaveData::Coins(coins); },
        [](const std::function<void()>& step_done) {
          // Never ends by itself, so the kill always meets a child still saving. Even rounds kill
          // right after setup, odd ones after as many saves as the round's number.
          for (int i = 0;; ++i) {
            SaveData::level(i % 500);
            step_done();
          }
        },
        round % 2 ? round : 0);

    auto store = KeyValueStore::open(file());
    KeyValueStore::set_current(store.get());
    ASSERT_EQ(SaveData::Coins(), coins);
    KeyValueStore::set_current(nullptr);
  }
}

TEST_F(SaveDataOnDiskTest, APurchaseKilledAtAnyMomentNeverTakesCoinsWithoutTheCar) {
  // Enough for every car: the prices add up to 1000 * (1 + 2 + ... + 14) = 105000, so no purchase
  // is refused for lack of coins.
  constexpr int kStart = 200000;
  auto price_of = [](int car) { return 1000 * car; };
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round starts without a file, and so without cars bought in an earlier round.
    fs::remove(file());
    kill_during(
        file(), [] { SaveData::Coins(kStart); },
        [&](const std::function<void()>& step_done) {
          // Cars 1 to 14; car 0 is left out because it is owned from the start. The kill is set
          // for after 0 to 13 reported purchases.
          for (int car = 1; car < 15; ++car) {
            SaveData::buy_vehicle(car, price_of(car));
            step_done();
          }
        },
        round % 14);

    auto store = KeyValueStore::open(file());
    KeyValueStore::set_current(store.get());
    // Coins plus the price of every owned car must equal the start wherever the kill landed. After
    // cars 1, 2 and 3 that is 194000 + 6000 = 200000; a payment saved without its car would leave
    // the sum short.
    long long books = SaveData::Coins();
    for (int car = 1; car < 15; ++car)
      if (SaveData::owns_vehicle(car)) books += price_of(car);
    EXPECT_EQ(books, kStart);
    // The selection belongs to the same transaction as the purchase, so it may not name a car
    // whose purchase was lost. With nothing bought it is car 0, which is always owned.
    EXPECT_TRUE(SaveData::owns_vehicle(SaveData::Vehicle_Selected()));
    KeyValueStore::set_current(nullptr);
  }
}

}  // namespace
