// The pooled list: its prototype built N times when the scene loads, laid out in rows,
// re-bound when the model changes or scrolls, without allocating.
#include "ContentFixture.h"
#include "content/SceneClasses.h"
#include "content/SceneFile.h"
#include "engine/SceneBuilder.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "support/AllocationCounter.h"

namespace content::testing {
namespace {

// A page of six level buttons in rows of three, each with a number label.
constexpr const char* kPage = R"({
  "prototypes": {
    "LevelButton": {
      "name": "Level",
      "rect": {"anchor": [0, 0], "position": [10, 20], "size": [80, 80]},
      "components": [{"type": "Image"}],
      "children": [{"name": "Number", "components": [{"type": "Text", "text": "?"}]}]
    }
  },
  "objects": [{
    "name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Page", "rect": {"stretch": 0},
                  "components": [{"type": "PooledList", "prototype": "LevelButton", "count": 6, "step": [100, 120], "columns": 3}]}]
  }]
})";

class PooledListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneDescription scene;
    SceneFile reader(source_assets(), scene_classes());
    ASSERT_TRUE(reader.read_text("Page.json", kPage, scene)) << reader.error();
    engine::SceneBuilder builder(scene_classes(), &ce_.engine.clips());
    ASSERT_TRUE(builder.check(scene)) << builder.error();
    builder.build(ce_.engine, scene);
    list_ = ce_.engine.find("Page")->get_component<engine::PooledList>();
    ASSERT_NE(list_, nullptr);
  }
  std::string label(size_t i) { return list_->item(i)->find_child("Number")->get_component<engine::Text>()->text; }

  ContentEngine ce_;
  engine::PooledList* list_ = nullptr;
};

TEST_F(PooledListTest, ThePrototypeIsBuiltCountTimesInRows) {
  ASSERT_EQ(list_->item_count(), 6u);
  const engine::Vec2 want[] = {{10, 20}, {110, 20}, {210, 20}, {10, 140}, {110, 140}, {210, 140}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(list_->item(i)->name(), "Level" + std::to_string(i));
    EXPECT_EQ(list_->item(i)->get_component<engine::UiRect>()->anchored_position, want[i]) << i;
  }
}

TEST_F(PooledListTest, ItemsShowTheModelFromTheFirstEntryAndHideThosePastItsEnd) {
  list_->set_binder([](engine::SceneObject& item, int entry) {
    item.find_child("Number")->get_component<engine::Text>()->text = std::to_string(entry + 1);
  });
  struct Case {
    int model_size, first;
    int shown;
    const char* first_label;
  };
  const Case cases[] = {
      {500, 0, 6, "1"},      // a full page
      {500, 494, 6, "495"},  // the last full page
      {500, 498, 2, "499"},  // a short last page
      {4, 0, 4, "1"},        // a model smaller than the pool
      {0, 0, 0, nullptr},    // nothing to show
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model_size);
    list_->set_model_size(c.model_size);
    list_->scroll_to(c.first);
    int shown = 0;
    for (size_t i = 0; i < list_->item_count(); ++i) shown += list_->item(i)->active_self();
    EXPECT_EQ(shown, c.shown);
    if (c.first_label) {
      EXPECT_EQ(label(0), c.first_label);
    }
  }
}

TEST_F(PooledListTest, ScrollingReBindsWithoutAllocating) {
  if (!testing_support::kCountsAllocations) GTEST_SKIP() << "allocation counting is off under the sanitizer";
  int last = -1;
  list_->set_binder([&last](engine::SceneObject&, int entry) { last = entry; });
  list_->set_model_size(500);
  const long allocations = testing_support::allocations_during([&] {
    for (int first = 0; first < 494; first += 3) list_->scroll_to(first);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(last, 492 + 5);  // the last page shown starts at 492
}

}  // namespace
}  // namespace content::testing
