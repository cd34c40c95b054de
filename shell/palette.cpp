#include "shell/palette.h"

#include <algorithm>

#include "shell/seams.h"

namespace {

constexpr std::array<palette_rgb, kPaletteSize> make_base() {
    std::array<palette_rgb, kPaletteSize> p{};  // entries not named below are black
    const palette_rgb vga[16] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    };
    for (int i = 0; i < 16; ++i) p[i] = vga[i];
    // Entries 16-191 that no fixed colour names: a grey ramp, then wheels of
    // 24 hues (blue, magenta, red, yellow, green, cyan) at three saturations,
    // bright, medium and dim, so that maps and markers drawn by index show.
    for (int i = 16; i < 32; ++i) {
        const uint8_t g = static_cast<uint8_t>((i - 15) * 63 / 16);
        p[i] = {g, g, g};
    }
    constexpr int kHighs[3] = {63, 28, 16};
    for (int i = 32; i < 192; ++i) {
        const int block = (i - 32) / 72, tier = (i - 32) % 72 / 24, hue = (i - 32) % 24;
        const int high = kHighs[block], low = tier == 0 ? 0 : tier == 1 ? high / 2 : high * 7 / 10;
        const int side = hue / 4, step = hue % 4;  // six sides of four steps
        const int up = low + (high - low) * step / 4, down = high - (high - low) * step / 4;
        int r = low, g = low, b = low;
        switch (side) {
            case 0: r = up; b = high; break;    // blue to magenta
            case 1: r = high; b = down; break;  // magenta to red
            case 2: r = high; g = up; break;    // red to yellow
            case 3: r = down; g = high; break;  // yellow to green
            case 4: g = high; b = up; break;    // green to cyan
            default: g = down; b = high; break; // cyan to blue
        }
        p[i] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    }
    p[32] = {16, 16, 16};
    p[48] = {32, 32, 32};
    p[64] = {10, 0, 0};
    p[128] = {7, 12, 13};
    p[255] = {kPaletteMax, kPaletteMax, kPaletteMax};
    return p;
}

}  // namespace

const std::array<palette_rgb, kPaletteSize> palette_base = make_base();
palette_rgb palette_live[kPaletteSize];
int32_t palette_pulse_level = 0;

void palette_load(bool keep) {
    if (!keep) std::copy(palette_base.begin(), palette_base.end(), palette_live);
    palette_live[255] = {kPaletteMax, kPaletteMax, kPaletteMax};
}

void palette_pulse() {
    const palette_pulse_seam* seam = get_palette_pulse_seam();
    if (!seam || !seam->game_minutes || !seam->player_craft_region || !seam->tactical_map_region ||
        !seam->tactical_map_view_mode || !seam->region_kind || !seam->region_link_period)
        return;

    const void* region = seam->player_craft_region();
    if (!region) return;
    if (const void* map_region = seam->tactical_map_region()) {
        if (!seam->tactical_map_view_mode()) return;
        region = map_region;
    }
    if ((seam->region_kind(region) & 2) == 0) return;
    int32_t period = 0;
    // A period of 0 or less has no phase: the ramp stays as it is.
    if (!seam->region_link_period(region, &period) || period <= 0) return;

    const uint64_t minutes = seam->game_minutes();
    const int32_t phase = static_cast<uint16_t>((minutes % static_cast<uint64_t>(period)) * 1000 / period);
    const int32_t level = std::clamp(phase > 499 ? 770 - phase : phase - 230, 10, 60);
    if (level == palette_pulse_level) return;
    palette_pulse_level = level;

    const int32_t c = std::min(level < 17 ? level * 3 - 18 : level + 20, 63);
    const int32_t d = (level * 3) >> 2;
    // The fixed-point mul_div never saturates here (small non-negative terms
    // over 14), so plain integer arithmetic gives the same ramp.
    for (int32_t i = 0; i < kPulseCount; ++i) {
        palette_live[kPulseFirst + i] = {static_cast<uint8_t>(d + (c - d) * i / 14),
                                         static_cast<uint8_t>(d + (level - d) * i / 14), static_cast<uint8_t>(level)};
    }
}
