// What the shell needs of subsystems built above it. Each subsystem installs
// its part at start-up; until then the shell does without (nothing pretends).
#pragma once
#include <cstdint>

// The palette's pulse ramp follows the region the player sees: the player
// craft's region, or the region the tactical map shows while its view mode is
// on. Regions are opaque here.
struct palette_pulse_seam {
    // Game minutes counted by the game clock.
    uint32_t (*game_minutes)();
    // The player craft's region; none without a player craft.
    const void* (*player_craft_region)();
    // The region the tactical map holds, or none, and whether its view mode is set.
    const void* (*tactical_map_region)();
    bool (*tactical_map_view_mode)();
    // The region's kind bits (bit value 2: the region pulses).
    int32_t (*region_kind)(const void* region);
    // The 32-bit period of the region's linking entry; false when it has none.
    bool (*region_link_period)(const void* region, int32_t* period);
};

// Installs the seam (none uninstalls it: the ramp stays as it is).
void set_palette_pulse_seam(const palette_pulse_seam* seam);
const palette_pulse_seam* get_palette_pulse_seam();
