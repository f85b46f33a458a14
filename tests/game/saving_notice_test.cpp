// The gameplay scene's notice while progress is not being saved: hidden while saving, the
// reason on screen while not, hidden again once saving is back.
#include "GamePlayFixture.h"
#include "engine/ui/Text.h"
#include "game/state/SavingNotice.h"

namespace game::testing {
namespace {

using SavingOff = engine::KeyValueStore::SavingOff;

class SavingNoticeTest : public GamePlayTest {
 protected:
  engine::SceneObject* box() {
    engine::SceneObject* notice = engine_->find("SavingNotice");
    return notice ? notice->find_descendant("SavingNoticeBox") : nullptr;
  }
  bool shown() { return box() && box()->active_in_hierarchy(); }
  std::string text() { return box()->find_descendant("SavingNoticeText")->get_component<engine::Text>()->text; }
};

TEST_F(SavingNoticeTest, ItShowsWhySavingIsOffAndOnlyThen) {
  start();
  frame();
  ASSERT_NE(box(), nullptr);
  EXPECT_FALSE(shown());

  // Another copy owns the folder: this run reads the file and writes nothing.
  engine_->set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::open_without_saving(store_->file())));
  frame();
  EXPECT_TRUE(shown());
  EXPECT_EQ(text(), "Marvane is already running with this progress; nothing you do here is saved");
  EXPECT_EQ(text(), SavingNotice::text_for(SavingOff::for_this_run));

  engine_->set_store(store_);
  frame();
  EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace game::testing
