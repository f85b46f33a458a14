// The game's music, made by a small sequencer over synthesised voices: two themes, "menu"
// (cheerful, C major, 120 beats a minute) and "drive" (lighter, G major, 100), each as
// phrases of two bars in three layers that a player combines freely: "music_<theme>_beat<k>"
// (drums, kMusicBeats variants), "music_<theme>_harmony<k>" (bass and pad over a chord
// progression, kMusicHarmonies) and "music_<theme>_lead<k>" (a pentatonic melody that fits
// every progression, kMusicLeads). Every clip of a theme has the same length, so layers
// started together stay together; each starts and ends at rest.
#pragma once

#include <string>

namespace engine {

class AudioClips;

inline constexpr int kMusicBeats = 3;
inline constexpr int kMusicHarmonies = 4;
inline constexpr int kMusicLeads = 4;

// "music_menu_lead2" and the like.
std::string music_clip_name(const std::string& theme, const char* layer, int variant);
// Seconds of one phrase of `theme` ("menu" or "drive"; 0 for another).
float music_phrase_seconds(const std::string& theme);

// Makes the music on request, a theme at a time: after this, `clips.want_group(theme)` has that
// theme's clips rendered on a worker thread from the second install_ready_music call on (with
// `sound`: the frame that asked, a level's first, keeps the cores; without threads, in the next
// install_ready_music call on the caller's, the first after a few frames), or adds silent clips
// of the right lengths at once (without), and `clips.release_group(theme)` drops them, so only
// the themes in use take memory. Call once, after synthesize_clips.
void start_music_synthesis(AudioClips& clips, bool sound);
// Adds the rendered clips once the worker is done; cheap otherwise (the mixer calls it each frame).
void install_ready_music(AudioClips& clips);
// True while a theme asked for is still being made or waits to be installed.
bool music_being_made();
// Renders every clip of both themes now, on this thread (tests and benchmarks).
void synthesize_music_now(AudioClips& clips);

}  // namespace engine
