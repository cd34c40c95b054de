// What a shuttle carries: the crew's way into its ground vehicle and back,
// and the cargo of its drone.
#include <cstdio>

#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_seams.h"
#include "shell/msgtree.h"
#include "world/seams.h"
#include "world/tables/items_table.h"

namespace {
constexpr int kDroneLots = 10;

void shuttle_message(int shuttle, const char* key) {
    char text[160];
    std::snprintf(text, sizeof text, "SC-%d: %s", shuttle + 1, msgtree_lookup(key));
    seam_crew_message_post(0, text, nullptr, 1000, 15, 0);
}

// Hold units one item takes; a type outside the table takes none and is left where it is.
int cargo_size(int item) {
    if (!items_table || item < 0 || item >= kItemCount) return -1;
    return items_table[item].cargo_size();
}
}  // namespace

void shuttle_board_vehicle(int crew_index) { seam_board_vehicle(crew_index, true); }
void shuttle_leave_vehicle(int crew_index) { seam_board_vehicle(crew_index, false); }

void shuttle_unload_drone_cargo(int shuttle) {
    const drone_cargo drone = seam_shuttle_drone_cargo(shuttle);
    if (!drone.items || !drone.counts) return;
    for (int lot = 0; lot < kDroneLots; ++lot) {
        const int size = cargo_size(drone.items[lot]);
        if (size < 0) continue;
        while (drone.counts[lot] > 0) {
            if (seam_shuttle_free_capacity(shuttle) < size) {
                shuttle_message(shuttle, "DYN_AI_FULL");
                return;
            }
            seam_shuttle_hold_add(shuttle, drone.items[lot]);
            --drone.counts[lot];
        }
    }
    shuttle_message(shuttle, "TRANSIT_DRONE_CARGO_LOADED");
}

bool shuttle_drone_has_cargo(int shuttle) {
    const drone_cargo drone = seam_shuttle_drone_cargo(shuttle);
    if (!drone.counts) return false;
    for (int lot = 0; lot < kDroneLots; ++lot)
        if (drone.counts[lot] != 0) return true;
    return false;
}
