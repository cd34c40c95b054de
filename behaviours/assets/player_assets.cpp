/*
 * Answers who owns an object, whether it takes orders and whether the commander is in it, without
 * changing anything. Ownership rests on slot and crew numbers and on the carrier record's drone
 * and probe tables, which are compared by pointer. The commander's place is worked out from his
 * compartment number, which maps onto a craft slot; a craft still stowed counts as part of the
 * carrier.
 */
#include "behaviours/assets/player_assets.h"

#include "motion/transit/transit_launch.h"
#include "motion/transit/transit_seams.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "behaviours/assets/assets_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kDroneCategory = 18;
constexpr int kProbeCategory = 12;
constexpr int kCarried = 16;
constexpr int kNoVehicle = 99;
// Compartments of the commander: the fighters' cockpits, the shuttles and
// the ground vehicles (each craft slot + 58), and the two that keep him off
// every craft of the player's.
constexpr int kFighterCockpits = 59, kLastFighterCockpit = 74;
constexpr int kShuttleCompartments = 75, kLastShuttleCompartment = 90;
constexpr int kVehicleCompartments = 91, kLastVehicleCompartment = 106;
constexpr int kCraftCompartmentOffset = 58;
// fleet_cc_state.
constexpr int kFleetCommandOff = 0;
constexpr int kFleetCommandUnrestricted = 2;

int category_of(const dynamic* d) { return d->class_record ? d->class_record->category : -1; }
bool is_full_dynamic(const dynamic* d) { return d && (d->flags & kDynFull); }

// A slot's craft is stowed below when its record has not left the bays.
bool stowed(int slot) { return player_ships[slot].flight_state == 0; }

bool is_shuttle(const dynamic* d) { return d->craft_slot >= kFirstShuttleSlot && d->craft_slot < kFirstVehicleSlot; }
bool is_vehicle(const dynamic* d) { return d->craft_slot >= kFirstVehicleSlot && d->craft_slot <= kLastCraftSlot; }

// The carrier's view of a ground vehicle: aboard while it is stowed and no
// shuttle of the class that carries it is out.
bool vehicle_below(int vehicle) {
    // A vehicle can be stowed in its shuttle while that shuttle is away, so its own state does not
    // settle the matter. With no asset class no shuttle is checked, and being stowed is enough.
    if (!stowed(kFirstVehicleSlot + vehicle)) return false;
    const AssetClass* asset = seam_current_asset_class();
    const int shuttles = asset ? asset->GetShuttleCount() : 0;
    for (int i = 0; i < shuttles && i < kCarried; ++i)
        if (seam_shuttle_vehicle(i) == vehicle && !stowed(kFirstShuttleSlot + i)) return false;
    return true;
}

// Leaves 5, 7-9, 17-26 and 32-37. The -1 that category_of gives for a missing class record is
// refused too.
bool commandable_category(int c) {
    if (c < 5 || c > 37 || c == 6) return false;
    return !(c >= 10 && c <= 16) && !(c >= 27 && c <= 31);
}

}  // namespace

int dynamic_deployed_drone(const dynamic* d) {
    if (!is_full_dynamic(d) || category_of(d) != kDroneCategory) return -1;
    // The category alone does not make it the player's: a drone of someone else matches no entry
    // and gives -1.
    for (int i = 0; i < kCarried; ++i)
        if (player_ships[kSlotCarrier].drone_slots[i] == d) return i;
    return -1;
}

bool dynamic_is_deployed_probe(const dynamic* d) {
    if (!is_full_dynamic(d) || category_of(d) != kProbeCategory) return false;
    for (const probe_slot& p : player_ships[kSlotCarrier].probes)
        if (p.object == d) return true;
    return false;
}

bool dynamic_is_players_asset(const dynamic* d) {
    if (!d) return false;
    return d->craft_slot >= 0 || d->crew_index >= 0 || dynamic_deployed_drone(d) >= 0 ||
           dynamic_is_deployed_probe(d);
}

bool dynamic_accepts_orders(const dynamic* d) {
    if (!is_full_dynamic(d)) return false;
    // Without a local player, ownership, script and fleet command play no part; only the remote
    // flag decides.
    if (!local_player) return !(d->flags & kDynRemote);
    // The player's own craft, probes and followers are accepted before the script and fleet tests,
    // so those cannot take them out of his command.
    if (d->craft_slot >= 0 || dynamic_is_deployed_probe(d)) return true;
    if (d->leader && (d->leader == player_craft || d->leader == &player_ships[kSlotOnFoot])) return true;
    // A scripted object obeys its script, except under the debug log; stations take orders.
    if (!debug_log && d->mission_buffers[kMissionBuffers - 1] && !d->is_station()) return false;
    const int fleet = seam_fleet_cc_state();
    // State 2 skips the race and caste match, state 1 requires it, and state 0 refuses whatever
    // got this far. The category test below applies to both states that remain.
    if (fleet != kFleetCommandUnrestricted) {
        if (!player_craft || d->race != player_craft->race || d->caste != player_craft->caste) return false;
        if (fleet == kFleetCommandOff) return false;
    }
    return commandable_category(category_of(d));
}

bool dynamic_has_commander_aboard(const dynamic* d) {
    if (!d) return false;
    const int b = seam_commander_compartment();
    if (b <= 0) return false;
    const bool carrier = d->craft_slot == kSlotCarrier;
    const bool own_craft = d->craft_slot >= kSlotCarrier && d->craft_slot <= kLastCraftSlot;
    if (own_craft && (b == 107 || b == 108)) return false;
    // Compartment 76 gives slot 18: the shuttle in slot 18 has him aboard, and so does the carrier
    // while that shuttle is stowed. The value means something only inside the ranges tested below.
    const int slot = b - kCraftCompartmentOffset;
    if (b >= kFighterCockpits && b <= kLastFighterCockpit) {
        if (d->craft_slot == slot) return true;
        return carrier && stowed(slot);
    }
    if (b >= kVehicleCompartments && b <= kLastVehicleCompartment) {
        const int vehicle = b - kVehicleCompartments;
        if (is_vehicle(d)) return d->craft_slot == slot;
        // A commander sitting in a vehicle is also aboard the shuttle that carries it.
        if (is_shuttle(d)) {
            const int carried = seam_shuttle_vehicle(d->craft_slot - kFirstShuttleSlot);
            return carried != kNoVehicle && carried == vehicle;
        }
        return carrier && vehicle_below(vehicle);
    }
    if (b >= kShuttleCompartments && b <= kLastShuttleCompartment) {
        if (is_shuttle(d) && d->craft_slot == slot) return true;
        return carrier && stowed(slot);
    }
    // Any other positive compartment is a place in the carrier itself.
    return carrier;
}
