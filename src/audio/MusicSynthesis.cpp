#include "audio/MusicSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "audio/TurningSines.h"
#include "engine/host/Threads.h"

namespace engine {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;
constexpr int kBeatsPerPhrase = 8;  // two bars of four

using Samples = std::vector<float>;

struct Theme {
  const char* name;
  double bpm;
  int key;                       // MIDI note of the tonic, octave 3
  int progressions[kMusicHarmonies][2];  // chord roots (semitones over the tonic), one a bar
  double lead_brightness;        // weight of the lead's odd harmonics
  uint32_t seed;
};

// Roots: I, IV, V, vi as 0, 5, 7, 9; minor for 9 (and 2, 4).
const Theme kThemes[] = {
    {"menu", 120.0, 48, {{0, 7}, {9, 5}, {5, 7}, {0, 5}}, 0.45, 11u},
    {"drive", 100.0, 43, {{0, 5}, {9, 7}, {5, 0}, {7, 9}}, 0.2, 29u},
};

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double beat_seconds(const Theme& t) { return 60.0 / t.bpm; }
size_t phrase_samples(const Theme& t) {
  return static_cast<size_t>(std::lround(beat_seconds(t) * kBeatsPerPhrase * kRate));
}

// A small deterministic random source, so every run plays the same music.
struct Dice {
  uint32_t s;
  uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  double unit() { return static_cast<double>(next() % 10000u) / 10000.0; }
};

// Adds a note: `harmonics` (multiple, weight) of `hz`, an attack and an exponential decay, ending
// at rest before `length`. The harmonics turn (TurningSines) and the decay falls by one factor a
// sample: the same wave as std::sin and std::exp at every sample, at a fraction of their cost.
void add_note(Samples& s, double start, double length, double hz, double level, double decay,
              std::initializer_list<std::pair<double, double>> harmonics) {
  TurningSines waves;
  for (auto [m, w] : harmonics) waves.add(kTau * hz * m / kRate, w);
  const size_t first = static_cast<size_t>(std::lround(start * kRate));
  const size_t count = static_cast<size_t>(std::lround(length * kRate));
  const double fall_step = std::exp(-1.0 / (decay * kRate));
  double fall = 1.0;
  for (size_t j = 0; j < count && first + j < s.size(); ++j) {
    const double t = static_cast<double>(j) / kRate;
    const double v = waves.next();
    const double attack = std::min(1.0, t / 0.006);
    const double release = std::min(1.0, (length - t) / 0.02);
    s[first + j] += static_cast<float>(level * v * attack * std::max(0.0, release) * fall);
    fall *= fall_step;
  }
}

// Noise for the hats and snare, from its own dice so the drums do not shift with the melody.
void add_noise(Samples& s, double start, double length, double level, double decay, Dice& dice) {
  const size_t first = static_cast<size_t>(std::lround(start * kRate));
  const size_t count = static_cast<size_t>(std::lround(length * kRate));
  double last = 0.0;
  const double fall_step = std::exp(-1.0 / (decay * kRate));  // one factor a sample, as in add_note
  double fall = 1.0;
  for (size_t j = 0; j < count && first + j < s.size(); ++j) {
    const double t = static_cast<double>(j) / kRate;
    const double white = dice.unit() * 2.0 - 1.0;
    const double bright = white - last;  // a first difference: the hiss, without the rumble
    last = white;
    const double edges = std::min({1.0, t / 0.002, (length - t) / 0.01});
    s[first + j] += static_cast<float>(level * bright * fall * edges);
    fall *= fall_step;
  }
}

// The kick drum: a falling sine, the same every time, so it is made once and added where it sounds.
const Samples& kick() {
  static const Samples wave = [] {
    Samples w(static_cast<size_t>(0.18 * kRate));
    double phase = 0.0;
    for (size_t j = 0; j < w.size(); ++j) {
      const double t = static_cast<double>(j) / kRate;
      phase += kTau * (48.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
      w[j] = static_cast<float>(0.9 * std::sin(phase) * std::exp(-t / 0.07) * std::min(1.0, (0.18 - t) / 0.02));
    }
    return w;
  }();
  return wave;
}

void add_kick(Samples& s, double start) {
  const size_t first = static_cast<size_t>(std::lround(start * kRate));
  const Samples& wave = kick();
  for (size_t j = 0; j < wave.size() && first + j < s.size(); ++j) s[first + j] += wave[j];
}

Samples beat(const Theme& theme, int variant) {
  Samples s(phrase_samples(theme), 0.0f);
  const double b = beat_seconds(theme);
  Dice dice{theme.seed * 7u + static_cast<uint32_t>(variant)};
  for (int i = 0; i < kBeatsPerPhrase; ++i) {
    const double at = b * i;
    // Variant 0 four on the floor, 1 a half-time feel, 2 with a pushed kick.
    if (variant != 1 || i % 2 == 0) add_kick(s, at);
    if (variant == 2 && i % 4 == 1) add_kick(s, at + b * 0.5);
    if (i % 2 == 1) {
      add_noise(s, at, 0.16, 0.35, 0.05, dice);
      add_note(s, at, 0.12, 190.0, 0.18, 0.04, {{1.0, 1.0}});
    }
    for (int h = 0; h < 2; ++h) add_noise(s, at + h * b * 0.5, 0.05, variant == 1 ? 0.12 : 0.18, 0.012, dice);
  }
  return s;
}

Samples harmony(const Theme& theme, int variant) {
  Samples s(phrase_samples(theme), 0.0f);
  const double b = beat_seconds(theme);
  for (int bar = 0; bar < 2; ++bar) {
    const int root = theme.progressions[variant][bar];
    const bool minor = root == 9 || root == 2 || root == 4;
    const double bar_start = bar * 4 * b;
    // Bass on the root: a note on every beat, the last a fifth up.
    for (int i = 0; i < 4; ++i) {
      const double note = theme.key + root + (i == 3 ? 7 : 0);
      add_note(s, bar_start + i * b, b * 0.95, midi_hz(note), 0.5, 0.35, {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}});
    }
    // A soft pad: the triad an octave and more up, held through the bar.
    for (int interval : {0, minor ? 3 : 4, 7}) {
      const double note = theme.key + 12 + root + interval;
      add_note(s, bar_start, 4 * b * 0.98, midi_hz(note), 0.08, 3.0, {{1.0, 1.0}, {2.0, 0.2}, {1.003, 0.6}});
    }
  }
  return s;
}

Samples lead(const Theme& theme, int variant) {
  Samples s(phrase_samples(theme), 0.0f);
  const double b = beat_seconds(theme);
  static const int kPentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16};
  Dice dice{theme.seed * 131u + static_cast<uint32_t>(variant) * 17u};
  int step = static_cast<int>(dice.next() % 5);
  for (int eighth = 0; eighth < kBeatsPerPhrase * 2; ++eighth) {
    // Rests now and then, more in the later variants; the last eighth stays quiet for the join.
    if (eighth == kBeatsPerPhrase * 2 - 1 || dice.unit() < 0.25 + 0.05 * variant) continue;
    step = std::clamp(step + static_cast<int>(dice.next() % 5) - 2, 0, 7);
    const double note = theme.key + 24 + kPentatonic[step];
    const double length = (dice.unit() < 0.3 ? 2.0 : 1.0) * b * 0.5;
    add_note(s, eighth * b * 0.5, length * 0.95, midi_hz(note), 0.3, 0.25,
             {{1.0, 1.0}, {3.0, theme.lead_brightness}, {5.0, theme.lead_brightness * 0.4}});
  }
  return s;
}

void normalize(Samples& s, float peak) {
  float m = 0.0f;
  for (float x : s) m = std::max(m, std::fabs(x));
  if (m <= 0.0f) return;
  for (float& x : s) x *= peak / m;
}

const Theme* find_theme(const std::string& name) {
  for (const Theme& t : kThemes)
    if (name == t.name) return &t;
  return nullptr;
}

template <class Each>
void for_each_clip_of(const Theme& t, Each&& each) {
  for (int k = 0; k < kMusicBeats; ++k) each(t, "beat", k, &beat, 0.5f);
  for (int k = 0; k < kMusicHarmonies; ++k) each(t, "harmony", k, &harmony, 0.45f);
  for (int k = 0; k < kMusicLeads; ++k) each(t, "lead", k, &lead, 0.35f);
}

using Rendered = std::vector<std::shared_ptr<AudioClip>>;

// Each clip is stored in 16 bits as soon as it is made, so the floats of one clip at a time exist.
Rendered render_theme(const Theme& theme) {
  Rendered out;
  for_each_clip_of(theme, [&](const Theme& t, const char* layer, int k, Samples (*make)(const Theme&, int), float peak) {
    Samples samples = make(t, k);
    normalize(samples, peak);
    auto clip = std::make_shared<AudioClip>();
    clip->name = music_clip_name(t.name, layer, k);
    clip->sample_rate = kRate;
    clip->set_samples(samples);
    out.push_back(std::move(clip));
  });
  return out;
}

// Clips of the right lengths without samples, for a run with no listener.
Rendered silent_theme(const Theme& theme) {
  Rendered out;
  for_each_clip_of(theme, [&](const Theme& t, const char* layer, int k, Samples (*)(const Theme&, int), float) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = music_clip_name(t.name, layer, k);
    clip->sample_rate = kRate;
    clip->silent_length = static_cast<float>(phrase_samples(t)) / kRate;
    out.push_back(std::move(clip));
  });
  return out;
}

bool has_theme(const AudioClips& clips, const Theme& t) {
  return clips.get(music_clip_name(t.name, "beat", 0)) != nullptr;
}

void add_rendered(AudioClips& clips, Rendered& rendered) {
  for (auto& clip : rendered) clips.add(std::move(clip));
}

// The themes asked for and not let go, and their renders under way.
struct Pending {
  const Theme* theme;
  std::future<Rendered> work;
};
std::mutex g_lock;
std::vector<const Theme*> g_wanted;
std::vector<Pending> g_pending;
// The themes asked for and not yet started, and the install_ready_music calls (one a frame) left
// before they are (0: at the next). With threads a theme's worker starts in the frame after the
// one that asked for it: that frame (a level's first, at launch the first of all) keeps every core,
// and the music comes in a frame later. Without threads the theme is made on the main thread.
std::vector<const Theme*> g_queued;
int g_frames_to_wait = 0;
constexpr int kFramesBeforeMusic = 3;  // without threads, at start
constexpr int kFramesBeforeWorker = 2;

bool wanted(const Theme* t) { return std::find(g_wanted.begin(), g_wanted.end(), t) != g_wanted.end(); }

void make_theme(AudioClips& clips, const std::string& name, bool want, bool sound) {
  const Theme* t = find_theme(name);
  if (!t) return;
  std::lock_guard guard(g_lock);
  if (!want) {
    std::erase(g_wanted, t);
    std::erase(g_queued, t);
    clips.remove_starting_with("music_" + name + "_");
    return;
  }
  if (!wanted(t)) g_wanted.push_back(t);
  if (has_theme(clips, *t)) return;
  if (!sound) {
    Rendered silent = silent_theme(*t);
    add_rendered(clips, silent);
    return;
  }
  for (const Pending& p : g_pending)
    if (p.theme == t) return;
  if (std::find(g_queued.begin(), g_queued.end(), t) != g_queued.end()) return;
  if (g_queued.empty() && threads_available()) g_frames_to_wait = kFramesBeforeWorker;
  g_queued.push_back(t);
}

// Tens of milliseconds of work: off the main thread, so no frame is late.
void start_workers() {
  for (const Theme* t : std::exchange(g_queued, {}))
    g_pending.push_back({t, std::async(std::launch::async, render_theme, std::cref(*t))});
}

}  // namespace

std::string music_clip_name(const std::string& theme, const char* layer, int variant) {
  return "music_" + theme + "_" + layer + std::to_string(variant);
}

float music_phrase_seconds(const std::string& theme) {
  const Theme* t = find_theme(theme);
  return t ? static_cast<float>(phrase_samples(*t)) / kRate : 0.0f;
}

void start_music_synthesis(AudioClips& clips, bool sound) {
  std::lock_guard guard(g_lock);
  g_wanted.clear();
  g_queued.clear();
  g_pending.clear();
  // Where there are no threads (a page) the first theme is made in a frame soon after the first
  // one: the page shows itself sooner, and its sound starts only at the player's first touch or
  // key anyway.
  g_frames_to_wait = sound && !threads_available() ? kFramesBeforeMusic : 0;
  clips.set_group_maker([sound](AudioClips& c, const std::string& theme, bool want) {
    make_theme(c, theme, want, sound);
  });
}

void install_ready_music(AudioClips& clips) {
  std::unique_lock guard(g_lock);
  if (!g_queued.empty() && threads_available()) {
    if (g_frames_to_wait == 0 || --g_frames_to_wait == 0) start_workers();
  } else if (!g_queued.empty()) {
    if (g_frames_to_wait > 0 && --g_frames_to_wait > 0) return;
    const std::vector<const Theme*> queued = std::exchange(g_queued, {});
    guard.unlock();
    for (const Theme* t : queued) {
      Rendered rendered = render_theme(*t);
      add_rendered(clips, rendered);
    }
    return;
  }
  for (auto it = g_pending.begin(); it != g_pending.end();) {
    if (it->work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    Rendered rendered = it->work.get();
    // A theme let go while it was being made is not kept.
    if (wanted(it->theme)) add_rendered(clips, rendered);
    it = g_pending.erase(it);
  }
}

bool music_being_made() {
  std::lock_guard guard(g_lock);
  return !g_pending.empty() || !g_queued.empty();
}

void synthesize_music_now(AudioClips& clips) {
  for (const Theme& t : kThemes) {
    Rendered rendered = render_theme(t);
    add_rendered(clips, rendered);
  }
}

}  // namespace engine
