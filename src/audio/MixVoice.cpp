/*
 * Mixes a list of voices into one block of stereo and carries playback state from the list being
 * played to the one replacing it. A fresh list goes through carry_cursors before mix_voices, which
 * starts from the position and last_gain it finds in each voice. The mix writes cursor, gain and
 * finished flag back into the same voices, ready for the next carry. Carrying uses up the playing
 * list, as matched entries lose their clip.
 */
#include "audio/MixVoice.h"

#include <algorithm>
#include <cmath>

namespace engine {

void carry_cursors(std::span<MixVoice> incoming, std::span<MixVoice> playing, float tolerance) {
  for (MixVoice& in : incoming) {
    MixVoice* best = nullptr;
    float best_gap = 0.0f;
    for (MixVoice& p : playing) {
      if (p.clip != in.clip || p.key != in.key || !p.clip) continue;
      float gap = in.source_time - p.source_time;
      // A non-looping sound only moves forward; going back means it was started again.
      if (!in.loop && gap < -1e-6f) continue;
      // Looped times are compared the short way round: in a 2 s clip, 1.9 s and 0.1 s are 0.2 s
      // apart, not 1.8.
      if (in.loop) {
        float len = p.clip->length();
        gap = std::fabs(gap);
        if (len > 0.0f) {
          gap = std::fmod(gap, len);
          gap = std::min(gap, len - gap);
        }
      }
      if (!best || gap < best_gap) {
        best = &p;
        best_gap = gap;
      }
    }
    if (!best) continue;
    const double rate = best->clip->sample_rate;
    double drift = std::fabs(best->position - in.position);
    if (in.loop && !best->clip->empty()) {
      const double n = static_cast<double>(best->clip->frames());
      drift = std::fmod(drift, n);
      drift = std::min(drift, n - drift);
    }
    // Taken over even when the cursor is not, so the volume ramps on from what was last heard.
    in.last_gain = best->last_gain;
    if (drift <= tolerance * rate) {
      in.position = best->position;
      in.finished = best->finished;
    }
    best->clip = nullptr;  // used up: one playing voice continues one incoming voice
  }
}

// An input of 1.0 gives 0.75 + 0.25 * tanh(1), about 0.94.
float soft_limit(float x) {
  constexpr float knee = 0.75f;
  constexpr float room = 1.0f - knee;
  float a = std::fabs(x);
  if (a <= knee) return x;
  // tanh has slope 1 at 0, so the bend joins the straight part without a corner.
  float y = knee + room * std::tanh((a - knee) / room);
  return x < 0.0f ? -y : y;
}

void mix_voices(std::span<MixVoice> voices, const MixSettings& settings, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const size_t frames = out.size() / 2;
  if (settings.paused || frames == 0 || settings.output_rate <= 0) return;
  const float master = std::clamp(settings.master_volume, 0.0f, 1.0f);

  for (MixVoice& v : voices) {
    if (v.finished || !v.clip || v.clip->empty() || v.clip->sample_rate <= 0) continue;
    const AudioClip& s = *v.clip;
    const size_t n = s.frames();
    const double length = static_cast<double>(n);
    // Clip frames per output frame: pitch 2 on a 22050 Hz clip at 44100 Hz output gives 1. A
    // negative pitch holds the cursor still.
    const double step = std::max(0.0f, v.pitch) * static_cast<double>(v.clip->sample_rate) / settings.output_rate;
    const float target = std::clamp(v.volume, 0.0f, 1.0f) * master;
    const float start = v.last_gain < 0.0f ? target : v.last_gain;
    const float ramp = (target - start) / static_cast<float>(frames);
    double pos = v.position;
    if (pos < 0.0) pos = 0.0;
    if (pos >= length) {
      if (!v.loop) {
        v.finished = true;
        continue;
      }
      pos = std::fmod(pos, length);
    }

    for (size_t i = 0; i < frames; ++i) {
      size_t idx = static_cast<size_t>(pos);
      float frac = static_cast<float>(pos - static_cast<double>(idx));
      float a = s.sample(idx);
      // Past the last sample a loop blends into its first, other sounds into silence.
      float b = idx + 1 < n ? s.sample(idx + 1) : (v.loop ? s.sample(0) : 0.0f);
      // Counting from i + 1 lands the last frame on target, the value last_gain keeps.
      float gain = start + ramp * static_cast<float>(i + 1);
      out[2 * i] += (a + (b - a) * frac) * gain;
      pos += step;
      if (pos >= length) {
        if (!v.loop) {
          v.finished = true;
          pos = length;
          break;
        }
        pos = std::fmod(pos, length);
      }
    }
    v.position = pos;
    v.last_gain = target;
  }

  for (size_t i = 0; i < frames; ++i) {
    float m = soft_limit(out[2 * i]);
    out[2 * i] = m;
    out[2 * i + 1] = m;
  }
}

}  // namespace engine
