// Texts and voice files of the numbered messages that officers speak, read
// from "soundfx.ini"; entry i is message number i.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSoundFxCount = 483;

struct soundfx_entry {
    std::string text;   // upper case, format specifiers kept
    std::string voice;  // voice file name without its extension
};

// Empty until loaded; then exactly 483 entries.
extern std::vector<soundfx_entry> soundfx_table;

// 0 loaded or already loaded, 1 failed.
int16_t soundfx_ini_load();
void soundfx_table_free();
