/*
 * Settles what happens when an object reaches its host, and gives the tow order that can bring
 * another object there. Player craft in slots 1 to 48 go to the docking sequence; the rest pass
 * through boarding, release of the tow, bay or trade, dock orders, and finally hiding or
 * vanishing. The words order_param and order_mode tie the two halves together: the tow order
 * writes them and docking reads them as one set of bits. A towed object is docked by a recursive
 * call with the same host.
 */
#include "behaviours/travel/docking.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "motion/collision.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "behaviours/travel/travel_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/tables/market.h"
#include "world/tables/starchart_table.h"
#include "world/timed_events.h"

namespace {

// The slot ranges are contiguous: 1 to 16 fighters, 17 to 32 shuttles, 33 to 48 vehicles.
constexpr int kFirstFighterSlot = 1;
constexpr int kFirstShuttleSlot = 17;
constexpr int kFirstVehicleSlot = 33;
constexpr int kLastVehicleSlot = 48;
constexpr int kCrewIndexEnd = 237;
constexpr int kShuttleSeats = 20;
constexpr int kSeatFree = 255;
constexpr int kBayBackAboard = 3;
constexpr int kCategoryCargo = 4;
constexpr uint32_t kResupplyBits = 0x01 | 0x08 | 0x20;
constexpr uint32_t kCargoBit = 0x10;
constexpr int kMinResupplyMinutes = 5;
constexpr int32_t kHiddenForEver = 0x7fffffff;

// Accepts null, so callers can test a link without checking it first.
bool full(const dynamic* d) { return d && (d->flags & kDynFull); }

const char* label(const dynamic* d) {
    const char* l = d ? seam_object_label(d) : nullptr;
    return l ? l : "";
}

bool is_shuttle_slot(int slot) { return slot >= kFirstShuttleSlot && slot < kFirstVehicleSlot; }
bool is_vehicle_slot(int slot) { return slot >= kFirstVehicleSlot && slot <= kLastVehicleSlot; }

// A crew member boarding one of the player's shuttles or vehicles takes a
// seat; false (and the person halts outside) when there is none.
bool board_player_craft(dynamic* person, const dynamic* craft) {
    // The caller passes only shuttle or vehicle slots, which lets the else branch take the craft
    // for a vehicle.
    const int slot = craft->craft_slot;
    int compartment = 0;
    int duty = 0;
    if (is_shuttle_slot(slot)) {
        const int bay = slot - kFirstShuttleSlot;
        bool seat = false;
        for (int n = 0; n < kShuttleSeats && !seat; ++n) seat = seam_nth_aboard(slot, n) == kSeatFree;
        if (!seat) return false;
        // Compartment and duty run parallel to the bay: slot 19 is bay 2, giving compartment 77
        // and duty 844.
        compartment = 75 + bay;
        duty = 842 + bay;
    } else {
        const int bay = slot - kFirstVehicleSlot;
        // Looking at the fourth seat alone is enough only while those aboard are numbered from 0
        // without gaps.
        if (seam_nth_aboard(slot, 3) != kSeatFree) return false;  // a vehicle takes four
        compartment = 91 + bay;
        duty = 883 + bay;
    }
    seam_crew_enter(person->crew_index, compartment, duty);
    return true;
}

// The bay entry of the mothership that launched o takes it back; false when
// no entry holds it.
bool check_into_bay(dynamic* o) {
    dynamic* m = o->route_next_hop();
    if (!full(m) || !m->bays) return false;
    for (int i = 0; i < m->bay_count; ++i) {
        launch_bay& bay = m->bays[i];
        if (bay.craft != o) continue;
        // The turnaround grows with damage: a dock_param of 60000 and an integrity of 20 give
        // 60000 * 100 / 120000 = 50 minutes, and an integrity of 120 gives none.
        const int32_t delay = mul_div(o->class_record->dock_param, 120 - o->integrity, 120000);
        refer(m, bay.craft, nullptr);
        bay.ready_minute = game_minute_count + delay;
        bay.state = kBayBackAboard;
        debug_log_printf("%s fighter %d docked (ready in %d minutes)\n", label(m), i, delay);
        return true;
    }
    return false;
}

bool trading_caste(int caste) {
    return caste == 2 || caste == 1 || caste == 9 || caste == 13 || caste == 15 || caste == 18;
}

// A trader docking at a station restocks the market of the station's place.
void trade_restock(dynamic* o, dynamic* station) {
    if (mp_client || !local_player) return;
    if (!o->class_record->is_transport_class() || !full(station) || !station->is_station()) return;
    const int category = o->class_record->category;
    if (category != 24 && category != 23 && category != 21) return;
    if (!trading_caste(o->caste)) return;
    const char* name = transit_dock_label(station);
    // A station without a label skips the loop and ends at the failure message. The row number
    // found here also serves as the market number.
    for (size_t i = 0; name && i < planet_rows.size(); ++i) {
        if (strcasecmp(planet_rows[i].name.c_str(), name) != 0) continue;
        markets_dock_restock(static_cast<int>(i));
        debug_log_printf("%s resupplied by %s\n", label(station), label(o));
        return;
    }
    debug_log_printf("Resupply failed to find planet for %s\n", label(station));
}

void carry_out_dock_orders(dynamic* o, dynamic* host) {
    const uint32_t orders = dock_orders(o);
    if (orders == 0) return;
    debug_log_printf("resupply of %s in progress\n", label(host));
    if (orders & kResupplyBits) {
        // Every 120000 units of dock stay make one minute, with a floor of five: a stay of 1200000
        // is due in 10 minutes, while 360000 gives 3 and is raised to 5.
        const int32_t due = game_minute_count + std::max(o->dock_stay / 120000, kMinResupplyMinutes);
        event_add(kEventResupply, host, due, &event_queue, 0, 0, static_cast<int32_t>(orders));
    }
    if (orders & kCargoBit) seam_hand_over_cargo(o, host);
    // Both words are cleared once carried out, or the next docking would repeat the same orders.
    o->order_param = 0;
    o->order_mode = 0;
}

void stay_or_vanish(dynamic* o) {
    // Slots 1 to 48 were handed to the docking sequence earlier, so this catches an object with
    // another slot number; it stays in play.
    if (o->craft_slot >= 0) {
        o->dock_stay = 0;
        return;
    }
    if (o->dock_stay == 0) {
        o->vanish();
        return;
    }
    // The stay is copied before it is overwritten below. A stay of -1 means the longest possible
    // hiding time, and leaving -1 behind makes a later docking hide the object that long unless a
    // new stay is set.
    o->respawn_timer = o->dock_stay == -1 ? kHiddenForEver : o->dock_stay;
    o->status = kStatusHidden;
    seam_radar_mark_rebuild();
    o->dock_stay = -1;
}

}  // namespace

uint32_t dock_orders(const dynamic* o) {
    // Each word is narrowed to 16 unsigned bits first, so that a negative first word cannot spill
    // into the upper half. Words 0x29 and 1 give 0x00010029.
    return static_cast<uint16_t>(o->order_param) | static_cast<uint32_t>(static_cast<uint16_t>(o->order_mode)) << 16;
}

// The early exits come first: an inactive object, a refused shuttle or a crew member without a
// seat leaves before scripts hear of a docking or any link is dropped. A crew member who did get a
// seat continues through the remaining steps.
void dynamic_dock_with(dynamic* o, dynamic* host) {
    if (!o || !host) return;
    debug_log_printf("%s attempting dock with %s\n", label(o), label(host));
    if (o->status != kStatusActive) {
        debug_log_printf("dock rejected because %s is not operational \n", label(o));
        return;
    }
    const int slot = o->craft_slot;
    if (slot >= kFirstFighterSlot && slot <= kLastVehicleSlot) {
        if (is_shuttle_slot(slot) && !dynamic_shuttle_may_dock(o, host)) return;
        o->contrails_off();
        transit_dock(host, &player_ships[slot]);
        return;
    }
    if (o->crew_index >= 0 && o->crew_index < kCrewIndexEnd &&
        (is_shuttle_slot(host->craft_slot) || is_vehicle_slot(host->craft_slot))) {
        if (!board_player_craft(o, host)) {
            seam_halt(o);
            return;
        }
    }
    seam_script_fire_docked(o, host);
    if (dynamic* towed = o->tow_partner; towed && towed->held_by == o) {
        // The tow is let go before the towed object docks, so that a chain
        // that closes on itself docks each object once.
        refer(o, o->tow_partner, nullptr);
        refer(o, o->held_by, nullptr);
        dynamic_dock_with(towed, host);
    }
    // Repeated for the cases the branch above does not cover: a partner that o does not hold, or a
    // holder of o without any partner.
    refer(o, o->tow_partner, nullptr);
    refer(o, o->held_by, nullptr);
    if (!check_into_bay(o)) trade_restock(o, host);
    // Must run before stay_or_vanish, which overwrites the dock stay that sets the time of the
    // resupply.
    carry_out_dock_orders(o, host);
    stay_or_vanish(o);
}

bool dynamic_shuttle_may_dock(dynamic* shuttle, dynamic* host) {
    if (!shuttle || !host || !is_shuttle_slot(shuttle->craft_slot) || host->craft_slot != kSlotCarrier) return true;
    if (!holds_in_tow(shuttle)) return true;
    dynamic* towed = shuttle->tow_partner;
    // Craft from slot 1 upward may be towed in; the refusal is for everything else in tow.
    if (towed->craft_slot >= kFirstFighterSlot) return true;
    char text[128];
    const char* name = seam_object_label_plain(towed);
    // The spoken number counts shuttles from 1: slot 17 is SC-1.
    std::snprintf(text, sizeof text, "SC-%d Cannot dock while towing %s", shuttle->craft_slot - 16, name ? name : "");
    seam_crew_message_two_voices(0, text, "beep01.wav", "beep02.wav", 1000, 15, 0);
    if (host == towed)
        seam_halt(shuttle);
    else
        seam_set_escort(shuttle, host);
    return false;
}

bool dynamic_can_deliver_tow(dynamic* tower, dynamic* towed, dynamic* dock) {
    if (!tower || !towed || !dock || towed == dock) return false;
    if (!holds_in_tow(tower)) return false;
    if (!full(towed) || towed->status != kStatusActive || towed->class_record->category == kCategoryCargo) return false;
    if (towed->craft_slot >= 0 || !full(dock)) return false;
    return !tower->is_hostile_to(dock, false);
}

// Meant to be given twice for one tow. While w is not yet held the tower pursues it; called again
// once w is its partner and held by it, the same order turns the tower toward the destination.
void dynamic_order_tow(dynamic* tower, dynamic* w, int16_t mode_a, dynamic* destination, int16_t mode_b) {
    if (!tower || w == tower) return;
    // Stored first, but two of the branches below replace them with fixed words.
    tower->order_param = mode_a;
    tower->order_mode = mode_b;
    dynamic* old = tower->tow_partner;
    // Only the tower's own lock is let go: a partner held by another tower stays held.
    if (old && old != w && old->held_by == tower) refer(old, old->held_by, nullptr);
    if (!w) {
        // Only links that still name the old partner are cleared, so a target taken up since then
        // is kept.
        if (old && tower->order_target == old) refer(tower, tower->order_target, nullptr);
        if (old && tower->target == old) refer(tower, tower->target, nullptr);
        refer(tower, tower->tow_partner, nullptr);
        return;
    }
    if (!full(w)) return;
    if (w == old && w->held_by == tower) {
        refer(tower, tower->tow_destination, destination);
        tower->set_target(destination);
        tower->ai_tactic = kTacticCollide;
        tower->ai_order = kOrderTow;
        // As dock orders these words read 0x00010000, which holds neither a resupply bit nor the
        // cargo bit.
        tower->order_param = 0;
        tower->order_mode = 1;
        if (tower->order_target == w) refer(tower, tower->order_target, nullptr);
        return;
    }
    tower->set_target(w);
    refer(tower, tower->order_target, w);
    refer(tower, tower->tow_partner, w);
    // An object that is its own destination has nowhere to be brought, so the destination is
    // cleared and the words become 2 and 1.
    if (w == destination) {
        refer(tower, tower->tow_destination, nullptr);
        tower->order_param = 2;
        tower->order_mode = 1;
    } else {
        refer(tower, tower->tow_destination, destination);
    }
    tower->ai_tactic = kTacticPursue;
    tower->ai_order = kOrderTow;
}
