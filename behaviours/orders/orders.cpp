// Orders of menus, scripts, the AI and docking: escort, halt, navigate,
// leave and attack.
#include "behaviours/orders/orders.h"

#include "behaviours/orders/order_fields.h"
#include "behaviours/orders/orders_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/routes.h"
#include "world/seams.h"

namespace {

// The pose time passed to the model animation when a person halts.
constexpr float kPersonRestTime = 0.01f;

// Shared tail of the orders that send an object somewhere: the script's
// navigation and any capture are given up.
void drop_script_navigation_and_capture(dynamic* d) {
    // The cursor is a plain pointer and is simply assigned; links between objects go through refer
    // with their holder as first argument.
    d->nav_cursor = nullptr;
    refer(d, capture_target(d), nullptr);
}

void fly_at_cruise_speed(dynamic* d) {
    // An object without a class record keeps the speed it had.
    if (d->class_record) d->shot_speed = static_cast<float>(d->class_record->cruise_speed);
}

}  // namespace

void dynamic_halt(dynamic* d) {
    d->set_target(nullptr);
    d->destination_region = -1;
    d->ai_tactic = kTacticHalt;
    d->ai_order = kOrderHold;
    d->contrails_off();
    if (d->class_record && d->class_record->is_person()) {
        seam_fp_reset_motion(d);
        if (d->model) seam_model_animate(d->model, kPersonRestTime);
    }
}

void dynamic_set_escort(dynamic* d, dynamic* other) {
    // An object cannot escort itself. A null other passes this test and reaches the release part
    // below.
    if (other == d) return;
    if (other) {
        d->ai_order = kOrderEscort;
        d->ai_tactic = kTacticPursue;
        d->set_target(other);
        refer(d, d->defended, other);
        refer(d, d->leader, other);
        refer(d, d->order_target, other);
        if (player_craft && other == player_craft) seam_priority_target_add(d);
        return;
    }
    // The old leader is read before any link is dropped, because the comparisons need it. Target,
    // order target and defended object are cleared only where they name that leader, so an
    // unrelated target survives. Order and tactic stay as they were.
    dynamic* leader = d->leader;
    if (d->order_target == leader) refer(d, d->order_target, nullptr);
    // Directly: the escort keeps its waypoint and path lists.
    if (d->target == leader) refer(d, d->target, nullptr);
    if (d->defended == leader) refer(d, d->defended, nullptr);
    refer(d, d->leader, nullptr);
}

void order_navigate(dynamic* d, dynamic* nav) {
    const region_entry* e = nav ? seam_nav_entry(nav) : nullptr;
    // Refused before anything is written: an object that stands for no entry, or an entry without
    // links, leaves the present orders intact.
    if (!e || e->link_count <= 0 || !e->links) return;
    if (e->kind == kEntryJumpA || e->kind == kEntryJumpB) {
        region* to = e->links[0];
        if (!to || !d->region) return;
        d->set_target(nullptr);  // also clears the next hop, so it comes first
        refer(d, d->order_target, nullptr);
        // A connection is flown as a journey: the destination is the region behind its first link,
        // and the next hop is the first hop of the route there. A place in the other branch has no
        // destination region (-1) and is itself target, order target and next hop.
        d->destination_region = to->index;
        refer(d, d->next_hop(), d->route_first_hop(d->region, to));
    } else if (e->kind == kEntryPlace) {
        dynamic* place = e->static_object;
        d->destination_region = -1;
        d->set_target(place);
        refer(d, d->order_target, place);
        refer(d, d->next_hop(), place);
    } else {
        return;
    }
    d->free_route_lists();
    drop_script_navigation_and_capture(d);
    // Only a dock order is replaced; another order stays in force while the tactic flies the
    // object to its new goal.
    if (d->ai_order == kOrderDock) d->ai_order = kOrderSad;
    fly_at_cruise_speed(d);
    refer(d, d->leader, nullptr);
    d->ai_tactic = kTacticCollide;
    if (player_ship* ship = player_ship_of(d)) {
        ship->target = nav;
        ship->vdd_page = 1;
        ship->vdd_on = 1;
        ship->autopilot |= kAutopilotOn;
    }
}

void order_leave(dynamic* d, int region_index) {
    if (region_index < 0 || region_index >= region_count || !d->region) return;
    // The route only proves that the region can be reached, so it is released at once and just the
    // index is kept. Asking before the links are cleared leaves the old orders untouched when
    // there is no route.
    region_route* route = route_exists(d->region, &region_table[region_index]);
    if (!route) return;
    route_release(route);
    d->set_target(nullptr);
    refer(d, d->defended, nullptr);
    refer(d, d->leader, nullptr);
    refer(d, d->order_target, nullptr);
    drop_script_navigation_and_capture(d);
    d->destination_region = static_cast<int16_t>(region_index);
    d->ai_order = kOrderLeave;
}

void order_attack(dynamic* d, dynamic* other) {
    if (!other || other == d) return;
    d->nav_cursor = nullptr;
    if (d->ai_order == kOrderDock) d->ai_order = kOrderSad;
    fly_at_cruise_speed(d);
    refer(d, d->defended, nullptr);
    d->set_target(nullptr);
    // A leader in the same fight is kept; it is given up only when the attack leads into another
    // region.
    if (other->region != d->region) refer(d, d->leader, nullptr);
    d->set_target(other);
    refer(d, d->order_target, other);
    // Targets with the kDynFull flag are pursued; other objects are simply flown into.
    d->ai_tactic = (other->flags & kDynFull) ? kTacticPursue : kTacticCollide;
    if (player_ship* ship = player_ship_of(d)) ship->autopilot |= kAutopilotOn;
}
