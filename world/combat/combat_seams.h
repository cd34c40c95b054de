// What combat needs of subsystems built above it (the player object, the
// display, the terrain, on-foot behaviour, the game pad). Each hook is
// installed by its owner at start-up; until then the defaults below stand,
// and a console server runs every rule without them.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct model_node;

// --- Player object ---------------------------------------------------------
// `craft_has_gun`, `craft_has_weapon_pods`, `craft_can_fire`. Defaults: no.
extern bool (*seam_craft_has_gun)(dynamic* craft);
extern bool (*seam_craft_has_weapon_pods)(dynamic* craft);
extern bool (*seam_craft_can_fire)(dynamic* craft);
// `dynamic::launch_stores` of the given kind (1 guns, 3 turrets, 4 pods).
// Default: nothing.
extern void (*seam_launch_stores)(dynamic* craft, int kind);
// The craft's selected weapon-pod store index. Default: 0 (none).
extern int (*seam_selected_pod_store)(dynamic* craft);
// `marine_radio_message` to a craft slot. Default: nothing.
extern void (*seam_marine_radio_message)(int craft_slot, const char* key);

// --- Game pad ----------------------------------------------------------------
// Pad 0's two motor speeds (0-0xFFFF). Default: nothing.
extern void (*seam_pad_motors)(int low, int high);

// Puts every hook back to its default (tests).
void combat_seams_reset();
// Names of the hooks still at their defaults, in declaration order.
const char* const* combat_seams_missing(int* count);
