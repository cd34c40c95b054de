// Stowing the player's craft (and person) into their hosts, and the holding
// pattern of fighters returning to a busy flight deck.
#include <cstdio>

#include "audio/game_sound.h"
#include "motion/controls/controls_seams.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_launch.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_sequences.h"
#include "motion/transit/transit_state.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

constexpr int kCraftCompartment0 = 58;
// Counted by vehicle number from 0, not by craft slot, unlike kCraftCompartment0.
// transit_launch.cpp has the same two bases, and they must agree for the commander to be found.
constexpr int kCarriedVehicleCompartment0 = 91;
constexpr int kCarrierCompartment = 3;
constexpr int kLandingControlSystem = 14;   // the flight deck's control system kind
constexpr int kLandingControlReady = 5;
constexpr int kFighterDeckRecord0 = 33;     // + slot
constexpr int kFlightDeckRecord = 55;
constexpr int32_t kHoldStepMs = 30000;

// Narrower than the whole array: records past kLastCraftSlot cannot be hosts. The cast of host to
// player_ship at the end of transit_dock depends on this test.
bool is_player_host(const dynamic* d) {
    return d && d >= static_cast<const dynamic*>(&player_ships[0]) &&
           d <= static_cast<const dynamic*>(&player_ships[kLastCraftSlot]) && d->craft_slot >= 0 &&
           d->craft_slot <= kLastCraftSlot;
}

// Duty and compartment of a person taken into a host of that slot.
int host_duty(int slot) {
    if (slot == kSlotCarrier) return 744;
    if (slot < kFirstShuttleSlot) return 744 + slot;
    if (slot < kFirstVehicleSlot) return 825 + slot;
    return 850 + slot;
}
// Slot 5 gives compartment 63. commander_aboard compares against the same numbers at the next
// launch, so the two must change together.
int host_compartment(int slot) { return slot == kSlotCarrier ? kCarrierCompartment : kCraftCompartment0 + slot; }

// The bay keeps fuel in millions: 3000000 is stored as 3, and take_bay_figures multiplies it back
// at launch.
void fuel_into_bay(player_ship* craft) { seam_bay_fuel_set(craft->craft_slot, craft->fuel / 1000000); }

// A stolen craft that reaches a foreign dock is lost to the player.
bool lose_stolen(player_ship* craft) {
    craft->free_waypoints();
    craft->flight_state = kFlightStowed;
    if (craft->region) region_remove_dynamic(craft->region, craft, 1);
    if (player_craft) {
        craft->race = player_craft->race;
        craft->caste = player_craft->caste;
    }
    seam_bay_write_off(craft->craft_slot);
    craft->free_members(false);
    return true;
}

bool in_dock_request = false;

}  // namespace

// Each kind of craft has its own branch that asks the bay or shuttle and sets docked; the shared
// part below then takes the craft out of the world or leaves it flying. False also covers a craft
// already stowed, so crew and bay records are not updated twice.
bool transit_dock(dynamic* host, player_ship* craft) {
    if (!host || !craft) return false;
    if (!is_player_host(host)) {
        if (craft == player_craft) {
            // A host that is not the player's goes back through the request,
            // which never hands it here again within the same request.
            if (in_dock_request) return false;
            in_dock_request = true;
            craft->selected_target() = host;
            transit_request_dock();
            in_dock_request = false;
            // False even if the nested request stowed the craft, because that request has already
            // reported its own result to the player.
            return false;
        }
        if (craft->flight_state == kFlightStolenAway) return lose_stolen(craft);
    }
    const char* refusal = msgtree_lookup("TRANSIT_DOCK_FAILED");
    if (craft->flight_state == kFlightStowed) return false;
    const int slot = craft->craft_slot;
    // Where the commander sits decides whether the player's craft slot moves along with the docked
    // craft.
    const int at = seam_commander_compartment();
    bool docked = false;
    if (craft->is_vehicle && host->craft_slot >= kFirstShuttleSlot && host->craft_slot < kFirstVehicleSlot) {
        fuel_into_bay(craft);
        const int vehicle = slot - kFirstVehicleSlot;
        // Zero means that the shuttle can take the vehicle; any other answer leaves docked false,
        // and the general refusal is posted.
        if (seam_can_load_vehicle(vehicle, host->craft_slot - kFirstShuttleSlot) == 0) {
            seam_script_fire_docked(craft, host);
            docked = true;
            if (at == kCarriedVehicleCompartment0 + vehicle) seam_player_craft_slot(host->craft_slot);
        }
    } else if (craft->is_fighter) {
        const int fighter = slot - kFirstFighterSlot;
        // After a bail-out there is no craft to put into the bay, so only the crew is recovered
        // and neither fuel nor bay record is written.
        if (craft->flight_state == kFlightBailedOut) {
            seam_crew_message_post(6, msgtree_lookup("KVV92AMO"), "KVV92AMO.WAV", 500, 15, 0);
            seam_fc_crew_recovered(fighter);
        } else {
            fuel_into_bay(craft);
            // A text is the bay's reason for refusing and null means accepted. The null refusal
            // then serves as the mark of success in the test below, where a bail-out needs its own
            // condition because refusal still holds the general text.
            if (const char* text = seam_bay_dock(slot)) refusal = text;
            else refusal = nullptr;
        }
        if (craft->flight_state == kFlightBailedOut || !refusal) {
            seam_script_fire_docked(craft, &player_ships[kSlotCarrier]);
            docked = true;
            if (at == kCraftCompartment0 + slot) seam_player_craft_slot(kSlotCarrier);
        }
    } else if (craft->is_shuttle) {
        fuel_into_bay(craft);
        if (const char* text = seam_bay_dock(slot)) {
            refusal = text;
        } else {
            seam_script_fire_docked(craft, &player_ships[kSlotCarrier]);
            docked = true;
            const int vehicle = seam_shuttle_vehicle(slot - kFirstShuttleSlot);
            // The commander may ride in the vehicle inside the shuttle: with vehicle 2 aboard,
            // compartment 93 counts as well as the shuttle's own.
            if (at == kCraftCompartment0 + slot || (vehicle != 99 && at == kCarriedVehicleCompartment0 + vehicle))
                seam_player_craft_slot(kSlotCarrier);
        }
    } else if (craft->class_record && craft->class_record->is_person() && is_player_host(host)) {
        seam_crew_enter(craft->crew_index, host_compartment(host->craft_slot), host_duty(host->craft_slot));
        seam_player_craft_slot(host->craft_slot);
        docked = true;
    }

    if (docked) {
        craft->free_waypoints();
        // This state makes a second transit_dock call on the craft return false until a launch
        // changes it.
        craft->flight_state = kFlightStowed;
        if (craft->region) region_remove_dynamic(craft->region, craft, 1);
        seam_order_tow_none(craft);
        craft->free_members(true);
        seam_radar_mark_rebuild();
        seam_radar_cycle_target(0);
    } else if (craft->flight_state != kFlightStowed) {
        // A refused craft stays in flight and escorts the host it could not enter.
        craft->ai_order = kOrderEscort;
        craft->ai_tactic = kTacticPursue;
        refer(craft, craft->leader, host);
        seam_crew_message_post(0, refusal, nullptr, 1000, 15, 0);
    }
    if (docked && craft == player_craft && is_player_host(host)) {
        // The item manager moves to the host and the old pointer is cleared, so the two records
        // never share one. player_craft changes last, after the switch call has run with the old
        // craft still current.
        host->item_mgr = craft->item_mgr;
        craft->item_mgr = nullptr;
        transit_switch_craft(host->craft_slot);
        player_craft = static_cast<player_ship*>(host);
    }
    return docked;
}

void transit_tick_hold_timers() {
    for (int slot = kFirstFighterSlot; slot < kFirstShuttleSlot; ++slot) {
        player_ship& f = player_ships[slot];
        if (f.hold_timer == 0) continue;
        // At 33 ms a step, a hold of 30000 has 3 left after 909 steps and falls to -30 on the
        // next, when the landing is tried again.
        f.hold_timer -= step_ms;
        if (f.hold_timer >= 0) continue;
        f.hold_timer = 0;
        // A fighter the player does not fly waits until he flies it.
        if (&f == player_craft) transit_hold_pattern(slot);
        else f.hold_timer = 1;
    }
}

void transit_hold_pattern(int slot) {
    if (slot < 0 || slot > kLastCraftSlot) return;
    player_ship& craft = player_ships[slot];
    // The delay is worked out afresh on every attempt, so repairs made during the hold shorten or
    // end it.
    craft.hold_timer = 0;
    if (seam_carrier_system_level(kLandingControlSystem) != kLandingControlReady) {
        seam_crew_message_post(1, msgtree_lookup("KVV96PCE"), "KVV96PCE.WAV", 500, 15, 0);
        craft.hold_timer += kHoldStepMs;
    }
    int integrity = seam_carrier_system_integrity(kFighterDeckRecord0 + slot);
    // A negative integrity means that the fighter's own deck record gives no figure, so the whole
    // flight deck's is used. If that is negative too, damage adds no delay.
    if (integrity < 0) integrity = seam_carrier_system_integrity(kFlightDeckRecord);
    if (integrity >= 0 && integrity < 50) {
        seam_crew_message_post(5, msgtree_lookup("KVV89QCO"), "KVV89QCO.WAV", 1000, 15, 0);
        // Integrity 40 adds 60 * 30000 ms, or 30 minutes, on top of any 30 seconds for landing
        // control. From 50 upwards nothing is added.
        craft.hold_timer += (100 - integrity) * kHoldStepMs;
    }
    if (craft.hold_timer > 0) {
        char text[160];
        std::snprintf(text, sizeof text, "FC-%d %s", slot, msgtree_lookup("TRANSIT_HOLD_PATTERN"));
        seam_crew_message_post(5, text, "alarm.wav", 1000, 15, 0);
        return;
    }
    // transit_recover_craft tests the player's craft, which need not be this slot, so its timer is
    // cleared too.
    if (player_craft) player_craft->hold_timer = 0;
    transit_recover_craft(slot, &player_ships[kSlotCarrier]);
}

void transit_recover_craft(int slot, dynamic* host) {
    if (slot < 0 || slot >= kPlayerShipCount || !player_craft || player_craft->hold_timer != 0) return;
    player_ship* craft = &player_ships[slot];
    player_ship* carrier = &player_ships[kSlotCarrier];
    if (!craft->is_on_foot && craft->launcher == carrier) voice_queue("MOTHER14.WAV", 4000);
    // Fighters and shuttles go to the carrier whatever host was passed; only vehicles and persons
    // use the host argument.
    if (craft->is_fighter || craft->is_shuttle) transit_dock(carrier, craft);
    else transit_dock(host, craft);
}

void transit_recover_towed() {
    player_ship* craft = player_craft;
    dynamic* towed = craft ? craft->tow_partner.get() : nullptr;
    // The range starts at record 1, so the carrier itself cannot be recovered as a tow.
    const bool player_craft_towed = towed && towed >= static_cast<dynamic*>(&player_ships[1]) &&
                                    towed <= static_cast<dynamic*>(&player_ships[kPlayerShipCount - 1]) &&
                                    towed->craft_slot >= 1 && towed->status == kStatusActive;
    if (player_craft_towed && transit_dock(&player_ships[kSlotCarrier], static_cast<player_ship*>(towed))) return;
    seam_crew_message_post(0, msgtree_lookup("TRANSIT_RECOVERY_FAILED"), nullptr, 500, 15, 0);
}
