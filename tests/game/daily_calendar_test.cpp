// The daily calendar as the menu's scene file describes it (Canvas/DailyRewards of
// MainMenu.json, with the prizes of assets/settings/daily_prizes.json), beside a small menu
// history standing in for the menu: a fresh calendar, claims, the 24- and 48-hour rules with
// the clock moved, day 8 and the reset after it, the advert claim, the orange countdown, and
// the faults (an unreadable or future last claim, taps in any order).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "content/AssetsDir.h"
#include "content/SceneClasses.h"
#include "content/SceneFile.h"
#include "engine/FieldTable.h"
#include "engine/SceneBuilder.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/UiRect.h"
#include "freecoins_fixture.h"
#include "game/daily/DailyRewardUI.h"
#include "game/daily/DailyRewards.h"
#include "game/daily/DailyRewardsInterface.h"
#include "game/daily/IntegrationDailyRewards.h"
#include "services/DateText.h"

namespace game::testing {
namespace {

using namespace std::chrono;

// The menu's panel history as far as the calendar uses it: the first frame records the
// tutorial as done, NextPanel opens a panel on top, and closing the prize pop-up steps back.
class MenuHistory : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Panels;
  engine::Ref<engine::SceneObject> MenuPanel, QuitPanel;
  void on_create() override { Panels.push_back(MenuPanel); }
  void on_start() override { SaveData::tutorial(1); }
  engine::SceneObject* current() const { return Panels.back().get(); }
  void NextPanel(engine::SceneObject& panel) {
    if (current() == &panel) return;
    current()->set_active(false);
    panel.set_active(true);
    Panels.push_back(panel.ref());
  }
  void close_step() {
    current()->set_active(false);
    if (Panels.size() < 2) Panels.push_back(QuitPanel);
    else Panels.pop_back();
    current()->set_active(true);
  }
  // The calendar's close button steps back as the menu's Back does.
  const engine::MethodTable* methods() const override {
    static const engine::MethodTable table("MenuHistory",
                                           {engine::MethodTable::method("Back", &MenuHistory::close_step)});
    return &table;
  }
  const engine::FieldTable* fields() const override {
    using engine::FieldTable;
    static const FieldTable table("MenuHistory",
                                  {FieldTable::field<MenuHistory>("MenuPanel", &MenuHistory::MenuPanel),
                                   FieldTable::field<MenuHistory>("QuitPanel", &MenuHistory::QuitPanel)});
    return &table;
  }
};

// The stand-in menu ("MainMenu", first, so its first frame runs before the calendar's) and a
// canvas with the main and quit panels; the calendar is added from the menu's scene file.
constexpr const char* kMenu = R"({"objects": [
  {"name": "MainMenu", "components": [{"type": "MenuHistory", "MenuPanel": "Canvas/MenuPanel", "QuitPanel": "Canvas/QuitPanel"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [{"name": "MenuPanel", "rect": {"stretch": 0}}, {"name": "QuitPanel", "active": false, "rect": {"stretch": 0}}]}
]})";

const engine::ComponentClasses& classes() {
  static const engine::ComponentClasses c = [] {
    engine::ComponentClasses out = content::scene_classes();
    out.add<MenuHistory>("MenuHistory");
    return out;
  }();
  return c;
}

// Builds kMenu with the menu scene file's Canvas/DailyRewards under its canvas.
void build_calendar(engine::Engine& e) {
  content::SceneFile reader(content::assets_dir(), classes());
  engine::SceneDescription menu_file, scene;
  ASSERT_TRUE(reader.read("MainMenu.json", menu_file)) << reader.error();
  ASSERT_TRUE(reader.read_text("Calendar.json", kMenu, scene)) << reader.error();
  const engine::ObjectDescription* calendar = engine::SceneBuilder::resolve(menu_file, {}, "Canvas/DailyRewards");
  ASSERT_NE(calendar, nullptr) << "MainMenu.json has no Canvas/DailyRewards";
  scene.roots.back().children.push_back(*calendar);
  scene.prototypes = menu_file.prototypes;
  engine::SceneBuilder builder(classes(), &e.clips());
  ASSERT_TRUE(builder.check(scene)) << builder.error();
  builder.build(e, scene);
}

class DailyCalendarTest : public FreeCoinsTest {
 protected:
  void SetUp() override {
    FreeCoinsTest::SetUp();
    build = [](engine::Engine& e) {
      build_calendar(e);
      // The stand-in menu takes the menu's place in the calendar's history hooks.
      auto m = e.find("MainMenu")->get_component<MenuHistory>()->ref<MenuHistory>();
      DailyRewardsInterface& ui = *e.find("DailyRewards")->get_component<DailyRewardsInterface>();
      ui.menu_next_panel = [m](engine::SceneObject& p) {
        if (m) m->NextPanel(p);
      };
      ui.menu_close_step = [m] {
        if (m) m->close_step();
      };
    };
  }

  DailyRewardsInterface& ui() { return *DailyRewardsInterface::instance; }
  DailyRewards& calendar() { return *ui().dailyRewards; }
  MenuHistory& menu() { return *engine().find("MainMenu")->get_component<MenuHistory>(); }
  bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->active_in_hierarchy(); }
  bool shown(const engine::Ref<engine::Button>& b) { return b && b->object().active_in_hierarchy(); }
  bool calendar_open() { return shown(ui().Panel); }
  std::string time_due() { return ui().textTimeDue->text; }
  DailyRewardUI& card(int day) { return *ui().dailyRewardsUI.at(static_cast<size_t>(day - 1)); }
  void claim() { ui().buttonClaim->click(); }
  void close_prize() { ui().buttonCloseReward->click(); }
  // A claim of `day` made `hours_ago` hours before now, as an earlier run would have saved it.
  void saved_claim(int day, double hours_ago) {
    store().set_int("LastReward", day);
    store().set_string("LastRewardTime", services::to_round_trip(now() - engine::WallClock::hours(hours_ago)));
  }
  int committed(const char* key) { return engine::KeyValueStore::open(store().file())->get_int(key, -1); }
};

TEST_F(DailyCalendarTest, AFreshCalendarOffersDayOneAndOpensByItself) {
  open_menu();
  EXPECT_EQ(calendar().availableReward, 1);
  EXPECT_TRUE(calendar_open());
  EXPECT_EQ(menu().Panels.size(), 2u);
  EXPECT_TRUE(shown(ui().buttonClaim));
  EXPECT_FALSE(shown(ui().buttonClose));
  EXPECT_EQ(time_due(), "DAY 1");
  ASSERT_EQ(ui().dailyRewardsUI.size(), 8u);
  EXPECT_EQ(card(1).state, DailyRewardState::UNCLAIMED_AVAILABLE);
  EXPECT_EQ(card(2).state, DailyRewardState::UNCLAIMED_UNAVAILABLE);
  EXPECT_EQ(card(1).textDay->text, "Day 1");
  EXPECT_EQ(card(1).textReward->text, "100 COINS");
  EXPECT_EQ(card(8).textReward->text, "PATROL ESTATE");
}

TEST_F(DailyCalendarTest, TheLastDaysItemIsShownTwiceAsBigHoweverOftenTheCardsAreBound) {
  open_menu();
  const engine::UiRect* first = card(1).imageReward->object().get_component<engine::UiRect>();
  const engine::UiRect* last_day = card(8).imageReward->object().get_component<engine::UiRect>();
  ASSERT_TRUE(first && last_day);
  const engine::Vec2 doubled = 2.0f * first->size;
  EXPECT_EQ(last_day->size, doubled);
  ui().dailyRewardsGroup->get_component<engine::PooledList>()->scroll_to(0);  // binds every card again
  EXPECT_EQ(last_day->size, doubled);
}

TEST_F(DailyCalendarTest, BeforeTheTutorialIsDoneTheCalendarStaysClosed) {
  build = [inner = build](engine::Engine& e) {
    inner(e);
    e.find("MainMenu")->get_component<MenuHistory>()->set_enabled(false);
  };
  open_menu();
  EXPECT_EQ(calendar().availableReward, 1);
  EXPECT_FALSE(calendar_open());
}

TEST_F(DailyCalendarTest, WithFewerThanEightPrizesTheCalendarReportsItAndStaysClosed) {
  build = [inner = build](engine::Engine& e) {
    inner(e);
    e.find("DailyRewards")->get_component<DailyRewards>()->rewards.resize(3);
  };
  engine::LogCapture log;
  open_menu();
  EXPECT_TRUE(log.contains("3 prizes configured, at least 8 are needed"));
  EXPECT_FALSE(calendar_open());
  claim();  // the claim button of a calendar that never started pays nothing
  EXPECT_EQ(SaveData::Coins(), default_coins);
}

TEST_F(DailyCalendarTest, ClaimingDayOnePaysItShowsThePrizeAndCountsDownInOrange) {
  open_menu();
  claim();
  EXPECT_EQ(SaveData::Coins(), default_coins + 100);
  EXPECT_TRUE(shown(ui().panelReward));
  EXPECT_EQ(ui().textReward->text, "100 COINS");
  EXPECT_EQ(ui().imageReward->picture, "coin");
  // The prize and the calendar's keys are on disk together.
  EXPECT_EQ(committed("coins"), default_coins + 100);
  EXPECT_EQ(committed("LastReward"), 1);
  EXPECT_EQ(committed("DebugTime"), 0);
  EXPECT_EQ(committed("MY_REWARD_KEY"), 100);
  EXPECT_EQ(card(1).state, DailyRewardState::CLAIMED);
  EXPECT_FALSE(shown(ui().buttonClaim));
  EXPECT_TRUE(shown(ui().buttonClose));
  EXPECT_TRUE(shown(card(2).ButtonRewardAD));
  EXPECT_EQ(card(2).ButtonRewardAD->name(), "rewradAD2");
  frame();
  EXPECT_EQ(time_due(), "<color=orange>23:59:59</color>");
  EXPECT_EQ(ui().textTimeDue.get(), card(2).textDay.get());  // the countdown sits on the next card
}

TEST_F(DailyCalendarTest, TapsInAnyOrderPayADayOnce) {
  open_menu();
  engine::LogCapture log;
  claim();
  claim();
  calendar().ClaimPrize();
  close_prize();
  claim();
  frame();
  EXPECT_EQ(SaveData::Coins(), default_coins + 100);
  EXPECT_EQ(log.count("Error! The player is trying to claim the same reward twice."), 1);
  // The log is plain text: no colour markup meant for another console.
  EXPECT_FALSE(log.contains("<color")) << log.all();
  // Closing the pop-up took one step back: the menu again, and the history's last entry is shown.
  EXPECT_EQ(menu().Panels.size(), 1u);
  EXPECT_TRUE(menu().current()->active_in_hierarchy());
  EXPECT_FALSE(calendar_open());
  EXPECT_FALSE(shown(ui().panelReward));
}

TEST_F(DailyCalendarTest, TheNextDayComesAfter24HoursAndAGapOf48StartsAgain) {
  struct Case {
    double hours_later;
    int offered;  // 0: nothing yet
  };
  const Case cases[] = {
      {23.9, 0},  // not a day yet
      {24.0, 2},  // a day to the second
      {30.0, 2},  // the next day
      {47.9, 2},  // still within the second day
      {50.0, 1},  // a gap of two days: day 1 again
  };
  for (const Case& c : cases) {
    saved_claim(1, c.hours_later);
    open_menu();
    EXPECT_EQ(calendar().availableReward, c.offered) << c.hours_later;
    EXPECT_EQ(calendar_open(), c.offered > 0) << c.hours_later;
    if (c.offered) {
      EXPECT_EQ(time_due(), "DAY " + std::to_string(c.offered)) << c.hours_later;
    }
  }
}

TEST_F(DailyCalendarTest, ACountdownReachingZeroWhileOpenOffersTheNextDay) {
  saved_claim(3, 24.0 - 2.0 / 3600.0);
  open_menu();
  menu().NextPanel(*ui().Panel);
  EXPECT_FALSE(shown(ui().buttonClaim));
  EXPECT_EQ(time_due(), "<color=orange>00:00:01</color>");
  simulate(2.5f);
  EXPECT_TRUE(shown(ui().buttonClaim));
  EXPECT_EQ(time_due(), "DAY 4");
  claim();
  EXPECT_EQ(SaveData::Coins(), default_coins + 300);
}

TEST_F(DailyCalendarTest, DayEightPaysItsItemOrCoinsOnceOwnedAndTheCalendarStartsAgain) {
  struct Case {
    bool owned;
    int coins;
    const char* text;
  };
  for (Case c : {Case{false, 0, "PATROL ESTATE"}, Case{true, 5000, "5000 COINS"}}) {
    store().remove_all();
    if (c.owned) store().set_int("vehicle6", 1);
    saved_claim(7, 30.0);
    open_menu();
    ASSERT_EQ(calendar().availableReward, 8);
    claim();
    EXPECT_EQ(SaveData::Coins(), default_coins + c.coins) << c.text;
    EXPECT_EQ(store().get_int("vehicle6", 0), 1) << c.text;
    EXPECT_EQ(ui().textReward->text, c.text);
    EXPECT_EQ(ui().textTimeDue.get(), card(1).textDay.get());
    simulate(0.6f);  // the reset half a second later forgets the calendar
    EXPECT_FALSE(store().has("LastReward"));
    EXPECT_FALSE(store().has("LastRewardTime"));
    EXPECT_FALSE(store().has("DebugTime"));
    open_menu();
    EXPECT_EQ(calendar().availableReward, 1) << c.text;
  }
}

TEST_F(DailyCalendarTest, AfterDayEightTheOpenCalendarShowsDayOneDueNotACountdown) {
  saved_claim(7, 30.0);
  open_menu();
  claim();
  simulate(0.6f);  // the reset forgets the calendar: day 1 is what it now holds
  simulate(1.0f);
  EXPECT_EQ(calendar().availableReward, 1);
  EXPECT_EQ(card(1).state, DailyRewardState::UNCLAIMED_AVAILABLE);
  EXPECT_TRUE(shown(ui().buttonClaim));
  EXPECT_EQ(time_due(), "DAY 1");
  EXPECT_EQ(card(1).textDay->text, "Day 1");
}

TEST_F(DailyCalendarTest, AnAdvertClaimsTheNextDayAtOnceAndMovesTheClockADay) {
  open_menu();
  claim();
  close_prize();
  for (int day : {2, 3}) {
    ui().GetRewradAD();  // what the advertising service calls once the advert was watched
    simulate(0.1f);
    EXPECT_EQ(store().get_int("LastReward", 0), day);
    EXPECT_EQ(committed("DebugTime"), 24 * (day - 1));
    EXPECT_TRUE(shown(ui().panelReward));
    close_prize();
  }
  EXPECT_EQ(SaveData::Coins(), default_coins + 100 + 150 + 200);
  // The shift stays: the next visit still counts from the moved clock.
  open_menu();
  EXPECT_EQ(calendar().availableReward, 0);
  EXPECT_EQ(calendar().debugTime, hours(48));
}

TEST_F(DailyCalendarTest, AnUnreadableLastClaimStartsAgainAtDayOne) {
  for (const char* text : {"garbage", "2026-12-2", "12/23/2026 10:00:00 AM", "9999-12-31T23:59:59.9999999+14:00",
                           "0001-01-01T00:00:00.0000000+00:00"}) {
    saved_claim(4, 30.0);
    store().set_string("LastRewardTime", text);
    engine::LogCapture log;
    open_menu();
    EXPECT_EQ(calendar().availableReward, 1) << text;
    EXPECT_TRUE(log.contains("cannot be read")) << text;
  }
}

TEST_F(DailyCalendarTest, AClockMovedBackNeitherPaysTwiceNorWaitsMoreThanADay) {
  open_menu();
  claim();
  move_clock(-30.0);
  open_menu();
  EXPECT_EQ(calendar().availableReward, 0);  // no second claim for the same day
  frame();
  EXPECT_EQ(time_due(), "<color=orange>23:59:59</color>");
  // Set right again minutes after the claim: the stored claim stands, no day is due.
  move_clock(30.0 + 0.1);
  open_menu();
  EXPECT_EQ(calendar().availableReward, 0);
  // Back again, and a day of that clock later the next day is due: the wait never passes a day.
  move_clock(-30.0);
  move_clock(24.0);
  open_menu();
  EXPECT_EQ(calendar().availableReward, 2);
  EXPECT_EQ(SaveData::Coins(), default_coins + 100);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Whatever listens to a claim (the running total may be switched off), the claim itself is on
// disk when it returns.
TEST_F(DailyCalendarTest, AClaimIsOnDiskWhenItReturnsWithNoListenerSaving) {
  build = [inner = build](engine::Engine& e) {
    inner(e);
    e.find("DailyRewards")->get_component_in_children<IntegrationDailyRewards>(true)->set_enabled(false);
  };
  open_menu();
  claim();
  EXPECT_EQ(committed("coins"), default_coins + 100);
  EXPECT_EQ(committed("LastReward"), 1);
  EXPECT_EQ(committed("MY_REWARD_KEY"), -1);
}

// A game killed right after any commit of a week of claims has paid exactly the days it
// recorded as claimed: never a prize without its day (paid again next time), nor a day without
// its prize. The child kills itself at its own commit number, so no kill depends on timing.
TEST_F(DailyCalendarTest, AKillAfterAnyCommitOfTheClaimsLeavesEachPrizeWithItsDay) {
  open_menu();
  std::vector<int> prizes;
  for (const Reward& r : calendar().rewards) prizes.push_back(r.reward);
  const std::filesystem::path file = store().file();
  int killed = 0;
  for (int kill_at = 1; kill_at <= 30; ++kill_at) {
    SCOPED_TRACE("killed after commit " + std::to_string(kill_at));
    engine().set_store(nullptr);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    open_store();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int commits = 0;
      store().set_after_commit([&commits, kill_at] {
        if (++commits == kill_at) raise(SIGKILL);
      });
      for (int day = 1; day <= 7; ++day) {
        open_menu();
        claim();
        close_prize();
        move_clock(25.0);
      }
      const char byte = 'E';
      if (write(fds[1], &byte, 1) != 1) _exit(2);
      pause();
      _exit(3);
    }
    close(fds[1]);
    char byte = 0;
    const bool ended_first = read(fds[0], &byte, 1) == 1;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    if (ended_first) break;  // past the week's last commit
    ++killed;
    auto disk = engine::KeyValueStore::open(file);
    const int last = disk->get_int("LastReward", 0);
    long long paid = 0;
    for (int day = 1; day <= last; ++day) paid += prizes.at(static_cast<size_t>(day - 1));
    EXPECT_EQ(disk->get_int("coins", default_coins), default_coins + paid) << "days claimed: " << last;
  }
  EXPECT_GT(killed, 7);
}

}  // namespace
}  // namespace game::testing
