// What movement needs of subsystems built above it (terrain, mission
// scripts, the player's craft controls). Each hook is installed by its owner
// at start-up; until then the defaults below stand and pretend nothing.
#pragma once
#include <cstdint>

struct dynamic;

// Terrain height under (x, y) and whether the loaded terrain answered it.
// Default: no planet, height 0, not answered.
struct terrain_height_result {
    float height = 0.0f;
    bool found = false;
};
extern terrain_height_result (*seam_terrain_height)(double x, double y);
// Clears a mission-script flag of the object's wing. Default: nothing.
extern void (*seam_script_flag_clear)(dynamic* d, uint32_t flag);
// Starts the engine of one of the player's craft. Default: nothing.
extern void (*seam_engine_start)(dynamic* d);

// Puts every hook back to its default.
void motion_seams_reset();
