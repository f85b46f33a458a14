#include "content/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/LevelFile.h"
#include "content/LevelGeometry.h"
#include "content/LevelLayout.h"

namespace content {

namespace {

using engine::Vec2;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

float unit(uint64_t bits) { return static_cast<float>(bits >> 40) / static_cast<float>(1ull << 24); }

// The deck of families a level is dealt from: the gentle ones first, the others as the numbers
// rise. Reverse bays and parallel parking always reverse, and a reversing level's deck holds
// them twice, the others (which end either way) once.
std::vector<LevelFamily> families_open(int number, bool reversing) {
  std::vector<LevelFamily> open = {LevelFamily::Slalom, LevelFamily::Turns, LevelFamily::Gates};
  if (number > 60) open.push_back(LevelFamily::Mixed);
  for (int twice = 0; reversing && twice < 2; ++twice) {
    open.push_back(LevelFamily::ReverseBay);
    if (number > 40) open.push_back(LevelFamily::Parallel);
  }
  return open;
}

}  // namespace

const char* family_name(LevelFamily family) {
  switch (family) {
    case LevelFamily::Slalom: return "slalom";
    case LevelFamily::Turns: return "turns";
    case LevelFamily::Parallel: return "parallel parking";
    case LevelFamily::ReverseBay: return "reverse bay";
    case LevelFamily::Gates: return "narrow gates";
    case LevelFamily::Mixed: return "mixed";
  }
  return "turns";
}

LevelCurve level_curve(int number) {
  LevelCurve c;
  const float d = std::clamp(static_cast<float>(number - kHandMadeLevels - 1) /
                                 static_cast<float>(kLevelCount - kHandMadeLevels - 1),
                             0.0f, 1.0f);
  c.difficulty = d;
  c.clearance = lerp(1.6f, 0.8f, d);
  c.bay_clearance = lerp(1.1f, 0.55f, d);
  c.radius = lerp(11.0f, 6.5f, d);
  c.turns = 1 + static_cast<int>(std::lround(4.0f * d));
  c.reverse_share = number <= kHandMadeLevels + 20 ? 0.0f : lerp(0.2f, 0.85f, d);
  c.edge_spacing = lerp(3.2f, 1.8f, d);
  return c;
}

LevelPlan level_plan(int number) {
  // Error diffusion: each level adds its share to what is owed, and a level reverses once
  // the debt passes a threshold that wanders about one half, so reversing levels come at the
  // curve's rate in every run of levels, but not on a fixed beat. The families are dealt
  // from two shuffled decks (one for reversing levels, one for the others), so every run of
  // levels holds each family as often as the next: the figures of a range do not hang on
  // how its draws fell.
  LevelPlan plan;
  float owed = 0.0f;
  std::vector<LevelFamily> decks[2];
  uint64_t shuffles = 0;
  for (int n = kHandMadeLevels + 1; n <= number; ++n) {
    const uint64_t draw = mix(static_cast<uint64_t>(n) * 7919u);
    owed += level_curve(n).reverse_share;
    plan.reversing = owed >= 0.25f + 0.5f * unit(draw);
    if (plan.reversing) owed -= 1.0f;
    auto& deck = decks[plan.reversing ? 1 : 0];
    const bool first = n == kHandMadeLevels + 1;
    // The next card that is not the family before; a deck with none left starts again.
    auto next = std::find_if(deck.rbegin(), deck.rend(), [&](LevelFamily f) { return first || f != plan.family; });
    if (next == deck.rend()) {
      deck = families_open(n, plan.reversing);
      for (size_t i = deck.size(); i > 1; --i)
        std::swap(deck[i - 1], deck[mix(++shuffles ^ static_cast<uint64_t>(n) << 20) % i]);
      next = std::find_if(deck.rbegin(), deck.rend(), [&](LevelFamily f) { return first || f != plan.family; });
    }
    plan.family = *next;
    deck.erase(std::next(next).base());
  }
  return plan;
}

Theme level_theme(int number) {
  if (number <= 100) return Theme::Lot;
  if (number <= 200) return Theme::Street;
  if (number <= 300) return Theme::Harbour;
  if (number <= 400) return Theme::NightLot;
  return Theme::Depot;
}

GeneratedLevel generate_level(int number) {
  GeneratedLevel out;
  out.curve = level_curve(number);
  const LevelPlan plan = level_plan(number);
  out.family = plan.family;
  out.reversing = plan.reversing;
  constexpr int kAttempts = 12;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    LevelCurve curve = out.curve;
    LevelPlan tried = plan;
    // Later attempts loosen the layout a little, and the last falls back to plain turns.
    if (attempt >= 6) curve.clearance += 0.1f * static_cast<float>(attempt - 5);
    if (attempt == kAttempts - 1) tried.family = LevelFamily::Turns;
    const uint64_t seed = mix(static_cast<uint64_t>(number) << 8 | static_cast<uint64_t>(attempt));
    LayoutResult r = lay_out_level(number, tried, curve, level_theme(number), seed);
    out.attempts = attempt + 1;
    if (!r.ok) out.rejected.push_back(r.why);
    if (!r.ok && attempt + 1 < kAttempts) continue;
    out.level = std::move(r.level);
    out.nearest = r.nearest;
    out.reverse_length = r.reverse_length;
    out.path_length = r.path_length;
    out.quarter_turns = r.quarter_turns;
    out.ok = r.ok;
    if (r.ok) out.family = tried.family;
    break;
  }
  return out;
}

}  // namespace content
