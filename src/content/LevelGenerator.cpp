#include "content/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// The families a level number may draw from: the gentle ones first, the others as the numbers rise.
int families_open(int number) {
  if (number <= 30) return 3;  // slalom, turns, gates
  if (number <= 40) return 4;  // + reverse bays
  if (number <= 60) return 5;  // + parallel parking
  return 6;                    // + mixed
}

constexpr LevelFamily kFamilyOrder[] = {LevelFamily::Slalom,     LevelFamily::Turns,    LevelFamily::Gates,
                                        LevelFamily::ReverseBay, LevelFamily::Parallel, LevelFamily::Mixed};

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
  c.reverse_share = number <= 30 ? 0.0f : lerp(0.15f, 0.7f, d);
  c.edge_spacing = lerp(3.2f, 1.8f, d);
  return c;
}

LevelFamily level_family(int number) {
  // A draw per number that never repeats the family of the number before.
  int previous = -1, pick = 1;
  for (int n = kHandMadeLevels + 1; n <= number; ++n) {
    const int open = families_open(n);
    pick = static_cast<int>(mix(static_cast<uint64_t>(n) * 7919u) % static_cast<uint64_t>(open));
    if (pick == previous) pick = (pick + 1) % open;
    previous = pick;
  }
  return kFamilyOrder[pick];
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
  out.family = level_family(number);
  constexpr int kAttempts = 12;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    LevelCurve curve = out.curve;
    LevelFamily family = out.family;
    // Later attempts loosen the layout a little, and the last falls back to plain turns.
    if (attempt >= 6) curve.clearance += 0.1f * static_cast<float>(attempt - 5);
    if (attempt == kAttempts - 1) family = LevelFamily::Turns;
    const uint64_t seed = mix(static_cast<uint64_t>(number) << 8 | static_cast<uint64_t>(attempt));
    LayoutResult r = lay_out_level(number, family, curve, level_theme(number), seed);
    out.attempts = attempt + 1;
    if (!r.ok) out.rejected.push_back(r.why);
    if (!r.ok && attempt + 1 < kAttempts) continue;
    out.level = std::move(r.level);
    out.nearest = r.nearest;
    out.reverse_length = r.reverse_length;
    out.path_length = r.path_length;
    out.quarter_turns = r.quarter_turns;
    out.ok = r.ok;
    if (r.ok) out.family = family;
    break;
  }
  return out;
}

}  // namespace content
