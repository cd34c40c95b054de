#include "audio/seams.h"

#include <cstdint>

audio_seams_t audio_seams;

int audio_config_int(const char* key, int fallback) {
    return audio_seams.config_int ? audio_seams.config_int(key, fallback) : fallback;
}

int audio_game_minute() { return audio_seams.game_minute ? audio_seams.game_minute() : 0; }

int audio_rand() {
    if (audio_seams.game_rand) return audio_seams.game_rand();
    static uint32_t state = 0;
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}
