// The level pages: numbering and locks from the saved progress, the page frames
// renumbered as the content scrolls, inertia, rubber-band and hard edges, and the
// completion text, through the real menu scene and real touches.
#include "MenuFixture.h"
#include "game/state/LevelStars.h"

namespace game::testing {
namespace {

class LevelPagesTest : public MenuTest {
 protected:
  // Opens the level pages with `levels` finished.
  void open_pages(int levels) {
    SaveData::level(levels);
    open_menu();
    tap("NextPanel level_panel_parent");
  }
  ScrollController& scroll() { return *engine_->find("Content")->get_component<ScrollController>(); }
  float x() { return scroll()._rectTransform->anchored_position.x; }
  // The numbers page frame `f` shows, with '!' for a shown button that is locked; hidden ones left out.
  std::string frame_numbers(int f) {
    std::string out;
    engine::SceneObject& frame = *engine_->find("Content")->find_child("Page " + std::to_string(f + 1));
    for (const auto& b : frame.children()) {
      if (!b->active_self()) continue;
      auto& m = *b->get_component<ButtonManager>();
      const bool open = b->get_component<engine::Button>()->enabled();
      EXPECT_EQ(m.LOCK_OBJ->active_self(), !open) << b->name();
      EXPECT_EQ(b->name(), "Level " + std::to_string(m._number));
      if (!out.empty()) out += ' ';
      out += std::to_string(m._number) + (open ? "" : "!");
    }
    return out;
  }
  // A finger down at `from`, moved by `steps` (window pixels each), then lifted; one frame per event.
  void swipe(engine::Vec2 from, const std::vector<float>& steps, bool lift = true) {
    engine_->input().touch(1, engine::TouchPhase::Began, from);
    frame();
    for (float dx : steps) {
      from.x += dx;
      engine_->input().touch(1, engine::TouchPhase::Moved, from);
      frame();
    }
    if (lift) release(from);
  }
  void release(engine::Vec2 at) {
    engine_->input().touch(1, engine::TouchPhase::Ended, at);
    frame();
  }
  static constexpr engine::Vec2 kMiddle{640.0f, 400.0f};  // between the tiles of a page
};

TEST_F(LevelPagesTest, PagesAndLocksFollowTheSavedProgress) {
  struct Case {
    int levels;
    float pages;  // content position, in page widths
    std::string frames[3];
  } cases[] = {
      // Nothing finished: only level 1 is open.
      {0, 0.0f, {"1 2! 3! 4! 5! 6! 7! 8! 9! 10! 11! 12!", "13! 14! 15! 16! 17! 18! 19! 20! 21! 22! 23! 24!",
                 "25! 26! 27! 28! 29! 30! 31! 32! 33! 34! 35! 36!"}},
      // 12 finished: the window (one page wide) shows the page of level 13, the next to play.
      {12, 0.0f, {"13 14! 15! 16! 17! 18! 19! 20! 21! 22! 23! 24!", "25! 26! 27! 28! 29! 30! 31! 32! 33! 34! 35! 36!",
                  "37! 38! 39! 40! 41! 42! 43! 44! 45! 46! 47! 48!"}},
      // 25 finished: the first frame shows page 2 with level 26; up to level 26 is open.
      {25, 0.0f, {"25 26 27! 28! 29! 30! 31! 32! 33! 34! 35! 36!", "37! 38! 39! 40! 41! 42! 43! 44! 45! 46! 47! 48!",
                  "49! 50! 51! 52! 53! 54! 55! 56! 57! 58! 59! 60!"}},
      // 499 finished: past the last reachable first page, so the last pages show, moved on to the one with 500.
      {499, -2.0f, {"469 470 471 472 473 474 475 476 477 478 479 480",
                       "481 482 483 484 485 486 487 488 489 490 491 492", "493 494 495 496 497 498 499 500"}},
      // Every level won: the last page.
      {500, -2.0f, {"469 470 471 472 473 474 475 476 477 478 479 480",
                       "481 482 483 484 485 486 487 488 489 490 491 492", "493 494 495 496 497 498 499 500"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    open_pages(c.levels);
    EXPECT_FLOAT_EQ(x(), c.pages * scroll()._width);
    for (int f = 0; f < 3; ++f) EXPECT_EQ(frame_numbers(f), c.frames[f]) << "frame " << f;
  }
  EXPECT_TRUE(click("Level 500"));
}

TEST_F(LevelPagesTest, WithFewerPagesThanFramesTheFramesStartBeforeTheFirstPage) {
  open_menu();
  menu().TotalLevels = 20;
  tap("NextPanel level_panel_parent");
  EXPECT_EQ(scroll()._maxIndex, -1);
  EXPECT_EQ(frame_numbers(0), "");  // levels -11..0: hidden
  EXPECT_EQ(frame_numbers(1), "1 2! 3! 4! 5! 6! 7! 8! 9! 10! 11! 12!");
  EXPECT_EQ(frame_numbers(2), "13! 14! 15! 16! 17! 18! 19! 20!");
}

TEST_F(LevelPagesTest, ALockedLevelIgnoresTapsAndAnOpenOneStartsIt) {
  open_pages(3);
  EXPECT_FALSE(click("Level 5"));
  EXPECT_FALSE(menu().leaving());
  EXPECT_TRUE(click("Level 4"));
  EXPECT_EQ(SaveData::_current_level_selected, 4);
}

TEST_F(LevelPagesTest, DraggedPastTheStartTheContentFollowsThenSpringsBackAtFiftyPerFrame) {
  open_pages(0);
  swipe(kMiddle, {40.0f, 60.0f, 50.0f}, false);
  EXPECT_FLOAT_EQ(x(), 150.0f);  // later pages lie to the left: this is before the start
  release(kMiddle + engine::Vec2(150.0f, 0.0f));
  std::vector<float> path{x()};
  while (x() != 0.0f && path.size() < 20) {
    frame();
    path.push_back(x());
  }
  EXPECT_EQ(path, (std::vector<float>{100.0f, 50.0f, 0.0f}));
  simulate(0.5f);
  EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(LevelPagesTest, WithHardEdgesTheContentCannotBeDraggedPastTheStart) {
  open_pages(0);
  scroll()._isSpring = false;
  swipe(kMiddle, {80.0f, 80.0f}, false);
  EXPECT_FLOAT_EQ(x(), 0.0f);
  release(kMiddle);
}

TEST_F(LevelPagesTest, ContentNoWiderThanTheWindowStaysAtTheStart) {
  open_pages(0);
  scroll()._viewPort->get_component<engine::UiRect>()->size.x = 4000.0f;  // wider than all three frames
  swipe(kMiddle, {-80.0f, -80.0f}, false);
  EXPECT_FLOAT_EQ(x(), 0.0f);
  release(kMiddle);
  simulate(0.2f);
  EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(LevelPagesTest, AFlingDecaysByAQuarterPerFrameAndATapStopsIt) {
  open_pages(0);
  swipe(kMiddle, {-20.0f, -40.0f});  // the last step is the fling's speed
  const float after_release = x();
  frame();
  EXPECT_FLOAT_EQ(x() - after_release, -40.0f * 0.75f);
  frame();
  EXPECT_FLOAT_EQ(scroll()._deltaValue, -40.0f * 0.75f * 0.75f * 0.75f);
  engine_->input().touch(1, engine::TouchPhase::Began, engine::Vec2(640.0f, 140.0f));  // anywhere
  frame();
  EXPECT_FLOAT_EQ(scroll()._deltaValue, 0.0f);
  const float held = x();
  EXPECT_GT(held, -0.5f * scroll()._width);  // less than half a page on
  release(engine::Vec2(640.0f, 140.0f));
  // At rest, the content settles on the nearest whole page: the first.
  simulate(0.5f);
  EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(LevelPagesTest, ThePageArrowsTurnOnePageAndBack) {
  open_pages(0);
  ASSERT_TRUE(click("NextPage"));
  simulate(1.0f);
  EXPECT_EQ(frame_numbers(0).substr(0, 3), "13!");  // the frames renumbered one page on
  EXPECT_FLOAT_EQ(x(), 0.0f);
  ASSERT_TRUE(click("PrevPage"));
  simulate(1.0f);
  EXPECT_EQ(frame_numbers(0).substr(0, 2), "1 ");
}

TEST_F(LevelPagesTest, ScrollingAPageOnRenumbersTheFramesAndTheirButtons) {
  open_pages(0);
  // A drag that starts on an open level button becomes a scroll and does not start the level.
  swipe(engine::Vec2(275.0f, 354.0f), std::vector<float>(19, -50.0f));  // a little over a page
  EXPECT_FALSE(menu().leaving());
  simulate(1.0f);
  EXPECT_EQ(scroll()._index, 1);
  EXPECT_EQ(frame_numbers(0), "13! 14! 15! 16! 17! 18! 19! 20! 21! 22! 23! 24!");
  EXPECT_NE(engine_->find("Level 13"), nullptr);
  EXPECT_EQ(engine_->find("Level 1"), nullptr);
  // Back past the first frame's start: the frames go back to page 0.
  swipe(kMiddle, std::vector<float>(30, 50.0f));
  simulate(1.0f);
  EXPECT_EQ(scroll()._index, 0);
  EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(LevelPagesTest, TheFarEdgeSpringsBackToTheLastPage) {
  open_pages(499);
  swipe(kMiddle, std::vector<float>(20, -50.0f));
  simulate(1.0f);
  // Far edge L = cw - vw + extra = 2.5 w - w + 0.5 w = 2 w: the last frame fills the window.
  EXPECT_FLOAT_EQ(x(), -2.0f * scroll()._width);
  EXPECT_EQ(scroll()._index, scroll()._maxIndex);
}

TEST(CompletionTextTest, ShowsThePercentageOfLevelsFinishedInSizeTwentyAboveCompleted) {
  struct Case {
    int levels, total;
    const char* number;
  } cases[] = {
      {0, 500, "0"},     // no progress
      {30, 60, "50"},    // half
      {1, 500, "0.2"},   // no fixed decimals
      {1, 3, "33.33334"},  // single precision, up to seven significant digits
      {499, 500, "99.8"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MainMenu::completion_text(c.levels, c.total),
              std::string("<size=20 >%") + c.number + "</size> \nCOMPLETED");
}

TEST_F(LevelPagesTest, TheMenuWritesTheCompletionTextAndReadsABadStoredProgressClamped) {
  store_->set_int("LevelsUnlocked", 9000);
  engine::LogCapture log;
  open_pages(9000);
  EXPECT_TRUE(log.contains("stored progress 9000 is outside 0..500; reading 500")) << log.all();
  EXPECT_EQ(menu().completionText->text, MainMenu::completion_text(500, 500));
  EXPECT_EQ(frame_numbers(2), "493 494 495 496 497 498 499 500");
}

TEST_F(LevelPagesTest, WonTilesShowTheirBestStarsAndThePagesTheTotal) {
  store_->set_int(stars_key(1), 3);
  store_->set_int(stars_key(2), 1);
  store_->set_int(stars_key(4), 2);  // won before, its unlock lost: still shown
  open_pages(3);
  EXPECT_EQ(menu().starsTotalText->text, "6 / 1500");
  // The stars lit on each tile of the first frame, '-' where the row is hidden.
  std::string lit;
  engine::SceneObject& frame = *engine_->find("Content")->find_child("Page 1");
  for (int n = 1; n <= 6; ++n) {
    auto& tile = *frame.find_child(ButtonManager::object_name(n))->get_component<ButtonManager>();
    ASSERT_EQ(tile.StarImages.size(), 3u);
    if (!tile.StarsRow->active_self()) {
      lit += '-';
      continue;
    }
    int on = 0;
    for (const auto& star : tile.StarImages) on += star->get_component<engine::Image>()->color.w == 1.0f ? 1 : 0;
    lit += std::to_string(on);
  }
  EXPECT_EQ(lit, "3102--");  // level 3 won without stars; 5 open and 6 locked, neither won: no rows
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(LevelPagesTest, CompletionReachesAHundredOnceTheLastLevelIsWon) {
  store_->set_int(GameManager::kLastLevelWonKey, 1);
  open_pages(499);
  EXPECT_EQ(menu().completionText->text, MainMenu::completion_text(500, 500));
}

}  // namespace
}  // namespace game::testing
