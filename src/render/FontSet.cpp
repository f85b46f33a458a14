#include "render/FontSet.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace engine {
namespace {

// Canvas sizes rasterised; the largest get fewer glyphs to keep the atlas small.
constexpr float kSmallSizes[] = {18.0f, 28.0f};
constexpr float kLargeSizes[] = {44.0f, 68.0f};
constexpr float kMaxPixels = 110.0f;

// Latin-1 and Latin Extended-A, general punctuation (dashes, quotes, ellipsis), currency signs,
// the minus, arrows, check marks, stars and circles (coins), and the draughts coin sign.
const ImWchar kFullRanges[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x20A0, 0x20BF, 0x2122, 0x2122, 0x2190, 0x2199,
                               0x2212, 0x2212, 0x221E, 0x221E, 0x25CB, 0x25CF, 0x2605, 0x2606, 0x26C0, 0x26C1,
                               0x2713, 0x2718, 0};
const ImWchar kLargeRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2026, 0x2026, 0x20AC, 0x20AC,
                                0x2605, 0x2605, 0x2713, 0x2714, 0};

std::vector<unsigned char> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

FontSet::FontSet(FontPaths paths) : paths_(std::move(paths)), atlas_(std::make_unique<ImFontAtlas>()) {
  regular_data_ = read_file(paths_.regular);
  bold_data_ = read_file(paths_.bold);
  if (regular_data_.empty()) log("font not found: " + paths_.regular + "; using ImGui's built-in font");
  if (bold_data_.empty()) log("font not found: " + paths_.bold + "; bold text uses the regular font");
  fallback_ = regular_data_.empty();
}

FontSet::~FontSet() = default;

bool FontSet::needs_rebuild(float scale) const {
  if (scale_ <= 0.0f) return true;
  float ratio = scale / scale_;
  return ratio > 1.12f || ratio < 0.89f;
}

void FontSet::build(float scale) {
  scale = std::clamp(scale, 0.1f, 8.0f);
  scale_ = scale;
  atlas_->Clear();
  fonts_.clear();
  atlas_->TexGlyphPadding = 1;
  auto add = [&](std::vector<unsigned char>& data, float px, const ImWchar* ranges) -> ImFont* {
    if (data.empty()) return nullptr;
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    cfg.OversampleH = px < 30.0f ? 2 : 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = false;
    return atlas_->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), px, &cfg, ranges);
  };
  std::vector<float> done;
  auto add_size = [&](float canvas, const ImWchar* ranges) {
    float px = std::min(std::round(canvas * scale), kMaxPixels);
    px = std::max(px, 6.0f);
    if (std::find(done.begin(), done.end(), px) != done.end()) return;
    done.push_back(px);
    Sized s{px, nullptr, nullptr};
    if (fallback_) {
      ImFontConfig cfg;
      cfg.SizePixels = px;
      s.regular = atlas_->AddFontDefault(&cfg);
    } else {
      s.regular = add(regular_data_, px, ranges);
    }
    s.bold = bold_data_.empty() ? s.regular : add(bold_data_, px, ranges);
    fonts_.push_back(s);
  };
  for (float c : kSmallSizes) add_size(c, kFullRanges);
  for (float c : kLargeSizes) add_size(c, kLargeRanges);
  if (!atlas_->Build()) {
    if (!logged_) log("font atlas could not be built; using ImGui's built-in font");
    logged_ = true;
    atlas_->Clear();
    fonts_.clear();
    ImFontConfig cfg;
    cfg.SizePixels = std::round(18.0f * scale);
    ImFont* f = atlas_->AddFontDefault(&cfg);
    fonts_.push_back({cfg.SizePixels, f, f});
    atlas_->Build();
  }
  changed_ = true;
}

ImFont* FontSet::pick(float pixel_size, bool bold) const {
  const Sized* best = nullptr;
  for (const auto& s : fonts_) {
    // The smallest raster at least nine tenths of the wanted size; else the largest.
    if (s.pixels >= pixel_size * 0.9f && (!best || s.pixels < best->pixels)) best = &s;
  }
  if (!best)
    for (const auto& s : fonts_)
      if (!best || s.pixels > best->pixels) best = &s;
  if (!best) return nullptr;
  return bold ? best->bold : best->regular;
}

bool FontSet::take_changed() {
  bool c = changed_;
  changed_ = false;
  return c;
}

}  // namespace engine
