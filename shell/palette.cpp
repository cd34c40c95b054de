#include "shell/palette.h"

#include <algorithm>
#include <iterator>

#include "shell/seams.h"

namespace {

// Every colour the HUD, the pages and the 2D drawing name by index, with the
// word they use for it. Entries between two rows are filled in a straight
// line from one to the other, so the ramps that some drawings step through
// (a box growing from 71 upward, the map grid fading from 159) run smoothly
// and no entry below 192 is black.
struct named_colour {
    int index;
    palette_rgb rgb;
    const char* word;
};
constexpr named_colour kNamedColours[] = {
    {0, {0, 0, 0}, "black"},
    {1, {0, 0, 42}, "blue"},
    {2, {0, 42, 0}, "green (dark green)"},
    {3, {0, 42, 42}, "cyan"},
    {4, {42, 0, 0}, "dark red"},
    {5, {42, 0, 42}, "magenta"},
    {6, {42, 21, 0}, "brown"},
    {7, {42, 42, 42}, "grey"},
    {8, {21, 21, 21}, "dark grey"},
    {9, {21, 21, 63}, "light blue"},
    {10, {21, 63, 21}, "light green"},
    {11, {21, 63, 63}, "light cyan"},
    {12, {63, 21, 21}, "light red"},
    {13, {63, 21, 63}, "light magenta"},
    {14, {63, 63, 21}, "yellow (pale yellow)"},
    {15, {63, 63, 63}, "white"},
    {16, {1, 1, 1}, "foot of the grey ramp"},
    {20, {4, 4, 4}, "near black"},
    {32, {16, 16, 16}, "very dark grey"},
    {40, {24, 24, 24}, "dark grey"},
    {48, {32, 32, 32}, "grey"},
    {64, {10, 0, 0}, "darkest red"},
    {68, {24, 0, 0}, "dark red"},
    {74, {45, 0, 0}, "dark red"},
    {79, {63, 0, 0}, "red"},
    {90, {63, 48, 0}, "amber"},
    {92, {63, 57, 0}, "amber"},
    {95, {63, 63, 0}, "yellow"},
    {96, {0, 21, 0}, "dark green"},
    {99, {1, 31, 1}, "green"},
    {101, {4, 38, 4}, "green"},
    {105, {6, 10, 14}, "navy"},
    {111, {16, 22, 36}, "steel blue"},
    {127, {63, 52, 45}, "pale orange"},
    {128, {7, 12, 13}, "dark slate"},
    {192, {0, 0, 0}, "black (to 254)"},
    {255, {kPaletteMax, kPaletteMax, kPaletteMax}, "white"},
};

constexpr uint8_t between(uint8_t from, uint8_t to, int step, int steps) {
    // Rounded toward the entry it leaves, so that a fade to black stays lit
    // up to the black entry itself.
    const int sum = from * (steps - step) + to * step;
    return static_cast<uint8_t>(from > to ? (sum + steps - 1) / steps : sum / steps);
}

constexpr std::array<palette_rgb, kPaletteSize> make_base() {
    std::array<palette_rgb, kPaletteSize> p{};  // 193-254 stay black
    for (size_t row = 0; row < std::size(kNamedColours); ++row) {
        const named_colour& a = kNamedColours[row];
        p[a.index] = a.rgb;
        if (row + 1 == std::size(kNamedColours) || a.index >= 192) continue;
        const named_colour& b = kNamedColours[row + 1];
        const int steps = b.index - a.index;
        for (int k = 1; k < steps; ++k)
            p[a.index + k] = {between(a.rgb.r, b.rgb.r, k, steps), between(a.rgb.g, b.rgb.g, k, steps),
                              between(a.rgb.b, b.rgb.b, k, steps)};
    }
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
