/*
 * Gives the key handlers their shared state and small helpers: crew messages that all pass through
 * say, sounds, and tests of the game and its objects that accept null.
 */
#include "keys/keys_common.h"

#include <string>

#include "audio/game_sound.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"

key_state_t key_state;

// Assigns a fresh struct, so each field returns to its declared default, such as -1 for both
// pad_previous_axis entries.
void key_state_reset() { key_state = key_state_t{}; }

namespace keys {

void say(int speaker, const char* text_key, const char* voice, int delay_ms, int colour, int code) {
    seam_crew_message_post(speaker, msgtree_lookup(text_key), voice, delay_ms, colour, code);
}

void officer(int speaker, const char* text_key, int delay_ms, int code) {
    // Kept in a local because c_str() points into it and must stay valid until say returns.
    const std::string wav = std::string(text_key) + ".WAV";
    say(speaker, text_key, wav.c_str(), delay_ms, 15, code);
}

void ask(const char* text_key, int code, const char* voice, int colour) { say(0, text_key, voice, 0, colour, code); }

void voice(const char* file, int delay_ms) { voice_queue(file, delay_ms); }

void beep(const char* file) { sound_play(file, nullptr, nullptr, 0.0f, 1.0f, 0.0f); }

bool local_game() { return local_player && !mp_client; }

bool debug_keys_enabled() { return debug_log != nullptr || debug_keys; }

bool on_surface(const dynamic* d) { return d && d->region && d->region->surface; }

bool is_full(const dynamic* d) { return d && (d->flags & kDynFull); }

}  // namespace keys
