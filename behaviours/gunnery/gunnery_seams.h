// What the gunnery needs of subsystems built above it. Each hook is installed
// by its owner at start-up; until then the defaults below stand.
#pragma once

#include "engine/gfx/math/kv_matrix.h"

struct dynamic;
struct model_node;

// Writes a model node's local matrix (models). Default: nothing.
extern void (*seam_node_set_local_matrix)(model_node* node, const kvMatrix& local);
// `craft_loadout_view_apply`: a player craft's weapon list after a launch
// (player object). Default: nothing.
extern void (*seam_loadout_view_apply)(dynamic* craft);
// `dynamic::fp_weapon_ai`: a person's shot when its tactics ask for fire
// (on-foot behaviour). Default: nothing.
extern void (*seam_fp_weapon_ai)(dynamic* person);

// Puts every hook back to its default.
void gunnery_seams_reset();
// Names of the hooks still at their defaults.
const char* const* gunnery_seams_missing(int* count);
