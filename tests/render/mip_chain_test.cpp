// The mipmap levels made on the CPU (no GL needed).
#include <gtest/gtest.h>

#include <vector>

#include "render/MipChain.h"

namespace {

struct HalfCase {
  const char* what;
  int w, h;
  std::vector<uint8_t> rgba;  // one channel's values, repeated into all four
  int half_w, half_h;
  std::vector<uint8_t> expected;
};

std::vector<uint8_t> grey(const std::vector<uint8_t>& v) {
  std::vector<uint8_t> out;
  for (uint8_t g : v) out.insert(out.end(), {g, g, g, g});
  return out;
}

TEST(MipChainTest, EachLevelAveragesTheBlocksAboveIt) {
  // Means are rounded, not cut: 3 / 4 gives 1. In the 4x2 case the left block is (0 + 0 + 100 +
  // 100) / 4 = 50 and the right one (200 + 200 + 0 + 40) / 4 = 110. Where one side is a single
  // pixel, pairs are averaged: (10 + 30) / 2 = 20.
  const HalfCase cases[] = {
      {"2x2 to one pixel, rounded", 2, 2, {0, 1, 1, 1}, 1, 1, {1}},
      {"4x2 to two pixels", 4, 2, {0, 0, 200, 200, 100, 100, 0, 40}, 2, 1, {50, 110}},
      {"an odd side leaves its last column out", 3, 1, {10, 30, 250}, 1, 1, {20}},
      {"a row keeps its one line", 4, 1, {0, 100, 8, 8}, 2, 1, {50, 8}},
      {"a column keeps its one column", 1, 4, {0, 100, 8, 8}, 1, 2, {50, 8}},
      {"one pixel stays itself", 1, 1, {77}, 1, 1, {77}},
  };
  for (const HalfCase& c : cases) {
    const std::vector<uint8_t> src = grey(c.rgba);
    const std::vector<uint8_t> half = engine::half_size_rgba(src.data(), c.w, c.h);
    EXPECT_EQ(half, grey(c.expected)) << c.what;
    EXPECT_EQ(half.size(), size_t(c.half_w) * c.half_h * 4) << c.what;
  }
}

TEST(MipChainTest, ChannelsAreAveragedApart) {
  // One full pixel in four gives 63.75, stored as 64; two give 127.5, stored as 128. The blue
  // pixel counts in full although its alpha is 0, so colours are not weighted by alpha.
  const std::vector<uint8_t> src = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(engine::half_size_rgba(src.data(), 2, 2), (std::vector<uint8_t>{64, 64, 64, 128}));
}

}  // namespace
