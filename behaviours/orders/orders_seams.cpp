/*
 * Supplies do-nothing defaults for the hooks through which the order code reaches other
 * subsystems. One list pairs the hooks with their defaults, and the table built from it also
 * provides the reset and the report of hooks still at default.
 */
#include "behaviours/orders/orders_seams.h"

#include "shell/seam_table.h"

namespace {
int16_t* no_stock_slot(const dynamic*, int) { return nullptr; }
int no_items(int) { return 0; }
void no_add_item(int, int) {}
object_head* no_mine(dynamic*) { return nullptr; }
const region_entry* no_entry(const dynamic*) { return nullptr; }
void no_priority(dynamic*) {}
// The two output pointers are left unwritten, so a caller may read them only after a true result.
bool no_waypoints(dynamic*, dynamic**, region**) { return false; }
const char* no_caste_name(int) { return ""; }
void no_animation(kvModel*, float) {}
}  // namespace

#define ORDERS_SEAMS(X)                             \
    X(seam_player_stock_slot, no_stock_slot)        \
    X(seam_carrier_item_count, no_items)            \
    X(seam_carrier_add_item, no_add_item)           \
    X(seam_carrier_lay_mine, no_mine)               \
    X(seam_nav_entry, no_entry)                     \
    X(seam_priority_target_add, no_priority)        \
    X(seam_next_waypoint, no_waypoints)             \
    X(seam_caste_name, no_caste_name)               \
    X(seam_model_animate, no_animation)

SEAM_TABLE(ORDERS_SEAMS, orders_seams_reset, orders_seams_missing)
