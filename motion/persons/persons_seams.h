// What the person physics and the on-foot rules need of parts built above
// the movement code: the person's gear and item in hand, its death, and
// the player's career. Each hook is installed by its owner at start-up.
#pragma once
#include <cstdint>

struct dynamic;

// `dynamic::equip_item` (slot -1..36, -1 holsters; mode -1 or 0-3): the
// slot in hand. Default: nothing held, -1.
extern int (*seam_equip_item)(dynamic* d, int slot, int mode);
// Sets the gait of a person's gear. Default: nothing.
extern void (*seam_person_set_gait)(dynamic* d, int gait);
// `dynamic::explode` (killer, flag, reason). Default: nothing.
extern void (*seam_person_explode)(dynamic* d, dynamic* killer, int flag, const char* reason);
// `player_state.career` (0 the commander). Default: 0.
extern int (*seam_commander_career)();

// Health of the person's live crew record, -1 when it has none; and a new
// health for it. Defaults: none, nothing.
extern int (*seam_person_crew_health)(const dynamic* d);
extern void (*seam_person_crew_health_set)(dynamic* d, int health);

// Puts every hook back to its default.
void persons_seams_reset();
// Names of the hooks still at their defaults.
const char* const* persons_seams_missing(int* count);
