// Orders of the area kind (patrol, sweep) and following the waypoint record,
// shared by the AI, the menus, the mission scripts and the default orders.
#include "behaviours/orders/orders.h"

#include "behaviours/orders/order_fields.h"
#include "behaviours/orders/orders_seams.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

constexpr int32_t kSweepStartMs = 7500;
constexpr uint8_t kFlightStateStolenAway = 5;

// An index outside the region table leaves the destination as it was, so an order can be given
// without changing where d is going.
void travel_to(dynamic* d, int region_index) {
    if (region_index >= 0 && region_index < region_count) d->destination_region = static_cast<int16_t>(region_index);
}

}  // namespace

void order_patrol(dynamic* d, int region_index) {
    travel_to(d, region_index);
    d->ai_order = kOrderPatrol;
}

void order_sweep(dynamic* d, int region_index, int16_t mode) {
    sweep_timer(d) = kSweepStartMs;
    refer(d, d->order_target, nullptr);
    travel_to(d, region_index);
    d->order_param = mode;
    d->ai_order = kOrderSweep;
}

void follow_waypoints(dynamic* d) {
    const player_ship* ship = player_ship_of(d);
    if (ship && ship->flight_state == kFlightStateStolenAway) return;
    if (d->craft_slot < 0 && d->crew_index < 0) return;
    d->ai_tactic = kTacticWayfollow;
    dynamic* target = nullptr;
    region* where = nullptr;
    // The tactic is already set at this point and stays so when there is no next waypoint.
    if (!seam_next_waypoint(d, &target, &where)) return;
    d->set_target(target);
    // A waypoint in the present region needs only the target; order and destination stay as they
    // are.
    if (where == d->region) return;
    refer(d, d->defended, nullptr);
    refer(d, d->order_target, nullptr);
    // -1 stands for no region to travel to. It remains for a null waypoint region and for a
    // surface under the present region, which is reached by the atmosphere order instead.
    d->destination_region = -1;
    d->waypoint_region = where;
    if (!where) return;
    if (where->surface && where->parent == d->region) {
        d->ai_order = kOrderEnterAtmosphere;
        if (where->link_entry) d->set_target(where->link_entry->static_object);
        return;
    }
    d->destination_region = where->index;
}
