// The built-in pictures and the frame statistics (no GL needed).
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/Log.h"
#include "engine/graphics/PictureNames.h"
#include "render/BuiltinArt.h"
#include "render/FontSet.h"
#include "render/FrameStats.h"
#include "render/TextureLibrary.h"

namespace {

// Checks the built-in pictures, the frame time statistics and the font atlas by reading their
// results in memory. Pictures come either as library textures that carry a painter or as pixels
// painted at once, and the two ways must agree. The statistics are fed made-up times scene by
// scene, and the font atlas is built first and then searched for its icons. Pixels are stored row
// by row, four bytes each with alpha last, and the index sums here and below rely on that.
uint8_t alpha_at(const engine::Texture& t, int x, int y) { return t.rgba[(size_t(y) * t.width + x) * 4 + 3]; }

TEST(TextureLibraryTest, BuiltInPicturesPaintTheirPixelsWhenWanted) {
  // Content files are checked against this list of names.
  ASSERT_EQ(engine::builtin_picture_names().size(), 30u);
  for (std::string_view name : engine::builtin_picture_names()) {
    auto t = engine::builtin_texture(name);
    ASSERT_NE(t, nullptr) << name;
    ASSERT_TRUE(t->paint) << name;
    // The painter writes into the texture it is given, so the pixels land in this local one and
    // not in the library's shared entry.
    engine::Texture painted;
    t->paint(painted);
    EXPECT_GT(painted.width, 0);
    EXPECT_EQ(painted.rgba.size(), size_t(painted.width) * painted.height * 4) << name;
    EXPECT_EQ(engine::paint_builtin_art(name)->rgba, painted.rgba) << name << ": the same picture either way";
  }
}

TEST(TextureLibraryTest, IconsAreShapesOnTransparentGroundAtEverySide) {
  // The font atlas paints them at its own size (80 pixels at 720 lines, up to 256).
  for (int side : {24, 80, 256})
    for (const char* name : {"icon_home", "icon_pause", "icon_gear", "padlock", "coin"}) {
      auto t = engine::paint_builtin_art(name, side);
      ASSERT_NE(t, nullptr);
      ASSERT_EQ(t->width, side) << name;
      ASSERT_EQ(t->height, side) << name;
      EXPECT_EQ(alpha_at(*t, 0, 0), 0) << name << ": corner is see-through";
      int opaque = 0;
      // Starts at byte 3 and steps by 4 to visit the alpha values alone. At side 24 there are 576
      // pixels, so between 58 and 518 must be nearly opaque; an empty picture or a filled square
      // fails.
      for (size_t i = 3; i < t->rgba.size(); i += 4) opaque += t->rgba[i] > 200;
      float share = float(opaque) / float(t->width * t->height);
      EXPECT_GT(share, 0.1f) << name << " at " << side;
      EXPECT_LT(share, 0.9f) << name << " at " << side;
    }
  EXPECT_EQ(engine::paint_builtin_art("nothing_like_this"), nullptr);
}

TEST(TextureLibraryTest, FindsIconsWithoutTheirPrefixAndAcceptsNewPictures) {
  EXPECT_EQ(engine::builtin_texture("home"), engine::builtin_texture("icon_home"));
  EXPECT_EQ(engine::builtin_texture("nothing_like_this"), nullptr);
  auto t = std::make_shared<engine::Texture>();
  t->name = "test_thumbnail";
  t->width = t->height = 1;
  t->rgba = {1, 2, 3, 4};
  // The test doesn't take the entry out again, so its name must not be one that other tests expect
  // to be missing or built in.
  engine::TextureLibrary::shared().add(t);
  EXPECT_EQ(engine::builtin_texture("test_thumbnail"), t);
}

TEST(TextureLibraryTest, MaterialPatternsTile) {
  // Across the wrap from the last column to the first the pattern changes no more than between
  // any two neighbouring columns, so it repeats without a seam.
  for (const char* name : {"asphalt", "hazard_stripes", "hatch_red"}) {
    auto t = engine::paint_builtin_art(name);
    int w = t->width, h = t->height;
    // Mean difference per colour channel between two columns, on the scale of 0 to 255. If columns
    // 0 and 1 differ by 4, the wrap may differ by less than 1.5 * 4 + 2 = 8; the added 2 leaves
    // some room where those columns are equal.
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

// The expected values follow the nearest rank: of 200 samples the 99th percentile is the 198th,
// and of four it is the largest. An even count takes the mean of the middle two, (2 + 3) / 2 =
// 2.5, and no samples give zeros.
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

// Counts down from n to 1, so the summary comes out right only if it doesn't take the samples to
// be in order.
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
  // Render times run from 0 to 9, far below the splash's 100, so a leftover sample would show in
  // the maximum. The draw call count is that of the latest frame: 5000 % 7 = 2.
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
  // The two entries are the splash and the first main menu. The second main menu has just begun,
  // so its own count is zero.
  EXPECT_EQ(stats.finished_scenes().size(), 2u);
  EXPECT_EQ(stats.frames(), 0);
  EXPECT_GT(engine::FrameStats::peak_rss_kb(), 0);
}

TEST(FontSetTest, MissingFontFilesAreLoggedAndTheBuiltInFontStandsIn) {
  // Has to exist before the fonts are set up, or the message about the missing file would go by
  // unseen.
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
  // Asking doesn't rebuild, so all three questions are measured against the scale of 1 built
  // above: 5 percent off is tolerated, half as much again or half the size is not.
  EXPECT_FALSE(fonts.needs_rebuild(1.05f));
  EXPECT_TRUE(fonts.needs_rebuild(1.5f));
  EXPECT_TRUE(fonts.needs_rebuild(0.5f));
}

TEST(FontSetTest, PacksWhiteIconsAsCoverageAndTheCoinInItsColoursBeside) {
  engine::FontSet fonts;
  fonts.build(1.0f);
  ImFontAtlas& atlas = fonts.atlas();
  ASSERT_NE(atlas.TexPixelsAlpha8, nullptr);
  EXPECT_EQ(atlas.TexPixelsRGBA32, nullptr) << "no four-channel copy";
  // Kept for the whole loop, because taking the pictures empties the font set's own copy and the
  // coin is looked up in this one.
  const engine::ColourPictures colour = fonts.take_colour_pictures();
  for (const char* name : {"home", "icon_play", "padlock", "coin"}) {
    float uv[4];
    ASSERT_TRUE(fonts.picture_uv(name, uv)) << name;
    const bool coloured = std::string(name) == "coin";
    EXPECT_EQ(uv[0] >= engine::kColourPictureU, coloured) << name;
    // A picture's uv holds left, top, right and bottom, so the means give its centre. Coloured
    // pictures have kColourPictureU added to u as a mark, which must come off before u can address
    // their own texture.
    const float u = (uv[0] + uv[2]) * 0.5f - (coloured ? engine::kColourPictureU : 0.0f), v = (uv[1] + uv[3]) * 0.5f;
    if (coloured) {
      // The coin's centre: opaque gold, not white.
      const size_t at = (size_t(v * colour.height) * colour.width + size_t(u * colour.width)) * 4;
      ASSERT_LT(at + 3, colour.rgba.size());
      EXPECT_EQ(colour.rgba[at + 3], 255);
      EXPECT_LT(colour.rgba[at + 2], 200) << "blue is low in gold";
    } else {
      EXPECT_LE(uv[2], 1.0f);
      // Each of these icons covers its centre or a pixel close to it.
      int covered = 0;
      // The atlas has one byte per pixel, so the index isn't multiplied by 4 as it is for the
      // coin. Seven pixels in a row are tried, from three left of the centre to three right.
      for (int dx = -3; dx <= 3; ++dx)
        covered += atlas.TexPixelsAlpha8[size_t(v * atlas.TexHeight) * atlas.TexWidth + size_t(u * atlas.TexWidth) + dx] > 200;
      EXPECT_GT(covered, 0) << name;
    }
  }
  EXPECT_TRUE(fonts.take_colour_pictures().rgba.empty()) << "handed over once";
}

}  // namespace
