#include "audio/ClipSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "audio/TurningSines.h"
#include "engine/audio/AudioClip.h"
#include "engine/host/Threads.h"

namespace engine {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

using Samples = std::vector<float>;

Samples silence(double seconds) { return Samples(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f); }

double at(size_t i) { return static_cast<double>(i) / kRate; }

// Rises from 0 to 1 over `attack` seconds and falls back to 0 over the last `release`
// seconds before `end`, both as half cosines so neither edge clicks.
double edges(double t, double attack, double release, double end) {
  double g = 1.0;
  if (attack > 0.0 && t < attack) g *= 0.5 - 0.5 * std::cos(kTau * 0.5 * t / attack);
  double left = end - t;
  if (release > 0.0 && left < release) g *= left <= 0.0 ? 0.0 : 0.5 - 0.5 * std::cos(kTau * 0.5 * left / release);
  return t < 0.0 ? 0.0 : g;
}

// Scales the clip so its loudest sample has magnitude `peak`.
void normalize(Samples& s, float peak) {
  float m = 0.0f;
  for (float x : s) m = std::max(m, std::fabs(x));
  if (m <= 0.0f) return;
  float k = peak / m;
  for (float& x : s) x *= k;
}

// Adds a decaying ping made of (frequency, weight) partials, starting at `start` seconds
// and lasting `length` seconds. The partials turn (TurningSines) and the decay falls by one
// factor a sample, as in the music: the same samples as std::sin and std::exp.
void add_ping(Samples& s, double start, double length, double decay,
              std::initializer_list<std::pair<double, double>> partials, double level = 1.0) {
  TurningSines waves;
  for (auto [f, w] : partials) waves.add(kTau * f / kRate, w);
  size_t first = static_cast<size_t>(std::lround(start * kRate));
  size_t count = static_cast<size_t>(std::lround(length * kRate));
  const double fall_step = std::exp(-1.0 / (decay * kRate));
  double fall = 1.0;
  for (size_t j = 0; j < count && first + j < s.size(); ++j) {
    double t = at(j);
    const double v = waves.next();
    s[first + j] += static_cast<float>(level * v * fall * edges(t, 0.0015, 0.008, length));
    fall *= fall_step;
  }
}

// The siren's pitch sweeps 650 -> 1150 -> 650 Hz over two seconds; its average of 900 Hz
// makes 1800 whole cycles, so the wave joins itself exactly at the loop point.
Samples siren() {
  Samples s = silence(2.0);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    double phase = kTau * (900.0 * t - 250.0 * std::sin(kTau * 0.5 * t) / (kTau * 0.5));
    // The second harmonic's sign keeps the slope gentle at each zero crossing, so the
    // loop point (a zero crossing) sits close to zero.
    // The harmonics from the one sine and cosine: sin 2x = 2 sin x cos x, sin 3x = sin x (3 - 4 sin^2 x).
    const double sine = std::sin(phase), cosine = std::cos(phase);
    s[i] = static_cast<float>(sine - 0.3 * (2.0 * sine * cosine) + 0.12 * (sine * (3.0 - 4.0 * sine * sine)));
  }
  normalize(s, 0.5f);
  return s;
}

// An 80 ms beep and the silence after it: looped it ticks four times a second at pitch 1,
// faster as the pitch rises.
Samples sensor_beep() {
  Samples s = silence(0.25);
  const double beep = 0.08;
  for (size_t i = 0; i < s.size() && at(i) < beep; ++i) {
    double t = at(i);
    double v = std::sin(kTau * 2000.0 * t) + 0.2 * std::sin(kTau * 4000.0 * t);
    s[i] = static_cast<float>(v * edges(t, 0.003, 0.008, beep));
  }
  normalize(s, 0.5f);
  return s;
}

Samples coin() {
  Samples s = silence(0.12);
  add_ping(s, 0.0, 0.12, 0.03, {{2637.0, 1.0}, {3951.0, 0.35}, {5274.0, 0.15}});
  normalize(s, 0.45f);
  return s;
}

// A tick of filtered noise over a short tone; the noise is seeded so every run sounds the same.
Samples click() {
  Samples s = silence(0.03);
  uint32_t state = 0x2545f491u;
  double low = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    double noise = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
    low += 0.35 * (noise - low);
    double v = 0.6 * std::sin(kTau * 1500.0 * t) + 0.4 * low;
    s[i] = static_cast<float>(v * std::exp(-t / 0.006) * edges(t, 0.001, 0.006, 0.03));
  }
  normalize(s, 0.5f);
  return s;
}

// An arpeggio C5 E5 G5 C6 of bell-like notes, ringing out as a C major chord.
Samples win() {
  Samples s = silence(1.2);
  const double notes[] = {523.25, 659.26, 783.99, 1046.5};
  for (int k = 0; k < 4; ++k) {
    double f = notes[k];
    double start = 0.1 * k;
    double length = 1.2 - start;
    double decay = k == 3 ? 0.35 : 0.18;
    add_ping(s, start, length, decay, {{f, 1.0}, {2.0 * f, 0.35}, {3.0 * f, 0.12}});
  }
  // The chord's upper notes join the last one.
  add_ping(s, 0.3, 0.9, 0.3, {{1318.5, 0.5}, {1568.0, 0.35}});
  for (size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(edges(at(i), 0.0, 0.08, 1.2));
  normalize(s, 0.6f);
  return s;
}

// sin(x) + sin(2x)/2 + ... + sin(nx)/n, with one sine and one cosine: sin((h+1)x) = 2cos(x)sin(hx) - sin((h-1)x).
double harmonic_sum(double x, int n) {
  const double twice_cos = 2.0 * std::cos(x);
  double before = 0.0, now = std::sin(x), sum = 0.0;
  for (int h = 1; h <= n; ++h) {
    sum += now / h;
    const double next = twice_cos * now - before;
    before = now;
    now = next;
  }
  return sum;
}

// A falling low thump, then a detuned buzz (band-limited sawtooths) that dies away.
Samples fail() {
  Samples s = silence(1.0);
  double thud_phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    double f = 45.0 + 45.0 * std::exp(-t / 0.06);
    thud_phase += kTau * f / kRate;
    double thud = std::sin(thud_phase) * std::exp(-t / 0.09) * edges(t, 0.003, 0.0, 1.0);
    double buzz = 0.0;
    if (t >= 0.1) {
      double u = t - 0.1;
      buzz = harmonic_sum(kTau * 98.0 * u, 12) + harmonic_sum(kTau * 92.5 * u, 12);
      buzz *= 0.18 * std::exp(-u / 0.5) * edges(u, 0.02, 0.15, 0.9);
    }
    s[i] = static_cast<float>(thud + buzz);
  }
  normalize(s, 0.6f);
  return s;
}

// Whole-hertz partials over exactly one second, so every one completes and the hum loops
// seamlessly; the 20 Hz swell is the firing of the cylinders.
Samples engine_hum() {
  Samples s = silence(1.0);
  const std::pair<double, double> partials[] = {{40, 0.5}, {80, 1.0}, {81, 0.2}, {120, 0.5}, {160, 0.25}, {240, 0.12}};
  for (size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    double v = 0.0;
    for (auto [f, w] : partials) v += w * std::sin(kTau * f * t);
    s[i] = static_cast<float>(v * (1.0 + 0.25 * std::sin(kTau * 20.0 * t)));
  }
  normalize(s, 0.5f);
  return s;
}

// Four coin ticks, alternating in pitch, each fading out before the next.
Samples cash() {
  Samples s = silence(0.4);
  for (int k = 0; k < 4; ++k) {
    double f = k % 2 == 0 ? 2637.0 : 3136.0;
    add_ping(s, 0.1 * k, 0.07, 0.015, {{f, 1.0}, {1.5 * f, 0.3}});
  }
  normalize(s, 0.45f);
  return s;
}

struct ClipRecipe {
  const char* name;
  double seconds;  // the length the recipe makes
  Samples (*make)();
};

const ClipRecipe kRecipes[] = {
    {"siren", 2.0, siren}, {"sensor_beep", 0.25, sensor_beep}, {"coin", 0.12, coin}, {"click", 0.03, click},
    {"win", 1.2, win},     {"fail", 1.0, fail},                {"engine", 1.0, engine_hum}, {"cash", 0.4, cash},
};

}  // namespace

void synthesize_clips(AudioClips& clips, bool sound) {
  // Each sound on a thread of its own where there are threads: start-up waits for the slowest.
  const auto policy = sound && threads_available() ? std::launch::async : std::launch::deferred;
  std::vector<std::future<std::shared_ptr<AudioClip>>> made;
  for (const auto& recipe : kRecipes) {
    auto make = [&recipe, sound] {
      auto clip = std::make_shared<AudioClip>();
      clip->name = recipe.name;
      clip->sample_rate = kRate;
      if (sound)
        clip->set_samples(recipe.make());
      else
        clip->silent_length = static_cast<float>(recipe.seconds);
      return clip;
    };
    try {
      made.push_back(std::async(policy, make));
    } catch (const std::system_error&) {  // no thread to spare: made when collected
      made.push_back(std::async(std::launch::deferred, make));
    }
  }
  for (auto& clip : made) clips.add(clip.get());
}

}  // namespace engine
