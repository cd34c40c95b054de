// What craft on planet surfaces and in water need of the mission scripts and
// the player's ship systems, installed by their owners at start-up; until
// then the defaults stand and do nothing.
#pragma once

struct dynamic;

// `script_fire_water_landing`: the craft's water-landing triggers with its
// landing key. Default: nothing.
extern void (*seam_water_landing_trigger)(dynamic* d, int key);
// One of the player's craft that came down in water shuts down: reactor and
// engine off, its tow dropped. Default: nothing.
extern void (*seam_craft_shut_down)(dynamic* d);

// Puts every hook back to its default.
void surfaces_seams_reset();
// Names of the hooks still at their defaults.
const char* const* surfaces_seams_missing(int* count);
