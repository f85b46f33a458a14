// The game's sounds, synthesised at start-up of a run with sound (mono, 44.1 kHz, peaks below 1, kept in 16 bits):
// "siren" (rising and falling wail, 2 s loop), "sensor_beep" (a beep and its silence, a
// loop whose rate the pitch sets), "coin" (tick), "click" (button), "win" (bright jingle,
// 1.2 s), "fail" (low thud and buzz, 1 s), "engine" (hum, 1 s loop at idle pitch),
// "cash" (coin count, 0.4 s loop). Loops hold whole periods and start and end at rest.
#pragma once

namespace engine {

class AudioClips;

// Adds (or replaces) every clip above by its name. Without `sound` (a headless run, which
// nobody hears) the clips get their lengths only, so sources still play and end on time,
// and nothing is synthesised.
void synthesize_clips(AudioClips& clips, bool sound = true);

}  // namespace engine
