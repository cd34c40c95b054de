// What the orders, stock, capture and patrol code needs of subsystems built
// above the world behaviours (the player object and its crew, the player's
// texts, the in-game menus, the AI's waypoint records). Installed by their
// owners at start-up; until then the defaults below stand.
#pragma once
#include <cstdint>

struct dynamic;
struct object_head;
struct region;
struct region_entry;
class kvModel;

// The count slot of an item in a crew member's record (by crew index) or in
// the hold of one of the player's shuttles or ground vehicles (by craft
// slot); null when the object keeps no such slot. Default: null.
extern int16_t* (*seam_player_stock_slot)(const dynamic* d, int item);
// The carrier's inventory: the count of an item, and a change that keeps the
// inventory's own limits (`player_state::item_count`, `add_item`).
// Defaults: 0, nothing.
extern int (*seam_carrier_item_count)(int item);
extern void (*seam_carrier_add_item)(int item, int count);
// The carrier lays a mine from its first loaded mine slot; the mine, or null
// when no slot holds one or the launch failed. Default: null.
extern object_head* (*seam_carrier_lay_mine)(dynamic* carrier);
// The region entry a navigation object stands for (`dyn_region_entry`). Default: none.
extern const region_entry* (*seam_nav_entry)(const dynamic* nav);
// Puts an escort of the player's craft at the front of the priority-target
// list unless it is there already (in-game menus). Default: nothing.
extern void (*seam_priority_target_add)(dynamic* d);
// The next waypoint of the object's waypoint record (`dynamic::waypoints`):
// false without a record; otherwise its target (null when the waypoint is no
// object) and its region. Default: false.
extern bool (*seam_next_waypoint)(dynamic* d, dynamic** target, region** where);
// The name of a caste (player's texts). Default: "".
extern const char* (*seam_caste_name)(int caste);
// `kvModel::Animate` of a model by a time (models). Default: nothing.
extern void (*seam_model_animate)(kvModel* model, float time);

// Puts every hook back to its default.
void orders_seams_reset();
// Names of the hooks still at their defaults.
const char* const* orders_seams_missing(int* count);
