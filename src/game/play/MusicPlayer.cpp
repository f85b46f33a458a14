#include "game/play/MusicPlayer.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/SimulatedAds.h"

namespace game {
namespace {

// The layer counts of the music synthesis (audio/MusicSynthesis.h), named here so the game
// layer needs only the clips' names.
constexpr int kBeats = 3, kHarmonies = 4, kLeads = 4;
constexpr int kCombinations = kBeats * kHarmonies * kLeads;
constexpr const char* kLayers[] = {"beat", "harmony", "lead"};
// Loudness of each layer in the mix.
constexpr float kLayerLevel[] = {0.55f, 0.7f, 0.6f};

std::string clip_name(const std::string& theme, int layer, int variant) {
  return "music_" + theme + "_" + kLayers[layer] + std::to_string(variant);
}

}  // namespace

std::array<int, 3> MusicPlayer::combination(int n) {
  // A fixed shuffle of every combination: a multiplier prime to their number walks all of them.
  static_assert(std::gcd(29, kCombinations) == 1);
  const int round = n / kCombinations;
  const int c = ((n % kCombinations) * 29 + round * 7) % kCombinations;
  return {c % kBeats, (c / kBeats) % kHarmonies, c / (kBeats * kHarmonies)};
}

void MusicPlayer::on_create() {
  MusicPlayer* registered = _instance.get();
  if (registered && registered != this) {
    // A later scene's copy: the player of the run takes its theme and plays on.
    registered->play_theme(theme);
    object().destroy();
    return;
  }
  _instance = ref<MusicPlayer>();
  object().keep_across_loads();
  for (Voice& v : voices_)
    for (auto& layer : v.layers) {
      auto& source = object().add_component<engine::AudioSource>();
      source.music = true;
      source.volume = 0.0f;
      layer = source.ref<engine::AudioSource>();
    }
  play_theme(theme);
}

void MusicPlayer::play_theme(const std::string& name) {
  if (name == playing_) return;
  playing_ = name;
  // The quieter voice takes the new theme and fades in; the other fades out.
  Voice& in = voices_[0].fade <= voices_[1].fade ? voices_[0] : voices_[1];
  Voice& out = &in == &voices_[0] ? voices_[1] : voices_[0];
  out.target = 0.0f;
  if (in.theme != name) let_go(in);  // a theme still fading out, cut short
  in.theme = name;
  for (auto& layer : in.clips) layer.fill(nullptr);
  // Made now, while the new scene loads and the old theme fades out.
  engine().clips().want_group(name);
  in.target = 1.0f;
  in.phrase = 0;
  start_phrase(in);
}

void MusicPlayer::start_phrase(Voice& v) {
  const auto pick = combination(v.phrase);
  bool started = false;
  for (int layer = 0; layer < 3; ++layer) {
    engine::AudioSource* s = v.layers[static_cast<size_t>(layer)].get();
    if (!s) continue;
    auto& clip = v.clips[static_cast<size_t>(layer)][static_cast<size_t>(pick[static_cast<size_t>(layer)])];
    // The clips may still be rendering at start-up; once there they are kept.
    if (!clip) clip = engine().clips().get(clip_name(v.theme, layer, pick[static_cast<size_t>(layer)]));
    s->clip = clip;
    s->loop = false;
    if (s->clip) s->play(), started = true;
  }
  if (started) ++v.phrase;
}

void MusicPlayer::let_go(Voice& v) {
  if (v.theme.empty()) return;
  const std::string theme = std::exchange(v.theme, {});
  for (auto& layer : v.clips) layer.fill(nullptr);
  // The other voice may have taken the same theme back.
  for (const Voice& other : voices_)
    if (other.theme == theme) return;
  engine().clips().release_group(theme);
}

bool MusicPlayer::ducked() const {
  if (engine().time().time_scale() == 0.0f) return true;  // the pause panel, a pausing advert
  auto* ads = engine().system<services::SimulatedAds>();
  return ads && ads->overlay().showing();
}

void MusicPlayer::on_update() {
  // Real time: the music goes on while the game is paused.
  const float dt = engine().time().unscaled_delta();
  const float duck_target = ducked() ? kDucked : 1.0f;
  duck_ += std::clamp(duck_target - duck_, -dt * 2.0f, dt * 2.0f);
  for (Voice& v : voices_) {
    v.fade += std::clamp(v.target - v.fade, -dt / kCrossfadeSeconds, dt / kCrossfadeSeconds);
    engine::AudioSource* first = v.layers[0].get();
    if (!first) continue;
    if (v.fade <= 0.0f && v.target <= 0.0f) {
      for (auto& layer : v.layers)
        if (engine::AudioSource* s = layer.get()) s->stop(), s->clip = nullptr;
      let_go(v);
      continue;
    }
    // The clips may still be rendering at start-up: begin once they are there.
    if (!first->clip || !first->is_playing()) start_phrase(v);
    for (size_t layer = 0; layer < v.layers.size(); ++layer)
      if (engine::AudioSource* s = v.layers[layer].get()) s->volume = kLayerLevel[layer] * v.fade * duck_;
  }
}

const engine::FieldTable* MusicPlayer::fields() const {
  static const engine::FieldTable table("MusicPlayer",
                                        {engine::FieldTable::field<MusicPlayer>("theme", &MusicPlayer::theme)});
  return &table;
}

}  // namespace game
