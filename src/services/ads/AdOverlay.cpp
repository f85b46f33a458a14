#include "services/ads/AdOverlay.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/text/Messages.h"
#include "services/Culture.h"

namespace services {
namespace {

using engine::Vec2;
using engine::Vec4;

// Above every scene's canvas.
constexpr int kOverlaySortOrder = 1000;
constexpr Vec4 kBannerColor{0.90f, 0.94f, 1.0f, 1.0f};
constexpr Vec4 kBannerEdge{0.18f, 0.42f, 1.0f, 1.0f};
constexpr Vec4 kInk{0.106f, 0.165f, 0.290f, 1.0f};  // navy
constexpr Vec4 kBackdrop{0.03f, 0.05f, 0.10f, 0.96f};
constexpr Vec4 kVideo{0.18f, 0.42f, 1.0f, 1.0f};
constexpr Vec4 kYellow{1.0f, 0.784f, 0.239f, 1.0f};
constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vec4 kGreen{0.239f, 0.863f, 0.518f, 1.0f};

// Anchors are fractions, x from the left and y from the top, so Bottom is y = 1. A value outside
// the enumerators lands in the centre.
Vec2 anchor_point(AdAnchor anchor) {
  switch (anchor) {
    case AdAnchor::Top: return {0.5f, 0.0f};
    case AdAnchor::Bottom: return {0.5f, 1.0f};
    case AdAnchor::TopLeft: return {0.0f, 0.0f};
    case AdAnchor::TopRight: return {1.0f, 0.0f};
    case AdAnchor::BottomLeft: return {0.0f, 1.0f};
    case AdAnchor::BottomRight: return {1.0f, 1.0f};
    case AdAnchor::Center: return {0.5f, 0.5f};
  }
  return {0.5f, 0.5f};
}

engine::Image& image(engine::Engine& e, engine::SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 at,
                     Vec2 size, Vec4 color, float radius = 0.0f) {
  auto& o = e.create_object(name, &parent);
  o.add_component<engine::UiRect>().place(anchor, at, size);
  auto& img = o.add_component<engine::Image>();
  img.color = color;
  img.corner_radius = radius;
  return img;
}

engine::Text& text(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const std::string& s,
                   Vec2 anchor, Vec2 at, Vec2 size, float font, Vec4 color, bool bold) {
  auto& o = e.create_object(name, &parent);
  o.add_component<engine::UiRect>().place(anchor, at, size);
  auto& t = o.add_component<engine::Text>();
  t.text = s;
  t.font_size = font;
  t.color = color;
  t.bold = bold;
  t.shrink_limit = 0.6f;  // a longer language's label shrinks into the advert's fixed layout
  return t;
}

// Rounds up, so 2.1 seconds left reads 3 and 0 appears only once the time has run out; an
// overshoot such as -0.02 is held at 0.
std::string whole_seconds(double s) { return services::Culture::current().f0(std::ceil(std::max(0.0, s))); }

}  // namespace

AdOverlay::AdOverlay(engine::Engine& engine, bool automatic_viewer)
    : engine_(engine), automatic_viewer_(automatic_viewer) {}

AdOverlay::~AdOverlay() { clear(); }

// Creates the canvas on first use, and again whenever the slot no longer yields an object.
engine::SceneObject& AdOverlay::canvas(engine::Ref<engine::SceneObject>& slot, const char* name, int sort_order) {
  if (engine::SceneObject* c = slot.get()) return *c;
  auto& c = engine_.create_object(name);
  c.add_component<engine::Canvas>().sort_order = sort_order;
  c.keep_across_loads();
  slot = c.ref();
  return c;
}

int AdOverlay::add_banner(AdSize size, AdAnchor anchor, const std::string& ad_unit, std::function<void()> on_click) {
  const Vec2 a = anchor_point(anchor);
  const Vec2 sz(static_cast<float>(size.width), static_cast<float>(size.height));
  auto& edge = image(engine_, canvas(banner_canvas_, "AdBanners", kOverlaySortOrder), "TestAdBanner", a, Vec2(0.0f), sz,
                     kBannerEdge);
  // The edge shows through as a border: the centred strip is 4 units smaller each way, leaving 2
  // units per side, so 320x50 gets a strip of 316x46.
  auto& strip = image(engine_, edge.object(), "TestAdStrip", Vec2(0.5f), Vec2(0.0f), sz - Vec2(4.0f), kBannerColor);
  // The Button sits on the edge object underneath, so the strip covering it must let taps through.
  strip.blocks_pointer = false;
  const bool large = size.height >= 100;
  const std::string label = std::to_string(size.width) + "x" + std::to_string(size.height);
  if (large) {
    // TRANSLATORS: the label of the stand-in advert shown where no advertising network runs.
    text(engine_, strip.object(), "TestAdLabel", engine::tr("advert", "TEST AD"), Vec2(0.5f), Vec2(0.0f, -40.0f),
         Vec2(280.0f, 50.0f), 40.0f, kInk, true);
    // TRANSLATORS: the size of a stand-in banner advert; {0} is its size in units ("300x250").
    // xgettext:python-brace-format
    const std::string size_text = engine::format_message(engine::tr("advert", "{0} medium rectangle"), {label});
    text(engine_, strip.object(), "TestAdSize", size_text, Vec2(0.5f), Vec2(0.0f, 10.0f), Vec2(280.0f, 30.0f), 20.0f,
         kInk, false);
    text(engine_, strip.object(), "TestAdUnit", ad_unit, Vec2(0.5f), Vec2(0.0f, 50.0f), Vec2(280.0f, 30.0f), 14.0f,
         kInk, false);
  } else {
    text(engine_, strip.object(), "TestAdLabel", engine::tr("advert", "TEST AD"), Vec2(0.0f, 0.5f), Vec2(10.0f, 0.0f),
         Vec2(110.0f, 40.0f), 22.0f, kInk, true);
    // TRANSLATORS: a stand-in banner advert; {0} is its size ("320x50"), {1} the advertising network's unit id.
    // xgettext:python-brace-format
    const std::string size_text = engine::format_message(engine::tr("advert", "{0} banner  {1}"), {label, ad_unit});
    text(engine_, strip.object(), "TestAdSize", size_text, Vec2(1.0f, 0.5f), Vec2(-8.0f, 0.0f), Vec2(190.0f, 40.0f),
         13.0f, kInk, false)
        .align = engine::TextAlign::Right;
  }
  if (on_click) edge.object().add_component<engine::Button>().add_listener(std::move(on_click));
  // Ids count up from 1 and are not reused, so a stale id cannot remove a later banner.
  const int id = next_banner_++;
  banners_[id] = edge.object().ref();
  return id;
}

void AdOverlay::remove_banner(int id) {
  auto it = banners_.find(id);
  if (it == banners_.end()) return;
  if (engine::SceneObject* o = it->second.get()) o->destroy();
  banners_.erase(it);
}

// The widgets are built from `advert` before it is moved into current_. The game is paused last,
// so anything reacting to the focus and pause events already sees showing() as true.
bool AdOverlay::open(FullScreen advert) {
  if (current_) return false;
  elapsed_ = 0.0;
  countdown_done_ = false;
  build_full_screen(advert);
  current_ = std::move(advert);
  pause_game();
  return true;
}

void AdOverlay::build_full_screen(const FullScreen& advert) {
  auto& screen =
      engine_.create_object("TestAdFullScreen", &canvas(screen_canvas_, "AdFullScreen", kOverlaySortOrder + 1));
  screen.add_component<engine::UiRect>().stretch();
  screen.add_component<engine::Image>().color = kBackdrop;
  screen_ = screen.ref();
  text(engine_, screen, "TestAdTitle", engine::tr("advert", "TEST AD"), Vec2(0.5f, 0.0f), Vec2(0.0f, 70.0f),
       Vec2(800.0f, 90.0f), 72.0f, kYellow, true);
  text(engine_, screen, "TestAdKind", advert.title + "  " + advert.detail, Vec2(0.5f, 0.0f), Vec2(0.0f, 140.0f),
       Vec2(900.0f, 40.0f), 28.0f, kWhite, false);
  auto& video =
      image(engine_, screen, "TestAdVideo", Vec2(0.5f), Vec2(0.0f, 30.0f), Vec2(640.0f, 300.0f), kVideo, 16.0f);
  video.blocks_pointer = false;
  text(engine_, video.object(), "TestAdVideoText", engine::tr("advert", "Simulated advert\nnothing to buy here"),
       Vec2(0.5f), Vec2(0.0f), Vec2(600.0f, 120.0f), 36.0f, kWhite, true);
  countdown_ = text(engine_, screen, "TestAdCountdown", "", Vec2(0.5f, 1.0f), Vec2(0.0f, -60.0f), Vec2(600.0f, 50.0f),
                    32.0f, kYellow, true)
                   .ref<engine::Text>();

  // The listener outlives this function, so it copies `this` and `press`; the references held by
  // make_button itself are good only during the build.
  auto make_button = [&](const std::string& name, const std::string& label, Vec2 anchor, Vec2 at, Vec4 color,
                         void (AdOverlay::*press)()) {
    auto& face = image(engine_, screen, name, anchor, at, Vec2(190.0f, 64.0f), color, 32.0f);
    text(engine_, face.object(), name + "Label", label, Vec2(0.5f), Vec2(0.0f), Vec2(190.0f, 64.0f), 28.0f, kInk, true);
    face.object().add_component<engine::Button>().add_listener([this, press] { (this->*press)(); });
    return face.object().ref();
  };
  // TRANSLATORS: the buttons of a full-screen stand-in advert.
  close_ = make_button("AdClose", engine::tr("advert", "CLOSE  X"), Vec2(1.0f, 0.0f), Vec2(-30.0f, 30.0f), kWhite,
                       &AdOverlay::press_close);
  // Close and skip share the top right corner, so they must not be active together: close stays
  // hidden until tick() ends the countdown and swaps them.
  close_->set_active(false);
  skip_ = make_button("AdSkip", engine::tr("advert", "SKIP"), Vec2(1.0f, 0.0f), Vec2(-30.0f, 30.0f), kGreen,
                      &AdOverlay::press_skip);
  skip_->set_active(advert.skippable);
  tick(0.0);
}

void AdOverlay::press_close() {
  if (current_ && countdown_done_) finish(End::Completed);
}

// Refused once the countdown is over, so an advert whose reward has been reported cannot still end
// as Skipped.
void AdOverlay::press_skip() {
  if (current_ && current_->skippable && !countdown_done_) finish(End::Skipped);
}

// Goes through the same checks as the buttons, so during the countdown of an advert that cannot be
// skipped the key does nothing, yet is still taken.
bool AdOverlay::back_key() {
  if (!current_) return false;
  if (countdown_done_)
    press_close();
  else
    press_skip();
  return true;  // the game never sees the back key under an advert
}

void AdOverlay::tick(double seconds) {
  if (!current_) return;
  hold_game();
  elapsed_ += seconds;
  // Checked before the end of the countdown: with skip_at 2 and seconds 3, one long frame of 5
  // seconds still counts as a skip, and on_countdown_done does not run.
  if (automatic_viewer_ && current_->skippable && current_->skip_at && !countdown_done_ &&
      elapsed_ >= *current_->skip_at) {
    finish(End::Skipped);
    return;
  }
  if (!countdown_done_ && elapsed_ >= current_->seconds) {
    // Set before the callback, so that runs once per advert and press_close() is accepted from
    // here on.
    countdown_done_ = true;
    if (engine::SceneObject* s = skip_.get()) s->set_active(false);
    if (engine::SceneObject* c = close_.get()) c->set_active(true);
    if (current_->on_countdown_done) current_->on_countdown_done();
    // The callback may have emptied current_, for instance through clear(), and the lines below
    // read it.
    if (!current_) return;
    if (automatic_viewer_) {
      finish(End::Completed);
      return;
    }
  }
  if (engine::Text* t = countdown_.get()) {
    const std::string left = whole_seconds(current_->seconds - elapsed_);
    if (countdown_done_) {
      t->text = current_->rewarded ? engine::tr("advert", "Reward earned") : "";
    } else if (current_->rewarded) {
      // TRANSLATORS: under a full-screen stand-in advert; {0} is the seconds left until the reward.
      // xgettext:python-brace-format
      t->text = engine::format_message(engine::tr("advert", "Reward in {0}"), {left});
    } else {
      // TRANSLATORS: under a full-screen stand-in advert; {0} is the seconds left until it may be closed.
      // xgettext:python-brace-format
      t->text = engine::format_message(engine::tr("advert", "Close in {0}"), {left});
    }
  }
}

// The advert is moved out and current_ emptied first, and on_end runs last, so on_end can open the
// next advert straight away: open() refuses while current_ is set, and before resume_game() it
// would save the paused state as the game's own.
void AdOverlay::finish(End end) {
  FullScreen done = std::move(*current_);
  current_.reset();
  if (engine::SceneObject* s = screen_.get()) s->destroy();
  screen_ = close_ = skip_ = nullptr;
  resume_game();
  if (done.on_end) done.on_end(end);
}

void AdOverlay::pause_game() {
  saved_time_scale_ = engine_.time().time_scale();
  saved_audio_paused_ = engine_.audio_paused();
  engine_.time().set_time_scale(0.0f);
  engine_.set_audio_paused(true);
  engine_.send_app_focus(false);
  engine_.send_app_pause(true);
}

// A non-zero scale here must come from the game, so a 1.0 set under the advert is saved and
// replaced by 0. A zero looks like the advert's own and leaves the saved scale alone; likewise
// only sound being switched on is noticed.
void AdOverlay::hold_game() {
  // A scene that loaded under the advert set its own time scale and sound: they take effect
  // once the advert closes.
  if (const float scale = engine_.time().time_scale(); scale != 0.0f) {
    saved_time_scale_ = scale;
    engine_.time().set_time_scale(0.0f);
  }
  if (!engine_.audio_paused()) {
    saved_audio_paused_ = false;
    engine_.set_audio_paused(true);
  }
}

// The events mirror pause_game(): the pause is lifted before the focus returns. The saved values
// are written last, so they replace whatever was set while the events were sent.
void AdOverlay::resume_game() {
  engine_.send_app_pause(false);
  engine_.send_app_focus(true);
  engine_.set_audio_paused(saved_audio_paused_);
  engine_.time().set_time_scale(saved_time_scale_);
}

// Neither on_end nor resume_game() runs here, so time scale and sound stay as they are. Emptying
// the slots makes canvas() build new canvases if it is called again.
void AdOverlay::clear() {
  current_.reset();
  for (auto& [id, o] : banners_)
    if (engine::SceneObject* p = o.get()) p->destroy();
  banners_.clear();
  for (auto* slot : {&banner_canvas_, &screen_canvas_}) {
    if (engine::SceneObject* c = slot->get()) c->destroy();
    *slot = nullptr;
  }
}

}  // namespace services
