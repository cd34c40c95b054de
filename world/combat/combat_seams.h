// What combat needs of subsystems built above it (the player object, the
// display, the terrain, on-foot behaviour, the game pad). Each hook is
// installed by its owner at start-up; until then the defaults below stand,
// and a console server runs every rule without them.
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"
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

// --- Weapon fire, cloak and contrails -----------------------------------------
// Start and second point of barrel g of the shooter's animated model-mount
// group (models): 1 found, 0 no animated group, -1 fewer barrels present
// (nothing fires). Default: 0.
extern int (*seam_barrel_points)(dynamic* shooter, int g, vec3d* start, vec3d* second);
// The aim matrix of the player's carrier (aim flag set) or ground vehicle;
// false when the craft does not aim by it. Default: false.
extern bool (*seam_player_aim_matrix)(dynamic* craft, mat3* aim);
// The player's tracked missile (display). Default: nothing.
extern void (*seam_track_missile)(dynamic* missile);
// A person's hand weapon (on-foot behaviour): 0 no weapon node, 1 a node
// without a GUN tag, 2 the tag's start and second point in the person's
// frame. Default: 0.
extern int (*seam_hand_weapon_points)(dynamic* person, vec3d* start, vec3d* second);
// Hand height of a person. Default: 0.
extern float (*seam_hand_height)(dynamic* person);
// `dynamic::fp_attach_gear`, `dynamic::select_best_weapon`,
// `dynamic::decloak_to_fire` (on-foot behaviour and AI). Defaults: nothing.
extern void (*seam_fp_attach_gear)(dynamic* person);
extern void (*seam_select_best_weapon)(dynamic* person);
extern void (*seam_decloak_to_fire)(dynamic* d);
// Integrity of what serves a player craft's guns (player object). Default: 0.
extern int (*seam_craft_gun_integrity)(const dynamic* craft);
// A trail on the contrail tag i of a model node (smoke or laser, with the
// smoke's flag), and the end of such a trail (effects). Defaults: nothing.
extern void (*seam_contrail_attach)(const model_node* node, int tag, bool smoke, bool flag);
extern void (*seam_contrail_finish)(const model_node* node, int tag);
// The local player's transit sequence step (movement). Default: 0.
extern int (*seam_transit_sequence)();

// Puts every hook back to its default (tests).
void combat_seams_reset();
// Names of the hooks still at their defaults, in declaration order.
const char* const* combat_seams_missing(int* count);
