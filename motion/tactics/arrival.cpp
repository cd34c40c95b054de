// Arrival actions by order. The route hop an object reaches counts as a
// jump, whatever its order: the hop is passed on the way to the destination.
#include <cstdio>
#include <string>

#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/tactics/tactics.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/gate_jump.h"
#include "motion/transit/region_move.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

constexpr int16_t kCategoryCargo = 4;
constexpr int16_t kCargoSweep = 4;
constexpr int32_t kCaptureDockStay = 900000;
constexpr int16_t kBayRepairing = 3;

bool full(const dynamic* o) { return o && (o->flags & kDynFull); }
bool player_side(const dynamic* d) { return d->craft_slot >= 0 || d->crew_index >= 0; }
int16_t category(const dynamic* o) { return o->class_record ? o->class_record->category : -1; }
bool carries_cargo(const dynamic* o) { return o->cargo_lot_count > 0 || category(o) == kCategoryCargo; }

// The record of one of the player's craft, or null.
player_ship* own_record(dynamic* d) {
    const int slot = d->craft_slot;
    if (slot < 0 || slot >= kPlayerShipCount || d != &player_ships[slot]) return nullptr;
    return &player_ships[slot];
}

// The region entry the object stands for, and whether it is a large body.
region_entry* entry_of(const dynamic* o) {
    return o && o->region ? o->region->entry_by_number(o->class_index) : nullptr;
}
bool large_body(const dynamic* o) {
    const region_entry* e = entry_of(o);
    return e && e->kind >= kEntryPlanetFirst && e->kind <= kEntryPlanetLast;
}

void follow_on(dynamic* d) {
    d->set_target(nullptr);
    d->ai_order = kOrderNone;
    if (!d->is_incapacitated()) d->movement_state = kMoveFollow;
    d->ai_tactic = kTacticWayfollow;
}

// The player's docking request takes over for a craft with the commander aboard.
bool commander_docks(dynamic* craft, dynamic* at) {
    player_ship* own = own_record(craft);
    if (!own || !seam_tac_commander_aboard(craft)) return false;
    own->selected_target() = at;
    transit_request_dock();
    return true;
}

void hop_on(dynamic* d) {
    dynamic* hop = d->next_hop() ? d->next_hop() : d->target;
    region_entry* entry = hop && !large_body(hop) ? entry_of(hop) : nullptr;
    if (!entry) return;
    // The move to the new region may drop a target left behind: decide first.
    const bool reached_target = d->target == hop;
    transit_jump_to_region(d, entry, nullptr);
    if (reached_target) {
        d->ai_tactic = kTacticHalt;
        refer(d, d->target, nullptr);
    }
    refer(d, d->next_hop(), nullptr);
    d->route_next_hop();
}

void dock(dynamic* d, dynamic* other) {
    if (!full(other)) {
        hop_on(d);
        return;
    }
    if (player_side(d) && commander_docks(d, other)) {
        d->set_target(nullptr);
        return;
    }
    seam_tac_dock_with(d, other);
}

// A disabled ship with its distress call out and no capture grace left is
// taken, and the captor brings it home.
bool capture(dynamic* d, dynamic* other) {
    if (other != d->order_target || other != d->dock_target || !full(other)) return false;
    if (!(other->sos & 1) || other->capture_guard != 0) return false;
    seam_capture(other, d);
    d->dock_stay = kCaptureDockStay;
    seam_tac_dock_with(d, other);
    seam_send_home(d);
    return true;
}

// A bay craft's pilot picked up goes home with it; the bay readies the craft
// again after a repair that takes longer the more the rescuer is damaged.
bool pilot_recovered(dynamic* d, dynamic* w) {
    dynamic* home = w->home();
    if (w->crew_index >= 0 || !home || !home->bays) return false;
    for (int i = 0; i < home->bay_count; ++i) {
        launch_bay& bay = home->bays[i];
        if (bay.craft != w) continue;
        bay.state = kBayRepairing;
        refer(home, bay.craft, nullptr);
        // The class record keeps no repair time: the craft is ready at once.
        const int32_t repair_time = 0;
        bay.ready_minute = game_minute_count + mul_div(repair_time, 120 - d->integrity, 120000);
        seam_vanish(w);
        seam_send_home(d);
        return true;
    }
    return false;
}

void recover(dynamic* d) {
    dynamic* w = d->target;
    if (!w) return;
    if (w->is_person()) {
        if (pilot_recovered(d, w)) return;
        seam_send_home(d);
    } else if (carries_cargo(w)) {
        seam_tac_transfer_cargo(d, w, 0, 0);
        if (player_side(d) && d->ai_order == kOrderDock) return;
    }
    follow_on(d);
    seam_tac_script_fire_collected(w, d);
    scratch_position = d->position;
    if (w->is_player()) return;
    if (d->order_param == 0) seam_vanish(w);
    else if (d->order_param != 1) w->deactivate();
}

void leave(dynamic* d) {
    if (d->region && d->region == viewed_region) seam_transit_screen_flash(1);
    const char* label = seam_object_label(d);
    const std::string text = std::string(label ? label : "") + " " + msgtree_lookup("DYN_TAC_LEFT") + " " +
                             transit_trim_name(d->region);
    seam_transit_probe_relay(4, d->region, text.c_str());
    const int dest = d->destination_region;
    if (dest < 0 || dest >= region_count) {
        if (d->target) seam_vanish(d);
        else seam_tac_flee(d);
        return;
    }
    transit_move_to_region(d, d->placement.origin, d->placement.axes.column(0), d->region, &region_table[dest]);
    if (dynamic* e = seam_tac_pick_exit_body(d)) scratch_position = d->placement.origin = d->position = e->position;
    d->destination_region = -1;
    if (d->nav_cursor) seam_script_next_nav_order(d);
    else d->ai_tactic = kTacticTargetSearch;
}

// The towed object is handed over at its destination: released, scored when
// it counts as a delivery, and docked there (the player's craft through the
// docking request). False when the tower may not dock there.
bool hand_over(dynamic* d, dynamic* q, dynamic* other) {
    if (d->order_param == 1) {
        refer(q, q->held_by, nullptr);
        refer(d, d->tow_partner, nullptr);
    } else if (d->order_param != 2) {
        if (!seam_tac_tow_dock_check(d, other)) return false;
        if (full(other) && seam_can_deliver_tow(d, q, other)) seam_tac_score_tow_delivery(q);
        refer(q, q->held_by, nullptr);
        if (player_ship* towed = own_record(q)) {
            if (player_side(d)) {
                seam_halt(d);
                if (towed->is_carrier) seam_tac_dock_with(d, &player_ships[kSlotCarrier]);
            }
            commander_docks(q, other);
            refer(d, d->tow_partner, nullptr);
        } else {
            seam_tac_dock_with(q, other);
        }
    }
    if (dynamic* rest = d->tow_partner) {
        refer(rest, rest->held_by, nullptr);
        refer(d, d->tow_partner, nullptr);
    }
    return true;
}

void deliver_tow(dynamic* d, dynamic* other) {
    if (dynamic* q = d->tow_partner)
        if (!hand_over(d, q, other)) return;
    switch (d->order_mode) {
        case 1: seam_halt(d); break;
        case 2: if (full(other)) seam_tac_dock_with(d, other); break;
        case 3:
            d->set_target(other);
            refer(d, d->leader, other);
            refer(d, d->defended, other);
            break;
        case 4:
            dyn_tac_ask_orders(d);
            seam_halt(d);
            break;
        default: seam_send_home(d); break;
    }
    refer(d, d->tow_destination, nullptr);
    d->order_param = 0;
    d->order_mode = 0;
}

void tow(dynamic* d, dynamic* other) {
    if (other == d->tow_destination) {
        deliver_tow(d, other);
        return;
    }
    dynamic* q = d->tow_partner;
    if (q && q->held_by != d) return;
    if (q && player_side(d)) seam_tac_cancel_charge(d);
    follow_on(d);
}

}  // namespace

void dyn_tac_arrive(dynamic* d, dynamic* other) {
    if (!other) return;
    if (other->status != kStatusActive) {
        // Only a person reaches a wreck that will come back (to board it).
        const bool wreck = full(other) && other->class_record && other->class_record->respawn_time != 0;
        if (!d->is_person() || !wreck) return;
    }
    uint8_t k = d->ai_order;
    if (other == d->next_hop()) k = kOrderJump;
    if (d->ai_order == kOrderSweep && d->order_param == kCargoSweep) {
        if (d->target && carries_cargo(d->target)) seam_tac_transfer_cargo(d, d->target, 445, 461);
        return;
    }
    switch (k) {
        case kOrderCapture:
            if (capture(d, other)) return;
            dock(d, other);
            return;
        case kOrderDock: dock(d, other); return;
        case kOrderJump: hop_on(d); return;
        case kOrderRecover: recover(d); return;
        case kOrderLeave: leave(d); return;
        case kOrderTow: tow(d, other); return;
        default: return;
    }
}

void dyn_tac_ask_orders(dynamic* d) {
    if (!player_side(d)) return;
    const std::string text = std::string(seam_tac_callsign(d->craft_slot)) + " " + msgtree_lookup("DYN_TAC_ORDERS?");
    seam_crew_message_post(0, text.c_str(), nullptr, 1000, 15, 0);
}
