#include "render/FontSet.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Log.h"
#include "engine/text/MessageFile.h"
#include "engine/text/Messages.h"
#include "engine/graphics/PictureNames.h"
#include "engine/host/Threads.h"
#include "render/BuiltinArt.h"

namespace engine {
namespace {

// Canvas sizes rasterised; the largest get fewer glyphs to keep the atlas small.
constexpr float kSmallSizes[] = {18.0f, 28.0f};
constexpr float kLargeSizes[] = {44.0f, 68.0f};
// Upper limit for a raster, which keeps the atlas from growing with the window: at scale 2, the 68
// unit size would need 136 pixels and gets 110.
constexpr float kMaxPixels = 110.0f;

// Latin-1 and Latin Extended-A, general punctuation (dashes, quotes, ellipsis), currency signs,
// the minus, arrows, check marks, stars and circles (coins), and the draughts coin sign.
const ImWchar kFullRanges[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x20A0, 0x20BF, 0x2122, 0x2122, 0x2190, 0x2199,
                               0x2212, 0x2212, 0x221E, 0x221E, 0x25CB, 0x25CF, 0x2605, 0x2606, 0x26C0, 0x26C1,
                               0x2713, 0x2718, 0};
const ImWchar kLargeRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2026, 0x2026, 0x20AC, 0x20AC,
                                0x2605, 0x2605, 0x2713, 0x2714, 0};
// What a character no font holds draws as.
constexpr ImWchar kReplacement = 0xFFFD;
// The code the replacement's glyph is filed under once built. ImGui indexes a font's glyphs in a
// table as long as its highest code: under U+FFFD that is 64K entries a font (3 MB for all
// sizes); under a control character text never holds, the table ends at the highest character in
// use. A character past the table's end, or with no glyph in it, draws as the font's fallback.
constexpr ImWchar kReplacementStandIn = 0x0001;

// Moves the replacement's glyph to its stand-in and makes it the font's fallback.
void file_replacement_low(ImFont& font) {
  for (ImFontGlyph& g : font.Glyphs)
    if (g.Codepoint == kReplacement) {
      g.Codepoint = kReplacementStandIn;
      font.FallbackChar = kReplacementStandIn;
      font.BuildLookupTable();
      return;
    }
}

// True when `font` draws `c` as itself (the replacement character counts: it draws as its own glyph).
bool holds(const ImFont& font, char32_t c) {
  return c == kReplacement || (c <= 0xFFFF && font.FindGlyphNoFallback(static_cast<ImWchar>(c)));
}

bool covered(const ImWchar* ranges, char32_t c) {
  for (; ranges[0]; ranges += 2)
    if (c >= ranges[0] && c <= ranges[1]) return true;
  return false;
}

// `base` and the current language's characters: at small sizes each one's aligned block of 128
// (dates and countdowns use letters of the same script the messages may not), at large sizes
// the characters alone; and the replacement character.
std::vector<ImWchar> ranges_for(const ImWchar* base, const std::vector<char32_t>& characters, bool blocks) {
  std::vector<ImWchar> out;
  for (const ImWchar* r = base; r[0]; r += 2) out.insert(out.end(), {r[0], r[1]});
  char32_t last_block = 0;
  for (char32_t c : characters) {
    if (c > 0xFFFF || c < 0x20 || covered(base, c)) continue;  // ImGui's glyph ranges are 16-bit
    if (!blocks) {
      out.insert(out.end(), {static_cast<ImWchar>(c), static_cast<ImWchar>(c)});
    } else if ((c | 0x7F) != last_block) {
      last_block = c | 0x7F;
      out.insert(out.end(), {static_cast<ImWchar>(c & ~char32_t{0x7F}), static_cast<ImWchar>(last_block)});
    }
  }
  out.insert(out.end(), {kReplacement, kReplacement, 0});
  return out;
}

// Pictures are packed at this many pixels per canvas unit of their largest common drawn size, with a
// clear margin so that filtering never reaches a neighbour.
constexpr float kPictureUnits = 80.0f;
constexpr int kPictureMargin = 2;

bool is_interface_picture(std::string_view name) {
  return name.rfind("icon_", 0) == 0 || name == "coin" || name == "padlock";
}

bool is_white(std::string_view name) {
  for (const BuiltinArt& art : builtin_art())
    if (art.name == name) return art.colouring == BuiltinArt::Colouring::white;
  return false;
}

std::vector<unsigned char> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<unsigned char> data(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) return {};
  return data;
}

}  // namespace

FontSet::FontSet(FontPaths paths) : paths_(std::move(paths)), atlas_(std::make_unique<ImFontAtlas>()) {
  regular_data_ = read_file(paths_.regular);
  bold_data_ = read_file(paths_.bold);
  if (regular_data_.empty()) log("font not found: " + paths_.regular + "; using ImGui's built-in font");
  if (bold_data_.empty()) log("font not found: " + paths_.bold + "; bold text uses the regular font");
  // Only the regular font decides this; a missing bold file leaves it false.
  fallback_ = regular_data_.empty();
}

FontSet::~FontSet() { finish_build(); }

void FontSet::finish_build() const {
  if (building_.valid()) building_.get();
}

bool FontSet::needs_rebuild(float scale) const {
  finish_build();
  if (scale_ <= 0.0f || language_generation_ != Messages::generation()) return true;
  float ratio = scale / scale_;
  return ratio > 1.12f || ratio < 0.89f;
}

void FontSet::build(float scale) {
  finish_build();
  build_for(scale, current_language());
}

FontSet::Language FontSet::current_language() {
  return {Messages::generation(), Messages::language(), Messages::characters()};
}

void FontSet::start_build(float scale) {
  finish_build();
  if (!threads_available()) return build(scale);
  // The language is read here: the worker touches nothing but this font set.
  try {
    building_ = std::async(std::launch::async,
                           [this, scale, language = current_language()] { build_for(scale, language); });
  } catch (const std::system_error&) {  // no thread to spare
    build(scale);
  }
}

void FontSet::build_for(float scale, const Language& language) {
  const std::vector<char32_t>& characters = language.characters;
  scale = std::clamp(scale, 0.1f, 8.0f);
  scale_ = scale;
  if (regular_data_.empty() && !fallback_) {
    regular_data_ = read_file(paths_.regular);
    bold_data_ = read_file(paths_.bold);
    if (regular_data_.empty()) log("font not found: " + paths_.regular + "; using ImGui's built-in font");
    fallback_ = regular_data_.empty();
  }
  language_generation_ = language.generation;
  full_ranges_ = ranges_for(kFullRanges, characters, true);
  large_ranges_ = ranges_for(kLargeRanges, characters, false);
  atlas_->Clear();
  fonts_.clear();
  atlas_->TexGlyphPadding = 1;
  atlas_->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;  // rows past the last glyph would be memory for nothing
  atlas_->Flags |= ImFontAtlasFlags_NoMouseCursors;      // the game draws no ImGui cursor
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
  for (float c : kSmallSizes) add_size(c, full_ranges_.data());
  for (float c : kLargeSizes) add_size(c, large_ranges_.data());
  pack_pictures();
  if (!atlas_->Build()) {
    if (!logged_) log("font atlas could not be built; using ImGui's built-in font");
    logged_ = true;
    atlas_->Clear();
    fonts_.clear();
    ImFontConfig cfg;
    cfg.SizePixels = std::round(18.0f * scale);
    ImFont* f = atlas_->AddFontDefault(&cfg);
    fonts_.push_back({cfg.SizePixels, f, f});
    pack_pictures();
    atlas_->Build();
  }
  for (ImFont* font : atlas_->Fonts) file_replacement_low(*font);
  paint_pictures();
  // ImGui keeps a copy of the font file for every size it rasterised (about 0.7 MB each) and the
  // packing input; the glyphs and the pictures' places are all drawing needs.
  atlas_->ClearInputData();
  // Read again at the next build (a new window scale or language), so no copy waits here meanwhile.
  std::vector<unsigned char>().swap(regular_data_);
  std::vector<unsigned char>().swap(bold_data_);
  changed_ = true;
  for (const auto& f : fonts_) {
    if (!f.regular) continue;
    for (char32_t c : characters) {
      if (c < 0x20 || std::find(missing_logged_.begin(), missing_logged_.end(), c) != missing_logged_.end()) continue;
      if (holds(*f.regular, c)) continue;
      missing_logged_.push_back(c);
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      log(std::string("the font has no glyph for ") + code + " (language " + language.name +
          "); it draws as U+FFFD");
    }
    break;  // the smallest size holds every glyph the others may
  }
}

void FontSet::note_missing(std::string_view utf8) {
  finish_build();
  if (fonts_.empty() || !fonts_.front().regular) return;
  std::vector<char32_t> cps;
  decode_utf8(utf8, cps);
  for (char32_t c : cps) {
    if (c < 0x20 || holds(*fonts_.front().regular, c)) continue;
    if (std::find(missing_logged_.begin(), missing_logged_.end(), c) != missing_logged_.end()) continue;
    missing_logged_.push_back(c);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    log(std::string("the font has no glyph for ") + code + " in \"" + std::string(utf8) + "\"; it draws as U+FFFD");
  }
}

void FontSet::pack_pictures() {
  packed_.clear();
  const int size = std::clamp(static_cast<int>(std::lround(kPictureUnits * scale_)), 8, 256);
  const int side = size + 2 * kPictureMargin;
  std::vector<std::string> names;
  int columns = 0;
  for (std::string_view name : builtin_picture_names()) {
    if (!is_interface_picture(name)) continue;
    Packed p{std::string(name)};
    p.size = size;
    if (is_white(name))
      p.rect = atlas_->AddCustomRectRegular(side, side);
    else
      p.column = columns++;
    packed_.push_back(p);
    names.push_back(p.name);
  }
  colour_ = {};
  colour_.width = columns * side;
  colour_.height = columns > 0 ? side : 0;
  // Painted while the atlas rasterises its glyphs.
  painting_ = std::async(threads_available() ? std::launch::async : std::launch::deferred,
                         [names = std::move(names), size] { return paint_builtin_art(names, size); });
}

void FontSet::paint_pictures() {
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas_->GetTexDataAsAlpha8(&pixels, &w, &h);
  std::vector<std::shared_ptr<Texture>> painted;
  if (painting_.valid()) painted = painting_.get();
  if (!pixels) return;
  const int side = packed_.empty() ? 0 : packed_.front().size + 2 * kPictureMargin;
  // The strip's margins are clear white, as the atlas' are.
  colour_.rgba.assign(static_cast<size_t>(colour_.width) * colour_.height * 4, 0);
  for (size_t i = 3; i < colour_.rgba.size(); i += 4) colour_.rgba[i - 3] = colour_.rgba[i - 2] = colour_.rgba[i - 1] = 255;
  const float iw = 1.0f / static_cast<float>(std::max(w, 1)), ih = 1.0f / static_cast<float>(std::max(h, 1));
  for (size_t i = 0; i < packed_.size(); ++i) {
    Packed& p = packed_[i];
    const Texture* t = i < painted.size() ? painted[i].get() : nullptr;
    const bool fits = t && t->width == p.size && t->height == p.size && t->rgba.size() >= size_t(p.size) * p.size * 4;
    if (p.rect >= 0) {
      const ImFontAtlasCustomRect* r = atlas_->GetCustomRectByIndex(p.rect);
      p.placed = r->IsPacked();
      if (!p.placed) continue;
      const int x0 = r->X + kPictureMargin, y0 = r->Y + kPictureMargin;
      p.uv[0] = static_cast<float>(x0) * iw;
      p.uv[1] = static_cast<float>(y0) * ih;
      p.uv[2] = static_cast<float>(x0 + p.size) * iw;
      p.uv[3] = static_cast<float>(y0 + p.size) * ih;
      if (!fits) continue;
      for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x)
          pixels[static_cast<size_t>(y0 + y) * w + x0 + x] = t->rgba[(static_cast<size_t>(y) * p.size + x) * 4 + 3];
    } else {
      p.placed = true;
      const int x0 = p.column * side + kPictureMargin;
      const float cw = 1.0f / static_cast<float>(std::max(colour_.width, 1));
      const float ch = 1.0f / static_cast<float>(std::max(colour_.height, 1));
      p.uv[0] = kColourPictureU + static_cast<float>(x0) * cw;
      p.uv[1] = static_cast<float>(kPictureMargin) * ch;
      p.uv[2] = kColourPictureU + static_cast<float>(x0 + p.size) * cw;
      p.uv[3] = static_cast<float>(kPictureMargin + p.size) * ch;
      if (!fits) continue;
      for (int y = 0; y < p.size; ++y)
        std::copy_n(&t->rgba[static_cast<size_t>(y) * p.size * 4], static_cast<size_t>(p.size) * 4,
                    &colour_.rgba[(static_cast<size_t>(kPictureMargin + y) * colour_.width + x0) * 4]);
    }
  }
}

bool FontSet::picture_uv(const std::string& name, float uv[4]) const {
  finish_build();
  for (const auto& p : packed_) {
    if (p.name != name && p.name != "icon_" + name) continue;
    if (!p.placed) return false;
    std::copy(std::begin(p.uv), std::end(p.uv), uv);
    return true;
  }
  return false;
}

ImFont* FontSet::pick(float pixel_size, bool bold) const {
  finish_build();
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
  finish_build();
  bool c = changed_;
  changed_ = false;
  return c;
}

}  // namespace engine
