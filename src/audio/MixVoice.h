// One sound the audio thread plays, as the main thread saw it at the last frame,
// and the pure mixing step that turns a list of them into stereo output.
#pragma once

#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"

namespace engine {

struct MixVoice {
  const AudioClip* clip = nullptr;  // kept alive by the main thread while listed
  double position = 0.0;            // read cursor in clip samples
  float pitch = 1.0f;               // playback rate; 2 reads the clip twice as fast
  float volume = 1.0f;              // 0..1
  bool loop = false;
  bool finished = false;     // a non-looping voice that ran off its clip's end
  uint64_t key = 0;          // which source (and which of its sounds) this is
  float source_time = 0.0f;  // the source's own position in seconds when listed
  float last_gain = -1.0f;   // gain at the end of the previous block; negative: none yet
};

// Settings of one mixing call.
struct MixSettings {
  int output_rate = 44100;     // output frames per second
  float master_volume = 1.0f;  // 0..1, applied to every voice
  bool paused = false;         // global pause: silence, and no cursor moves
};

// Mixes `voices` into `out` (interleaved stereo, 2 floats per frame, overwritten), resampling
// each by its pitch with linear interpolation, ramping gain changes across the block and
// passing the sum through a soft limiter so it never leaves -1..1. Moves each voice's
// cursor on (wrapping loops, marking ended voices finished); while paused writes silence
// and leaves every voice as it was.
void mix_voices(std::span<MixVoice> voices, const MixSettings& settings, std::span<float> out);

// Carries the audio thread's cursors over to a fresh list from the main thread: each
// incoming voice continues the playing voice of the same key whose listed source_time it
// follows (not restarted: never backwards for a non-looping voice), keeping that cursor
// unless it drifted more than `tolerance` seconds from the source; others start at the
// source's position.
void carry_cursors(std::span<MixVoice> incoming, std::span<MixVoice> playing, float tolerance);

// The soft limiter: linear up to 0.75 in magnitude, then bending smoothly towards 1.
float soft_limit(float x);

}  // namespace engine
