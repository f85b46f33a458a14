// Draws every active canvas over the 3D view, in ascending sort order, each object
// depth first in hierarchy order (later siblings on top): images (rounded, tinted,
// pictures, horizontal and radial fills), rich texts, sliders, buttons' pressed and
// greyed looks, animation scales and UiClip clipping. Canvas units become pixels by
// drawable height / 720.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/UiRect.h"
#include "render/FontSet.h"
#include "render/ImGuiGl.h"
#include "render/RichText.h"
#include "render/TextLayout.h"

struct ImDrawList;
struct ImGuiContext;

namespace engine {

class Engine;
class Image;
class SceneObject;
class Slider;
class Text;
class TextureCache;
class UiOutline;
struct Texture;

class UiRenderer {
 public:
  UiRenderer(TextureCache& textures, FontPaths fonts = {});
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Creates the ImGui context, the shader and the fonts for `scale` (needs the context current).
  bool init(float scale, std::string& error);
  // Draws the canvases of `engine` over the bound framebuffer of width x height pixels.
  void render(const Engine& engine, int width, int height);
  // What the last render laid over the whole screen: an opaque rectangle hides the 3D view
  // entirely; a translucent one (a dimmed backdrop under a panel) leaves it only glimpsed.
  struct ScreenCover {
    bool opaque = false;
    float dim = 0.0f;  // the highest alpha of a full-screen translucent rectangle
  };
  ScreenCover screen_cover() const { return cover_; }
  // Full-screen translucent rectangles drawn straight over another and merged into it, last render.
  int merged_rects() const { return merged_rects_; }
  // Draw calls issued by the last render.
  int draw_calls() const { return gl_.draw_calls(); }
  // Forgets cached pictures (after a scene change, or when pictures were added).
  void forget_pictures() { pictures_.clear(); }
  FontSet& fonts() { return fonts_; }

 private:
  // Canvas units to pixels: p * k + t.
  struct Xf {
    float k = 1.0f;
    Vec2 t{0.0f};
    Vec2 operator()(Vec2 p) const { return p * k + t; }
    // The same mapping with a scale of `s` around canvas point `c` applied first.
    Xf scaled(Vec2 c, float s) const { return Xf{k * s, t + c * k * (1.0f - s)}; }
  };
  // Colour changes inherited by an object's children (pressed and greyed buttons).
  struct Paint {
    Vec3 mul{1.0f};
    float alpha = 1.0f;
    float grey = 0.0f;
    Vec4 operator()(Vec4 c) const;
  };
  void draw_object(const SceneObject& o, const Rect& parent, Xf xf, Paint paint);
  void draw_image(const Image& image, const Rect& r, const Xf& xf, const Paint& paint,
                  const Vec4* color_instead = nullptr);
  void draw_text(const Text& text, const Rect& r, const Xf& xf, const Paint& paint);
  void draw_slider(const Slider& slider, const Rect& r, const Xf& xf, const Paint& paint);
  void draw_outline(const UiOutline& outline, const Xf& xf, const Paint& paint);
  // A picture's texture and its corner coordinates in it: the font atlas for the packed
  // interface pictures, a texture of its own for any other.
  struct Picture {
    void* texture = nullptr;
    Vec2 uv0{0.0f}, uv1{1.0f};
  };
  void pie(Vec2 a, Vec2 b, float amount, unsigned color, const Picture& picture, bool round);
  Picture picture(const std::string& name);

  TextureCache& textures_;
  FontSet fonts_;
  ImGuiGl gl_;
  ImGuiContext* context_ = nullptr;
  ImDrawList* list_ = nullptr;  // the list being filled during render
  Vec2 canvas_size_{1280.0f, 720.0f};
  std::vector<const SceneObject*> canvases_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> pictures_;
  // Parsed rich text per widget, kept while its text and style stay the same.
  struct ParsedText {
    std::string source;
    float size = 0.0f;
    Vec4 color{0.0f};
    bool bold = false;
    std::vector<TextRun> runs;
    long frame = 0;
    Vec2 box{-1.0f};      // the pixel rectangle the fit below was found for
    TextLayout::Fit fit;  // how the text fits the box
  };
  std::unordered_map<const Text*, ParsedText> parsed_;
  TextLayout layout_;
  long frame_ = 0;
  ScreenCover cover_;
  Vec2 screen_{0.0f};
  // The last full-screen plain rectangle: where its vertices end in the draw list, and its colour.
  int last_full_end_ = -1;
  Vec4 last_full_color_{0.0f};
  Vec4 last_full_clip_{0.0f};
  int merged_rects_ = 0;
};

}  // namespace engine
