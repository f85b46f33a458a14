/*
 * Turns the scene's canvases into one ImGui draw list per frame and hands it to the GL backend.
 * render collects and sorts the canvases, then draw_object walks each tree, passing position,
 * scale and colour changes down by value while the draw_ methods append shapes. init has to
 * succeed first, since render draws nothing without a context. Pictures are cached by name and
 * parsed texts by widget address, so an unchanged interface is not looked up or parsed again each
 * frame.
 */
#include "render/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiOutline.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiClip.h"
#include "render/TextureCache.h"
#include "render/TextureLibrary.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

ImU32 to_u32(Vec4 c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f),
                                               std::clamp(c.z, 0.0f, 1.0f), std::clamp(c.w, 0.0f, 1.0f)));
}

ImVec2 iv(Vec2 v) { return ImVec2(v.x, v.y); }

// An inactive object hides its whole subtree, but a disabled canvas does not stop the search below
// it. Nested canvases are listed separately, after their parent.
void find_canvases(const SceneObject& o, std::vector<const SceneObject*>& out) {
  if (!o.active_in_hierarchy()) return;
  if (auto* c = o.get_component<Canvas>(); c && c->enabled()) out.push_back(&o);
  for (const auto& ch : o.children()) find_canvases(*ch, out);
}

}  // namespace

// Tints first, then mixes towards the tinted colour's brightness. Red (1, 0, 0) with mul 0.8 and
// grey 0.8 becomes (0.8, 0, 0), brightness 0.24, and ends as (0.352, 0.192, 0.192).
Vec4 UiRenderer::Paint::operator()(Vec4 c) const {
  Vec3 rgb = Vec3(c) * mul;
  if (grey > 0.0f) rgb = glm::mix(rgb, Vec3(glm::dot(rgb, Vec3(0.3f, 0.59f, 0.11f))), grey);
  return Vec4(rgb, c.w * alpha);
}

UiRenderer::UiRenderer(TextureCache& textures, FontPaths fonts) : textures_(textures), fonts_(std::move(fonts)) {}

UiRenderer::~UiRenderer() {
  // The background font build has to end before the context it may still be using is destroyed.
  fonts_.finish_build();
  if (context_) ImGui::DestroyContext(context_);
}

bool UiRenderer::init(float scale, std::string& error) {
  if (!gl_.init(error)) return false;
  context_ = ImGui::CreateContext(fonts_.atlas_address());  // only keeps the address
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from reading or writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // With 16-bit indices, a draw list can pass 65,536 vertices only if each draw call can carry its
  // own vertex offset.
  if (ImGuiGl::has_base_vertex()) io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  // Rasterised while the first scene loads and its first 3D frame draws; the first render waits
  // for it (before it touches ImGui's current context, which the build's allocations count in)
  // and uploads it.
  fonts_.start_build(scale);
  return true;
}

void UiRenderer::render(const Engine& engine, int width, int height) {
  // Reset before the early returns, so a frame that draws nothing also reports no cover and no
  // merged rectangles.
  cover_ = {};
  last_full_end_ = -1;
  merged_rects_ = 0;
  if (!context_ || width <= 0 || height <= 0) return;
  screen_ = Vec2(float(width), float(height));
  float scale = float(height) / Canvas::kReferenceSize.y;
  if (fonts_.needs_rebuild(scale)) fonts_.build(scale);
  // Done before the check for canvases, so a changed atlas is uploaded even on a frame that has
  // nothing to draw.
  if (fonts_.take_changed()) gl_.upload_font(fonts_.atlas(), fonts_.take_colour_pictures());
  ImGui::SetCurrentContext(context_);

  canvases_.clear();
  engine.for_each_root([this](SceneObject& root) { find_canvases(root, canvases_); });
  if (canvases_.empty()) return;
  // Stable, so canvases with equal sort_order keep hierarchy order and the later one lands on top.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const SceneObject* a, const SceneObject* b) {
    return a->get_component<Canvas>()->sort_order < b->get_component<Canvas>()->sort_order;
  });

  // Drops texts not drawn lately: at frame 600 an entry last used at 299 goes and one from 300
  // stays. The widget pointers serve only as keys and are not dereferenced here, so entries of
  // destroyed widgets do no harm until they expire.
  if (++frame_ % 300 == 0) std::erase_if(parsed_, [this](const auto& kv) { return kv.second.frame < frame_ - 300; });
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(width), float(height));
  // ImGui requires a positive time step; a constant will do because only its draw list is used.
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  list_ = ImGui::GetBackgroundDrawList();
  canvas_size_ = Canvas::size_for_screen(Vec2(float(width), float(height)));
  Rect full{Vec2(0.0f), canvas_size_};
  for (const SceneObject* c : canvases_) draw_object(*c, full, Xf{scale, Vec2(0.0f)}, Paint{});
  list_ = nullptr;
  ImGui::Render();
  gl_.render(*ImGui::GetDrawData(), width, height);
}

// Goes over the components twice: the first pass settles scale, colours and clipping, the second
// draws. A Button therefore affects an Image on the same object whichever comes first. xf and
// paint are copies, so changes reach the children but not the siblings.
void UiRenderer::draw_object(const SceneObject& o, const Rect& parent, Xf xf, Paint paint) {
  if (!o.active_in_hierarchy()) return;
  // An object with neither a Canvas nor a UiRect takes its parent's rectangle unchanged.
  Rect r = parent;
  if (o.get_component<Canvas>())
    r = Rect{Vec2(0.0f), canvas_size_};
  else if (const auto* ur = o.get_component<UiRect>())
    r = ur->resolve(parent);

  bool clip = false;
  const Vec4* chosen = nullptr;  // the object's own images take this colour: it is the current choice
  for (const auto& c : o.components()) {
    const Component* p = c.get();
    if (!p->alive() || !p->enabled()) continue;
    if (const auto* a = dynamic_cast<const Animation*>(p)) {
      // Scaling keeps the centre in place: with k 2, t 0, centre x 100 and scale 0.5, k becomes 1
      // and t 100, so the centre still maps to pixel 200.
      xf = xf.scaled(r.center(), a->scale());
    } else if (const auto* h = dynamic_cast<const PointerHandler*>(p)) {
      const auto* button = dynamic_cast<const Button*>(p);
      // Tested first, so a button showing the current choice is neither greyed nor shrunk, even
      // when it is not interactable.
      if (button && button->shows_choice()) {
        chosen = &button->chosen_color;
      } else if (!h->interactable()) {
        // Grey takes the maximum while the other two multiply, so a disabled control inside a
        // disabled one fades further, to 0.5625 alpha, without losing more colour.
        paint.grey = std::max(paint.grey, 0.8f);
        paint.mul *= 0.8f;
        paint.alpha *= 0.75f;
      } else if (h->held() && dynamic_cast<const Button*>(p)) {
        // Only buttons get the pressed look; other handlers look the same while held.
        paint.mul *= 0.78f;
        xf = xf.scaled(r.center(), 0.96f);
      }
    } else if (dynamic_cast<const UiClip*>(p)) {
      clip = true;
    }
  }

  for (const auto& c : o.components()) {
    const Component* p = c.get();
    if (!p->alive() || !p->enabled()) continue;
    if (const auto* img = dynamic_cast<const Image*>(p))
      draw_image(*img, r, xf, paint, chosen);
    else if (const auto* s = dynamic_cast<const Slider*>(p))
      draw_slider(*s, r, xf, paint);
    else if (const auto* t = dynamic_cast<const Text*>(p))
      draw_text(*t, r, xf, paint);
    else if (const auto* l = dynamic_cast<const UiOutline*>(p))
      draw_outline(*l, xf, paint);
  }

  // Pushed after the object's own drawing, so it cuts only the children. The true intersects it
  // with any outer clip, so nested clips can only narrow. Child canvases are skipped below because
  // render draws them in their own turn.
  if (clip) list_->PushClipRect(iv(xf(r.min)), iv(xf(r.max())), true);
  for (const auto& ch : o.children())
    if (!ch->get_component<Canvas>()) draw_object(*ch, r, xf, paint);
  if (clip) list_->PopClipRect();
}

void UiRenderer::draw_outline(const UiOutline& outline, const Xf& xf, const Paint& paint) {
  if (outline.points.size() < 3) return;
  const Vec4 color = paint(outline.color);
  if (color.w <= 0.0f) return;
  ImVec2 at[8];
  // Points beyond the eighth are left out, which keeps the fixed array within bounds.
  const int n = static_cast<int>(std::min<size_t>(outline.points.size(), std::size(at)));
  for (int i = 0; i < n; ++i) at[i] = iv(xf(outline.points[static_cast<size_t>(i)]));
  // The edge is twice as wide as the stroke, so half a stroke shows on each side: thickness 4 at
  // scale 1.5 gives a 6 pixel stroke with 3 dark pixels either side.
  const float w = outline.thickness * xf.k;
  // A dark edge under the stroke, so the outline reads on light paint and dark asphalt alike.
  list_->AddPolyline(at, n, to_u32(Vec4(0.0f, 0.0f, 0.0f, 0.45f * color.w)), ImDrawFlags_Closed, w * 2.0f);
  list_->AddPolyline(at, n, to_u32(color), ImDrawFlags_Closed, w);
}

// Looks in the font set first, since pictures there can share the atlas texture with text, then in
// the library through a cache.
UiRenderer::Picture UiRenderer::picture(const std::string& name) {
  float uv[4];
  if (fonts_.picture_uv(name, uv)) {
    // A picture in its own colours: its own texture, where u starts again at 0.
    if (uv[0] >= kColourPictureU) {
      const auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gl_.colour_pictures()));
      return Picture{id, Vec2(uv[0] - kColourPictureU, uv[1]), Vec2(uv[2] - kColourPictureU, uv[3])};
    }
    return Picture{fonts_.atlas().TexID, Vec2(uv[0], uv[1]), Vec2(uv[2], uv[3])};
  }
  auto it = pictures_.find(name);
  if (it == pictures_.end()) {
    auto t = TextureLibrary::shared().find(name);
    if (!t) log("picture not found: \"" + name + "\"; drawing a plain rectangle");
    // A missing picture is cached as null, so it is logged once and not searched again until
    // forget_pictures.
    it = pictures_.emplace(name, std::move(t)).first;
  }
  if (!it->second) return {};
  return Picture{reinterpret_cast<void*>(static_cast<intptr_t>(textures_.get(it->second)))};
}

void UiRenderer::draw_image(const Image& image, const Rect& r, const Xf& xf, const Paint& paint,
                            const Vec4* color_instead) {
  Vec2 a = xf(r.min), b = xf(r.max());
  if (b.x - a.x < 0.5f || b.y - a.y < 0.5f) return;
  Vec4 color = paint(color_instead ? *color_instead : image.color);
  if (color.w <= 0.0f) return;
  ImU32 col = to_u32(color);
  // Corners cannot exceed half the shorter side: a 40 by 40 pixel image with a radius of 100 gets
  // 20 and becomes a circle. The radial fill relies on this to recognise round images.
  float half = 0.5f * std::min(b.x - a.x, b.y - a.y);
  float rounding = std::clamp(image.corner_radius * xf.k, 0.0f, half);
  const Picture pic = image.picture.empty() ? Picture{} : picture(image.picture);

  if (image.fill == ImageFill::Radial) {
    pie(a, b, image.fill_amount(), col, pic, rounding >= half - 0.5f);
    return;
  }
  bool cut = image.fill == ImageFill::Horizontal;
  if (cut) {
    if (image.fill_amount() <= 0.0f) return;
    // Clipping rather than narrowing the rectangle keeps corners and picture undistorted as the
    // fill moves. An empty fill has returned before the push, so push and pop stay paired.
    list_->PushClipRect(iv(a), ImVec2(a.x + (b.x - a.x) * image.fill_amount(), b.y), true);
  }
  const bool full_screen =
      !pic.texture && !cut && a.x <= 0.5f && a.y <= 0.5f && b.x >= screen_.x - 0.5f && b.y >= screen_.y - 0.5f;
  if (full_screen && rounding <= 0.5f) {
    // Backdrops stacked straight on each other (a panel's dimming over another's) become one
    // rectangle of their combined colour: on a CPU renderer each full-screen layer costs a pass.
    const ImVec2 clip_min = list_->GetClipRectMin(), clip_max = list_->GetClipRectMax();
    const Vec4 clip(clip_min.x, clip_min.y, clip_max.x, clip_max.y);
    // An unchanged vertex count means nothing was drawn since the last backdrop, so its four
    // corner vertices are still the newest. The clip must match too, or the recoloured rectangle
    // would cover the wrong area.
    if (last_full_end_ == list_->VtxBuffer.Size && last_full_end_ >= 4 && clip == last_full_clip_) {
      const Vec4 under = last_full_color_;
      // Usual "over" blending with colours not premultiplied, hence the division by alpha. White
      // at 0.5 over black at 0.5 gives alpha 0.75 and grey 0.667.
      const float alpha = color.w + under.w * (1.0f - color.w);
      Vec3 rgb = alpha > 0.0f ? (Vec3(color) * color.w + Vec3(under) * under.w * (1.0f - color.w)) / alpha : Vec3(0.0f);
      last_full_color_ = Vec4(rgb, alpha);
      const ImU32 merged = to_u32(last_full_color_);
      for (int i = last_full_end_ - 4; i < last_full_end_; ++i) list_->VtxBuffer[i].col = merged;
      ++merged_rects_;
      color = last_full_color_;
    } else {
      list_->AddRectFilled(iv(a), iv(b), col, 0.0f);
      last_full_end_ = list_->VtxBuffer.Size;
      last_full_color_ = color;
      last_full_clip_ = clip;
    }
    if (color.w >= 0.999f) cover_.opaque = true;
    // After a merge this is the combined alpha, so stacked backdrops count by their joint effect.
    cover_.dim = std::max(cover_.dim, color.w);
    return;
  }
  if (pic.texture) {
    list_->AddImageRounded(pic.texture, iv(a), iv(b), iv(pic.uv0), iv(pic.uv1), col, rounding);
  } else {
    // Cards and round buttons sit on a faint shadow.
    if (rounding > 0.0f && color.w > 0.6f && !cut) {
      float drop = std::max(1.0f, 3.0f * xf.k);
      list_->AddRectFilled(ImVec2(a.x, a.y + drop), ImVec2(b.x, b.y + drop), to_u32(Vec4(0, 0, 0, 0.22f * color.w)),
                           rounding);
    }
    list_->AddRectFilled(iv(a), iv(b), col, rounding);
  }
  if (cut) list_->PopClipRect();
}

void UiRenderer::pie(Vec2 a, Vec2 b, float amount, unsigned color, const Picture& picture, bool round) {
  if (amount <= 0.0f) return;
  Vec2 c = (a + b) * 0.5f, size = b - a;
  // A full disc for round images; otherwise a larger pie cut to the rectangle.
  float radius = round ? 0.5f * std::min(size.x, size.y) : 0.5f * glm::length(size);
  // 64 segments make a full turn, with at least three for thin slices.
  int segments = std::max(3, static_cast<int>(std::ceil(64.0f * amount)));
  // For images that are not round the radius is half the diagonal, 50 for 60 by 80 pixels, so this
  // clip trims the pie to the rectangle.
  list_->PushClipRect(iv(a), iv(b), true);
  if (!picture.texture) {
    // Plain pies go through ImGui's paths for antialiased edges, in convex pieces of at most a half turn.
    float start = -0.5f * kPi, end = start + 2.0f * kPi * amount;
    // A sector wider than a half turn is not convex, so an amount of 0.75 is drawn as a half turn
    // and a quarter turn. The small margin avoids a sliver caused by rounding.
    for (float from = start; from < end - 1e-4f; from += kPi) {
      float to = std::min(from + kPi, end);
      list_->PathLineTo(iv(c));
      list_->PathArcTo(iv(c), radius, from, to, std::max(2, static_cast<int>(std::ceil(32.0f * (to - from) / kPi))));
      list_->PathFillConvex(color);
    }
    list_->PopClipRect();
    return;
  }
  list_->PushTextureID(picture.texture);
  // Coordinates follow position, so the picture stays still while the pie uncovers it.
  auto uv = [&](Vec2 p) { return iv(glm::mix(picture.uv0, picture.uv1, (p - a) / size)); };
  // The reserved counts must equal what is written below: a quarter pie has 16 segments, 48
  // indices and 18 vertices, the centre plus 17 on the rim.
  list_->PrimReserve(segments * 3, segments + 2);
  // Read after PrimReserve, which may restart the index count at a new vertex offset, and before
  // the writes that advance it.
  auto base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
  list_->PrimWriteVtx(iv(c), uv(c), color);
  for (int i = 0; i <= segments; ++i) {
    // From twelve o'clock, clockwise on screen.
    float ang = -0.5f * kPi + 2.0f * kPi * amount * float(i) / float(segments);
    Vec2 p = c + radius * Vec2(std::cos(ang), std::sin(ang));
    list_->PrimWriteVtx(iv(p), uv(p), color);
  }
  for (int i = 0; i < segments; ++i) {
    list_->PrimWriteIdx(base);
    list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 2));
  }
  list_->PopTextureID();
  list_->PopClipRect();
}

void UiRenderer::draw_text(const Text& text, const Rect& r, const Xf& xf, const Paint& paint) {
  if (text.text.empty()) return;
  // A first lookup creates an entry with no runs, which forces the parse below.
  ParsedText& p = parsed_[&text];
  if (p.runs.empty() || p.source != text.text || p.size != text.font_size || p.color != text.color ||
      p.bold != text.bold) {
    p.source = text.text;
    p.size = text.font_size;
    p.color = text.color;
    p.bold = text.bold;
    p.runs = parse_rich_text(text.text, text.font_size, text.color, text.bold);
    // No real box is negative, so this forces a new fit for the new text.
    p.box = Vec2(-1.0f);
    fonts_.note_missing(text.text);
  }
  p.frame = frame_;
  Vec2 a = xf(r.min), b = xf(r.max());
  const Vec2 box = glm::max(b - a, Vec2(0.0f));
  // The fitting size is searched again only when the text or its rectangle changed.
  if (glm::any(glm::greaterThan(glm::abs(box - p.box), Vec2(0.5f)))) {
    // Stored only when a fit is searched, so slow resizing adds up until it passes half a pixel.
    p.box = box;
    p.fit = layout_.layout_to_fit(p.runs, fonts_, xf.k, box, text.shrink_limit);
  } else {
    layout_.layout_as(p.runs, fonts_, xf.k, box, p.fit);
  }
  // Paint is applied after layout, so pressing or greying a button does not make its text be
  // parsed again. layout_ is shared by all texts, so each has to be laid out and drawn before the
  // next.
  layout_.recolor(paint);
  layout_.draw(*list_, a, b - a, text.align);
}

void UiRenderer::draw_slider(const Slider& slider, const Rect& r, const Xf& xf, const Paint& paint) {
  Vec2 a = xf(r.min), b = xf(r.max());
  float h = b.y - a.y, w = b.x - a.x;
  if (w < 1.0f || h < 1.0f) return;
  float t = slider.normalized();
  float track = std::max(h * 0.3f, 2.0f), cy = (a.y + b.y) * 0.5f;
  ImVec2 t0(a.x, cy - track * 0.5f), t1(b.x, cy + track * 0.5f);
  list_->AddRectFilled(t0, t1, to_u32(paint(Vec4(0.0f, 0.0f, 0.0f, 0.35f))), track * 0.5f);
  if (t > 0.0f)
    list_->AddRectFilled(t0, ImVec2(a.x + w * t, t1.y), to_u32(paint(Vec4(1.0f, 0.784f, 0.239f, 1.0f))), track * 0.5f);
  float knob = h * 0.5f;
  // The knob's centre runs the full width, so at either end half the knob extends past the
  // rectangle. A value of 0.25 on a 200 pixel slider puts it 50 pixels in.
  ImVec2 kc(a.x + w * t, cy);
  list_->AddCircleFilled(ImVec2(kc.x, kc.y + std::max(1.0f, 2.0f * xf.k)), knob, to_u32(Vec4(0, 0, 0, 0.25f)), 32);
  list_->AddCircleFilled(kc, knob, to_u32(paint(Vec4(1.0f))), 32);
}

}  // namespace engine
