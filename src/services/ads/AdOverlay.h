// What a person sees of the simulated advertising networks: test banners as plain
// coloured strips at their anchors and sizes, and full-screen adverts over the whole
// game with a countdown and a close or skip control. They are UI widgets on a canvas
// of their own above every scene's, kept across scene loads, so they draw, take
// touches and can be clicked by name ("AdClose", "AdSkip") like any other widget.
//
// A full-screen advert takes the focus as on a phone: while it shows, game time
// stands still, sound is paused and the application's focus and pause events are
// raised; closing it gives everything back. With an automatic viewer (headless runs)
// adverts end by themselves after their countdown, or are skipped at a chosen moment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/Ref.h"
#include "services/ads/AdTypes.h"

namespace engine {
class Engine;
class SceneObject;
class Text;
}  // namespace engine

namespace services {

class AdOverlay {
 public:
  // How a full-screen advert ended.
  enum class End { Completed, Skipped };

  struct FullScreen {
    std::string title;             // "Interstitial", "Rewarded video", ...
    std::string detail;            // the ad unit or placement
    double seconds = 3.0;          // countdown until closable (rewarded: earned)
    bool rewarded = false;         // the countdown earns a reward
    bool skippable = false;        // a skip control during the countdown
    std::optional<double> skip_at; // automatic viewer: skips at this many seconds
    std::function<void()> on_countdown_done;  // rewarded: the reward is earned
    std::function<void(End)> on_end;          // after the game has been given back
  };

  AdOverlay(engine::Engine& engine, bool automatic_viewer);
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  // Puts a banner on screen; `on_click` runs when a person taps it. Returns its id.
  int add_banner(AdSize size, AdAnchor anchor, const std::string& ad_unit, std::function<void()> on_click = {});
  void remove_banner(int id);
  // Banners on screen now.
  int banner_count() const { return static_cast<int>(banners_.size()); }

  // True while a full-screen advert is in front.
  bool showing() const { return current_.has_value(); }
  // Shows a full-screen advert; false when one is already showing.
  bool open(FullScreen advert);
  // The viewer's controls: close (once the countdown is over) and skip (during it).
  void press_close();
  void press_skip();
  // The back key: closes or skips where the advert allows it; true when the advert took the key.
  bool back_key();
  // Advances the countdown by `seconds` of real time.
  void tick(double seconds);
  // Takes everything off the screen without callbacks (end of the run).
  void clear();

 private:
  engine::SceneObject& canvas(engine::Ref<engine::SceneObject>& slot, const char* name, int sort_order);
  void build_full_screen(const FullScreen& advert);
  void finish(End end);
  void pause_game();
  // Keeps the game still while the advert shows, remembering what the game asked for meanwhile.
  void hold_game();
  void resume_game();

  engine::Engine& engine_;
  bool automatic_viewer_;
  // Full-screen adverts cover the banners: a canvas of their own above the banners' one.
  engine::Ref<engine::SceneObject> banner_canvas_, screen_canvas_;
  std::unordered_map<int, engine::Ref<engine::SceneObject>> banners_;
  int next_banner_ = 1;

  std::optional<FullScreen> current_;
  double elapsed_ = 0.0;
  bool countdown_done_ = false;
  engine::Ref<engine::SceneObject> screen_, close_, skip_;
  engine::Ref<engine::Text> countdown_;
  // What the advert took away from the game.
  float saved_time_scale_ = 1.0f;
  bool saved_audio_paused_ = false;
};

}  // namespace services
