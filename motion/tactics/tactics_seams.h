// What the arrival actions need of parts built above movement (docking,
// retreats, cargo, mission scripts, the player's crew and waypoints). Each
// hook is installed by its owner at start-up; the defaults pretend nothing.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;

// `dynamic::dock_with` (host). Default: nothing.
extern void (*seam_tac_dock_with)(dynamic* d, dynamic* host);
// `dynamic::flee` with the object's order. Default: nothing.
extern void (*seam_tac_flee)(dynamic* d);
// `dynamic::pick_exit_body`: a random large body or link of the object's
// region to appear at, or none. Default: none.
extern dynamic* (*seam_tac_pick_exit_body)(dynamic* d);
// `dynamic::transfer_cargo` (from, first item, last item). Default: nothing.
extern void (*seam_tac_transfer_cargo)(dynamic* d, dynamic* from, int first_item, int last_item);
// `script_fire_collected` (what was collected, by whom). Default: nothing.
extern void (*seam_tac_script_fire_collected)(dynamic* collected, dynamic* collector);
// `score_tow_delivery` of the towed object. Default: nothing.
extern void (*seam_tac_score_tow_delivery)(dynamic* towed);
// `dynamic::tow_dock_check` (dock): false when the tower may not dock
// there with what it tows. Default: it may.
extern bool (*seam_tac_tow_dock_check)(dynamic* d, dynamic* dock);
// `dynamic::has_commander_aboard` of one of the player's craft. Default: no.
extern bool (*seam_tac_commander_aboard)(const dynamic* d);
// `dynamic::cancel_charge` of one of the player's craft. Default: nothing.
extern void (*seam_tac_cancel_charge)(dynamic* d);
// `tacops_callsign` of a craft slot. Default: an empty text.
extern const char* (*seam_tac_callsign)(int craft_slot);
// The position of the object's next waypoint when that waypoint lies in the
// region. Default: none.
extern bool (*seam_tac_waypoint_in)(dynamic* d, const region* r, vec3d* position);

// Puts every hook back to its default.
void tactics_seams_reset();
// Names of the hooks still at their defaults.
const char* const* tactics_seams_missing(int* count);
