// The built-in pictures and the frame statistics (no GL needed).
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/graphics/PictureNames.h"
#include "render/FontSet.h"
#include "render/FrameStats.h"
#include "render/TextureLibrary.h"

namespace {

uint8_t alpha_at(const engine::Texture& t, int x, int y) { return t.rgba[(size_t(y) * t.width + x) * 4 + 3]; }

TEST(TextureLibraryTest, EveryBuiltInPictureHasPixels) {
  // Content files are checked against this list of names.
  ASSERT_EQ(engine::builtin_picture_names().size(), 30u);
  for (std::string_view name : engine::builtin_picture_names()) {
    auto t = engine::builtin_texture(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_GT(t->width, 0);
    EXPECT_EQ(t->rgba.size(), size_t(t->width) * t->height * 4) << name;
  }
}

TEST(TextureLibraryTest, IconsAreShapesOnTransparentGround) {
  for (const char* name : {"icon_home", "icon_pause", "icon_gear", "padlock", "coin"}) {
    auto t = engine::builtin_texture(name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(alpha_at(*t, 0, 0), 0) << name << ": corner is see-through";
    int opaque = 0;
    for (size_t i = 3; i < t->rgba.size(); i += 4) opaque += t->rgba[i] > 200;
    float share = float(opaque) / float(t->width * t->height);
    EXPECT_GT(share, 0.1f) << name;
    EXPECT_LT(share, 0.9f) << name;
  }
}

TEST(TextureLibraryTest, FindsIconsWithoutTheirPrefixAndAcceptsNewPictures) {
  EXPECT_EQ(engine::builtin_texture("home"), engine::builtin_texture("icon_home"));
  EXPECT_EQ(engine::builtin_texture("nothing_like_this"), nullptr);
  auto t = std::make_shared<engine::Texture>();
  t->name = "test_thumbnail";
  t->width = t->height = 1;
  t->rgba = {1, 2, 3, 4};
  engine::TextureLibrary::shared().add(t);
  EXPECT_EQ(engine::builtin_texture("test_thumbnail"), t);
}

TEST(TextureLibraryTest, MaterialPatternsTile) {
  // Across the wrap from the last column to the first the pattern changes no more than between
  // any two neighbouring columns, so it repeats without a seam.
  for (const char* name : {"asphalt", "hazard_stripes", "hatch_red"}) {
    auto t = engine::builtin_texture(name);
    int w = t->width, h = t->height;
    auto diff = [&](int x0, int x1) {
      long sum = 0;
      for (int y = 0; y < h; ++y)
        for (int c = 0; c < 3; ++c)
          sum += std::abs(int(t->rgba[(size_t(y) * w + x0) * 4 + c]) - int(t->rgba[(size_t(y) * w + x1) * 4 + c]));
      return double(sum) / (3.0 * h);
    };
    EXPECT_LT(diff(w - 1, 0), 1.5 * diff(0, 1) + 2.0) << name;
  }
}

struct SummaryCase {
  std::vector<double> samples;
  double median, p99, max;
};

class FrameSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(FrameSummaryTest, GivesMedianAndNinetyNinthPercentile) {
  const auto& c = GetParam();
  auto s = engine::FrameStats::summarize(c.samples);
  EXPECT_EQ(s.frames, int(c.samples.size()));
  EXPECT_DOUBLE_EQ(s.median_ms, c.median);
  EXPECT_DOUBLE_EQ(s.p99_ms, c.p99);
  EXPECT_DOUBLE_EQ(s.max_ms, c.max);
}

std::vector<double> ramp(int n) {
  std::vector<double> v;
  for (int i = n; i >= 1; --i) v.push_back(i);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Samples, FrameSummaryTest,
                         ::testing::Values(SummaryCase{{}, 0, 0, 0}, SummaryCase{{5}, 5, 5, 5},
                                           SummaryCase{{4, 1, 3, 2}, 2.5, 4, 4}, SummaryCase{ramp(200), 100.5, 198, 200}));

TEST(FrameStatsTest, CountsEveryFrameAndRestartsAtEachScene) {
  engine::FrameStats stats;
  stats.start_scene("Splash");
  for (int i = 1; i <= 3; ++i) stats.add(16.0, 100.0, 2);
  stats.start_scene("MainMenu");
  for (int i = 1; i <= 5000; ++i) stats.add(16.0, double(i % 10), i % 7);
  EXPECT_EQ(stats.frames(), 5000);
  EXPECT_EQ(stats.render_times().frames, 5000);
  EXPECT_EQ(stats.frame_times().frames, 4999);  // the scene's first frame has no interval
  EXPECT_DOUBLE_EQ(stats.render_times().max_ms, 9.0);  // nothing of the splash's frames
  EXPECT_EQ(stats.draw_calls(), 5000 % 7);
  ASSERT_EQ(stats.finished_scenes().size(), 1u);
  EXPECT_EQ(stats.finished_scenes()[0].scene, "Splash");
  EXPECT_EQ(stats.finished_scenes()[0].render.frames, 3);
  EXPECT_DOUBLE_EQ(stats.finished_scenes()[0].render.median_ms, 100.0);
  // A scene that drew nothing (loaded and left in one frame) leaves no empty entry.
  stats.start_scene("GamePlay");
  stats.start_scene("MainMenu");
  EXPECT_EQ(stats.finished_scenes().size(), 2u);
  EXPECT_EQ(stats.frames(), 0);
  EXPECT_GT(engine::FrameStats::peak_rss_kb(), 0);
}

TEST(FontSetTest, MissingFontFilesAreLoggedAndTheBuiltInFontStandsIn) {
  engine::LogCapture logs;
  engine::FontSet fonts({"/no/such/Regular.ttf", "/no/such/Bold.ttf"});
  fonts.build(1.0f);
  EXPECT_TRUE(logs.contains("/no/such/Regular.ttf"));
  EXPECT_TRUE(fonts.using_fallback());
  EXPECT_NE(fonts.pick(30.0f, false), nullptr);
  EXPECT_NE(fonts.pick(30.0f, true), nullptr);
}

TEST(FontSetTest, RebuildsOnlyWhenTheScaleChangesNoticeably) {
  engine::FontSet fonts;
  EXPECT_TRUE(fonts.needs_rebuild(1.0f));
  fonts.build(1.0f);
  EXPECT_FALSE(fonts.needs_rebuild(1.05f));
  EXPECT_TRUE(fonts.needs_rebuild(1.5f));
  EXPECT_TRUE(fonts.needs_rebuild(0.5f));
}

}  // namespace
