// A game killed at any moment while the player buys customisations has paid for
// exactly what it owns: every coin taken from the balance on disk has its item, and
// every owned item has its chosen value.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "CustomsFixture.h"
#include "engine/store/KeyValueStore.h"

namespace game::testing {
namespace {

constexpr int kStartCoins = 10'000'000;

class CustomsCrashTest : public CustomsTest {
 protected:
  // Buys every item of every car through the shop's buttons, killing itself right after its
  // store's commit number `kill_at` (counted from the first purchase); says 'E' on `done_fd`
  // and waits when the buying ended first.
  [[noreturn]] void buy_everything(int kill_at, int done_fd) {
    auto store = std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::open(store_->file()));
    engine_->set_store(store);
    keep_calendar_closed(*store);
    SaveData::Coins(kStartCoins);
    open_shop();
    int commits = 0;
    store->set_after_commit([&commits, kill_at] {
      if (++commits == kill_at) raise(SIGKILL);
    });
    struct Step {
      const char* tab;
      const char* choose;  // a variant tile first, or null
      const char* buy;
    };
    const Step steps[] = {
        {"SetNextPanel CamberSubPanel", nullptr, "FrontCamberBuyButton"},
        {"SetNextPanel CamberSubPanel", nullptr, "RearCamberBuyButton"},
        {"SetNextPanel HeightSubPanel", nullptr, "HeightBuyButton"},
        {"SetNextPanel SensorSubPanel", nullptr, "sensorBuyButton"},
        {"SetNextPanel SpoilerSubPanel", "SetSpoiler 1", "spoilerBuyButton"},
        {"SetNextPanel SpoilerSubPanel", "SetSpoiler 3", "spoilerBuyButton"},
        {"SetNextPanel RimSubPanel", "SetRim 2", "rimBuyButton"},
        {"SetNextPanel RimSubPanel", "SetRim 3", "rimBuyButton"},
    };
    for (int car = 0; car < 15; ++car) {
      for (const Step& s : steps) {
        click(s.tab);
        if (s.choose) click(s.choose);
        click(s.buy);
        click("ConfirmBuyButton");
        frame();
      }
      menu().Back();
      frame();
      click("_load_vehicle next");
      frame();
      click("NextPanel modification_panel");
      frame();
    }
    const char byte = 'E';
    if (write(done_fd, &byte, 1) != 1) _exit(2);
    pause();
    _exit(3);
  }

  // Coins the owned items of the store cost, and whether each owned item has its choice.
  struct Owned {
    long long cost = 0;
    int items = 0;
    std::string missing_choice;
  };
  Owned owned_in(const engine::KeyValueStore& s) {
    const CustomsSettings& p = customs;
    Owned o;
    auto item = [&](bool owned, int price, const std::string& choice_key) {
      if (!owned) return;
      o.cost += price;
      ++o.items;
      if (!s.has(choice_key) && o.missing_choice.empty()) o.missing_choice = choice_key;
    };
    for (int c = 0; c < 15; ++c) {
      const auto car = static_cast<size_t>(c);
      item(s.get_int(customs_key(c, kIsFrontCamber), 0) == 1, p.FrontCamberPrice[car], customs_key(c, kFrontCamber));
      item(s.get_int(customs_key(c, kIsRearCamber), 0) == 1, p.RearCamberPrice[car], customs_key(c, kRearCamber));
      item(s.get_float(customs_key(c, kIsDropLevel), 0.0f) == 1.0f, p.heightPrice[car], customs_key(c, kDropLevel));
      item(s.get_int(customs_key(c, kSensor), 0) == 1, p.sensorPrice[car], customs_key(c, kSensor));
      // Variant 0 comes free with the car's first visit.
      for (int v = 1; v < p.spoiler_variants(); ++v)
        item(s.get_int(customs_key(c, kSpoiler, v), 0) == 1, p.spoilerPrice[static_cast<size_t>(v)],
             customs_key(c, kSpoiler));
      for (int v = 1; v < p.rim_variants(); ++v)
        item(s.get_int(customs_key(c, kRim, v), 0) == 1, p.rimPrice[static_cast<size_t>(v)], customs_key(c, kRim));
    }
    return o;
  }
};

TEST_F(CustomsCrashTest, AKillAtAnyMomentLeavesEveryDebitWithItsItem) {
  const std::filesystem::path file = store_->file();
  int purchases_seen = 0;
  // Kill points chosen by the child's own progress: right after each of its first commits,
  // then spread over the rest of the purchases.
  std::vector<int> kill_points;
  for (int n = 1; n <= 12; ++n) kill_points.push_back(n);
  for (int n = 20; n <= 110; n += 10) kill_points.push_back(n);
  for (int kill_at : kill_points) {
    SCOPED_TRACE("killed after commit " + std::to_string(kill_at));
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      buy_everything(kill_at, fds[1]);
    }
    close(fds[1]);
    char byte = 0;
    // Nothing comes until the child dies (the pipe closes) or ends its buying ('E').
    const bool ended_first = read(fds[0], &byte, 1) == 1;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_FALSE(ended_first) << "the buying made fewer commits than the kill point";

    auto disk = engine::KeyValueStore::open(file);
    const Owned o = owned_in(*disk);
    EXPECT_EQ(disk->get_int("coins", -1), kStartCoins - o.cost) << o.items << " items owned";
    EXPECT_EQ(o.missing_choice, "") << "owned without its choice";
    purchases_seen += o.items;
  }
  // The kills landed among the purchases, not only before them.
  EXPECT_GT(purchases_seen, 100);
}

}  // namespace
}  // namespace game::testing
