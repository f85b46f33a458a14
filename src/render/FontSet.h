// The UI fonts: DejaVu Sans and DejaVu Sans Bold rasterised at a few sizes for the
// current window scale, so text stays crisp. A missing font file is logged with its
// path and ImGui's built-in font stands in. The atlas holds one channel, the coverage.
// The built-in interface pictures (icons, the coin, the padlock) are painted at a size
// suited to the scale and packed with the glyphs: the white ones into the atlas as
// their coverage, those in their own colours into a small RGBA strip of its own (the
// interface draws them from that texture; their places are marked by u >= kColourPictureU).
// The glyphs are
// Latin-1 and Latin Extended-A, punctuation and signs, and the blocks of every character
// the current language's translations use (Cyrillic for Russian); a character the font
// lacks draws as U+FFFD, with one log line.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/Texture.h"

struct ImFont;
struct ImFontAtlas;

namespace engine {

// Where the colour strip's pictures lie in the atlas' texture coordinates: u from here on,
// shifted by this much.
inline constexpr float kColourPictureU = 2.0f;

// The pictures in their own colours, beside the atlas: RGBA rows from the top.
struct ColourPictures {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

struct FontPaths {
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class FontSet {
 public:
  explicit FontSet(FontPaths paths = {});
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Rasterises the fonts for `scale` pixels per canvas unit (drawable height / 720), with the
  // glyphs of the current language (engine::Messages).
  void build(float scale);
  // The same build on a worker thread where there are threads, so the caller's other work (a
  // level's loading and its first 3D frame) goes on meanwhile; every other call waits for it.
  void start_build(float scale);
  // Waits for a build under way.
  void finish_build() const;
  // True when `scale` differs enough from the built one that text would look soft, or the
  // language changed since the build.
  bool needs_rebuild(float scale) const;
  // Logs, once per character, each character of `utf8` that no built font holds.
  void note_missing(std::string_view utf8);
  float scale() const {
    finish_build();
    return scale_;
  }
  // The rasterised font that suits text of `pixel_size` pixels.
  ImFont* pick(float pixel_size, bool bold) const;
  ImFontAtlas& atlas() {
    finish_build();
    return *atlas_;
  }
  // The atlas' address without waiting for a build under way (to hand to ImGui's context).
  ImFontAtlas* atlas_address() { return atlas_.get(); }
  // True when a font file was missing and the built-in font is used instead.
  bool using_fallback() const {
    finish_build();
    return fallback_;
  }
  // The atlas changed since the last call (re-upload its texture).
  bool take_changed();
  // The colour pictures of the last build, handed over once (for their upload).
  ColourPictures take_colour_pictures() {
    finish_build();
    return std::exchange(colour_, {});
  }
  // Where the picture `name` ("icon_home", "home", "coin") lies in the atlas; false when it is not packed.
  bool picture_uv(const std::string& name, float uv[4]) const;

 private:
  struct Sized {
    float pixels;
    ImFont* regular;
    ImFont* bold;
  };
  // What a build needs of the current language, read on the caller's thread.
  struct Language {
    unsigned generation = 0;
    std::string name;
    std::vector<char32_t> characters;
  };
  static Language current_language();
  void build_for(float scale, const Language& language);
  void pack_pictures();
  void paint_pictures();
  struct Packed {
    std::string name;
    int rect = -1;    // the atlas' custom rectangle (until the atlas drops its build input)
    int column = -1;  // else its place in the colour strip
    int size = 0;     // pixels, without the margin
    bool placed = false;
    float uv[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // where it lies once built
  };
  std::vector<Packed> packed_;
  std::future<std::vector<std::shared_ptr<Texture>>> painting_;  // the packed pictures, in packed_'s order
  ColourPictures colour_;
  FontPaths paths_;
  std::unique_ptr<ImFontAtlas> atlas_;
  std::vector<unsigned char> regular_data_, bold_data_;  // the font files, between reading and a build
  std::vector<Sized> fonts_;
  float scale_ = 0.0f;
  bool fallback_ = false;
  bool changed_ = false;
  bool logged_ = false;
  unsigned language_generation_ = 0;
  std::vector<unsigned short> full_ranges_, large_ranges_;  // ImWchar pairs, 0-ended
  std::vector<char32_t> missing_logged_;
  mutable std::future<void> building_;
};

}  // namespace engine
