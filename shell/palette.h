// The game's 256-colour palette of 6-bit components: the fixed base palette,
// the live copy that 2D drawing reads, and the 15-colour ramp at entries
// 240-254 that pulses with the game clock in some regions.
#pragma once
#include <array>
#include <cstdint>

inline constexpr int kPaletteSize = 256;
inline constexpr int kPulseFirst = 240;
inline constexpr int kPulseCount = 15;
inline constexpr uint8_t kPaletteMax = 63;

struct palette_rgb {
    uint8_t r, g, b;
    bool operator==(const palette_rgb&) const = default;
};

// Entries 0-15 are the 16 standard VGA colours; the HUD, the pages and the 2D
// drawing take their named colours from it by index (see palette.cpp).
extern const std::array<palette_rgb, kPaletteSize> palette_base;
extern palette_rgb palette_live[kPaletteSize];
// The level the ramp was last drawn for; the transit sequences reset it to force a recomputation.
extern int32_t palette_pulse_level;

// Unless keep is set, copies the base palette into the live one; entry 255 is always white.
void palette_load(bool keep);
// Recomputes the pulse ramp from the region the player sees (see shell/seams.h).
void palette_pulse();
