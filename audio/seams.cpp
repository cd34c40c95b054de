/*
 * Answers the sound layer's questions through the audio_seams function pointers, or with a
 * fallback while a pointer is null, so callers of these wrappers need no null test.
 */
#include "audio/seams.h"

#include <cstdint>

audio_seams_t audio_seams;

int audio_config_int(const char* key, int fallback) {
    return audio_seams.config_int ? audio_seams.config_int(key, fallback) : fallback;
}

bool audio_config_bool(const char* key, bool fallback) {
    return audio_seams.config_bool ? audio_seams.config_bool(key, fallback) : fallback;
}

int audio_game_minute() { return audio_seams.game_minute ? audio_seams.game_minute() : 0; }

int audio_rand() {
    if (audio_seams.game_rand) return audio_seams.game_rand();
    static uint32_t state = 0;
    // The state wraps modulo 2^32 and bits 16 to 30 give 0..32767; from state 0 the first result
    // is 38.
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}

const char* const* audio_seams_missing(int* count) {
    // Has room for one name per pointer in the struct. The next call overwrites the array, and
    // only the first count names are current.
    static const char* names[sizeof(audio_seams_t) / sizeof(void*)];
    int n = 0;
#define SEAM(name) \
    if (!audio_seams.name) names[n++] = #name;
    SEAM(config_int)
    SEAM(config_bool)
    SEAM(game_minute)
    SEAM(game_directory)
    SEAM(game_rand)
    SEAM(use_software_audio)
    SEAM(external_camera)
    SEAM(view_slot)
    SEAM(has_model)
    SEAM(model_half_height)
    SEAM(camera_space_position)
    SEAM(engine_velocity)
    SEAM(player_craft)
    SEAM(craft_object)
    SEAM(craft_is_carrier)
    SEAM(craft_is_fighter)
    SEAM(craft_info)
#undef SEAM
    *count = n;
    return names;
}
