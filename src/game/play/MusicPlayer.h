// The music of a run: one player, kept across scene loads, that plays the theme the current
// scene names ("menu" or "drive") as phrases whose drums, harmony and melody it combines
// afresh each time (every combination once before any repeats, so minutes pass before a
// phrase comes back), crossfades from one theme to the next over kCrossfadeSeconds, and
// ducks under full-screen adverts and the panels that stop play. Its sources are music, so
// the music volume sets their level. Every scene file carries a copy naming its theme; the
// first one created stays, later copies hand it their theme and remove themselves. Only the
// themes of the voices sounding are kept made: a theme is made when its scene starts loading and
// its clips go once it has faded out.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class AudioSource;
struct AudioClip;
}

namespace game {

class MusicPlayer : public engine::Component {
 public:
  static constexpr float kCrossfadeSeconds = 2.0f;
  // Share of the level left under adverts and full-screen panels.
  static constexpr float kDucked = 0.3f;

  // The theme of the scene this copy came with.
  std::string theme;

  // The player of this run; absent before the first scene with music.
  static inline engine::Ref<MusicPlayer> _instance;

  void on_create() override;
  void on_update() override;

  // Crossfades to `name` (a theme of the music synthesis); the same theme again changes nothing.
  void play_theme(const std::string& name);
  // The theme playing, or fading in.
  const std::string& current_theme() const { return playing_; }
  // The combination (beat, harmony, lead) of the phrase number `n` of a theme: each of the
  // kMusicBeats x kMusicHarmonies x kMusicLeads combinations once per round, in a shuffled order.
  static std::array<int, 3> combination(int n);

  const engine::FieldTable* fields() const override;

 private:
  struct Voice {
    std::string theme;
    std::array<engine::Ref<engine::AudioSource>, 3> layers;
    // The theme's clips by layer and variant, looked up once they exist (no lookups per phrase).
    std::array<std::array<std::shared_ptr<engine::AudioClip>, 4>, 3> clips;
    float fade = 0.0f;
    float target = 0.0f;
    int phrase = 0;
  };
  void start_phrase(Voice& v);
  // Once a voice has faded out: its theme's clips go, unless the other voice plays that theme.
  void let_go(Voice& v);
  bool ducked() const;
  std::array<Voice, 2> voices_;
  std::string playing_;
  float duck_ = 1.0f;
};

}  // namespace game
