/*
 * Puts the drones and ground vehicles of the player's shuttles down on a surface and takes them
 * back. Each command first turns the object it is given into a shuttle record, whose slot gives a
 * shuttle index from 0, and then asks the seams what that shuttle carries. A drone put down
 * becomes a new world object remembered in the carrier's drone_slots, and retrieval depends on
 * that entry. A vehicle has its own record in player_ships, so it is launched and docked through
 * transit instead. Results and refusals go out as crew messages.
 */
#include "behaviours/assets/drones_and_vehicles.h"

#include <cstdio>
#include <cstring>

#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_launch.h"
#include "motion/transit/transit_seams.h"
#include "shell/msgtree.h"
#include "behaviours/assets/assets_seams.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kCarried = 16;  // drone and vehicle numbers 0-15
// States of a drone record.
constexpr int kDroneDestroyed = 3;
constexpr int kDroneReady = 6;
constexpr int kDroneOffline = 9;
constexpr int kDroneDeployed = 10;
constexpr int kFlightFlying = 1;
constexpr int kDroneTactic = 18;
constexpr const char* kDroneModel = "MDRONE.3D";

bool on_surface(const dynamic* d) { return d->region && d->region->surface; }

// A reply of the bay crew: speaker 0, no voice, shown for a second.
void post(const char* text) { seam_crew_message_post(0, text, nullptr, 1000, 15, 0); }

// One of the player's shuttles as its player ship record, or null.
player_ship* shuttle_ship(dynamic* d) {
    // The upper bound is exclusive because the vehicle slots follow directly after the shuttles.
    if (!d || d->craft_slot < kFirstShuttleSlot || d->craft_slot >= kFirstVehicleSlot) return nullptr;
    player_ship* ship = &player_ships[d->craft_slot];
    // The slot number alone is not enough: the object must be the record itself, since callers go
    // on to use the record's region, landed state and slot.
    return static_cast<dynamic*>(ship) == d ? ship : nullptr;
}

// Also turns away the "nothing aboard" answer 99 and an unresolved -1, so it has to pass before a
// number is used as an index.
bool carried(int n) { return n >= 0 && n < kCarried; }

// Drones count from 0 in the code and from 1 in messages, so drone 0 is shown as 1.
void post_drone_state(int drone, const char* key) {
    char text[256];
    std::snprintf(text, sizeof text, "%s %d %s", msgtree_lookup("TRANSIT_DRONE"), drone + 1, msgtree_lookup(key));
    post(text);
}

// The drone object beside the shuttle; the record is marked out only once it exists.
void put_drone_down(player_ship* shuttle, int index, int drone) {
    // The weapon-fire routine creates the object, here with a model name and the beside-back mount
    // instead of a gun hardpoint.
    object_head* made = dyn_fire_mount(shuttle->region, kFireBesideBack, 0, nullptr, shuttle, 0, kDroneModel, 1.0f, -1);
    if (!made || !(made->flags & kDynFull)) {
        // Nothing was put down: the drone stays aboard, unavailable for now.
        post_drone_state(drone, "TRANSIT_DRONE_OFFLINE");
        return;
    }
    // The cast relies on the kDynFull test above; an object without that flag must not be treated
    // as a dynamic.
    auto* object = static_cast<dynamic*>(made);
    seam_drone_deployed(index, shuttle->region);
    char text[256];
    std::snprintf(text, sizeof text, "%s %d %s SC-%d", msgtree_lookup("TRANSIT_DRONE_DEPLOY1"), drone + 1,
                  msgtree_lookup("TRANSIT_DRONE_DEPLOY2"), index + 1);
    post(text);
    // dynamic_retrieve_drone and dynamic_deployed_drone find the drone through this entry; without
    // it the drone could not be taken back.
    player_ships[kSlotCarrier].drone_slots[drone] = object;
    object->ai_order = kOrderHold;
    object->ai_tactic = kDroneTactic;
    object->landed = 1;
    // Measured again where it now stands.
    if (object->class_record) object->class_record->base_height = -1.0f;
}

}  // namespace

void dynamic_deploy_vehicle(dynamic* d) {
    if (!d) return;
    if (!on_surface(d)) {
        post(msgtree_lookup("TRANSIT_ATV_SPACE_DEPLOY"));
        return;
    }
    char text[256] = "OV";
    if (player_ship* shuttle = shuttle_ship(d)) {
        // Two numberings meet here: the slot less kFirstShuttleSlot is the shuttle index, and the
        // vehicle number plus kFirstVehicleSlot is the vehicle's slot in player_ships.
        const int vehicle = seam_shuttle_vehicle(shuttle->craft_slot - kFirstShuttleSlot);
        if (!carried(vehicle)) {
            // The limit is the room left after the prefix and the terminator: with "OV" in 256
            // bytes, at most 253 more characters.
            std::strncat(text, msgtree_lookup("TRANSIT_NOT_ON_BOARD"), sizeof text - std::strlen(text) - 1);
        } else if (seam_bay_state(kFirstVehicleSlot + vehicle) == kBayStateReady) {
            if (transit_launch(&player_ships[kFirstVehicleSlot + vehicle], shuttle, nullptr)) seam_radar_cycle_target(0);
            // Leaves before the post at the end, which is meant for the refusal texts built in the
            // other branches.
            return;
        } else {
            std::strncat(text, msgtree_lookup("TRANSIT_LAUNCH_NOT_READY"), sizeof text - std::strlen(text) - 1);
        }
    }
    post(text);
}

void dynamic_deploy_drone(dynamic* d) {
    if (!d) return;
    if (!on_surface(d)) {
        post(msgtree_lookup("TRANSIT_DRONE_SPACE_DEPLOY"));
        return;
    }
    player_ship* shuttle = shuttle_ship(d);
    if (!shuttle) return;
    // on_surface only tells that the region is a planet surface; a shuttle still flying over it is
    // stopped here.
    if (!shuttle->landed) {
        post("CANNOT DEPLOY DURING FLIGHT");
        return;
    }
    const int index = shuttle->craft_slot - kFirstShuttleSlot;
    const int drone = seam_shuttle_drone(index);
    if (!carried(drone)) {
        char text[256];
        std::snprintf(text, sizeof text, "%s SC-%d", msgtree_lookup("TRANSIT_MISSING_DRONE"), index + 1);
        post(text);
        return;
    }
    // Only a ready drone is put down; the other three named states just report themselves, and any
    // further state changes nothing.
    switch (seam_drone_state(drone)) {
    case kDroneDestroyed: post_drone_state(drone, "TRANSIT_DRONE_DESTROYED"); break;
    case kDroneReady: put_drone_down(shuttle, index, drone); break;
    case kDroneOffline: post_drone_state(drone, "TRANSIT_DRONE_OFFLINE"); break;
    case kDroneDeployed: post_drone_state(drone, "TRANSIT_DRONE_DEPLOYED"); break;
    default: break;
    }
}

void dynamic_retrieve_drone(dynamic* d, int drone) {
    player_ship* shuttle = shuttle_ship(d);
    if (!shuttle) return;
    const int index = shuttle->craft_slot - kFirstShuttleSlot;
    char text[256];
    // A shuttle has room for one drone, so a loaded one is refused before any search.
    if (carried(seam_shuttle_drone(index))) {
        std::snprintf(text, sizeof text, "SC-%d %s", index + 1, msgtree_lookup("TRANSIT_DRONE_DOCK_CONFLICT"));
        post(text);
        return;
    }
    dynamic** slots = player_ships[kSlotCarrier].drone_slots;
    // The lowest-numbered drone in the region wins. If none is found, drone stays -1 and the next
    // test refuses it.
    if (drone == -1)
        for (int i = 0; i < kCarried && drone == -1; ++i)
            if (slots[i] && slots[i]->region == shuttle->region) drone = i;
    // The order matters: the range check comes before the index, and the null check before the
    // region is read. The drone record must also agree that the drone is out.
    if (!carried(drone) || !slots[drone] || slots[drone]->region != shuttle->region ||
        seam_drone_state(drone) != kDroneDeployed) {
        post(msgtree_lookup("TRANSIT_DRONE_DISTANT"));
        return;
    }
    // This is more than a question: an answer of 0 means the shuttle has taken the drone aboard.
    // It therefore comes after every other check, and the world object is removed only afterwards.
    if (seam_can_load_drone(drone, index) != 0) {
        post(msgtree_lookup("TRANSIT_DOCK_FAILED"));
        return;
    }
    dynamic* object = slots[drone];
    // The entry is cleared before the object vanishes, so the carrier's table does not keep
    // pointing at it.
    slots[drone] = nullptr;
    object->vanish();
    std::snprintf(text, sizeof text, "SC-%d %s %d", index + 1, msgtree_lookup("TRANSIT_RETRIEVED_DRONE"), drone + 1);
    post(text);
}

void dynamic_retrieve_vehicle(dynamic* d, int vehicle) {
    player_ship* shuttle = shuttle_ship(d);
    if (!shuttle) return;
    const int index = shuttle->craft_slot - kFirstShuttleSlot;
    char text[256];
    if (carried(seam_shuttle_vehicle(index))) {
        std::snprintf(text, sizeof text, "SC-%d %s", index + 1, msgtree_lookup("TRANSIT_ATV_DOCK_CONFLICT"));
        post(text);
        return;
    }
    // Indexes player_ships directly, so n must already be known to lie in 0-15.
    auto out_here = [shuttle](int n) {
        const player_ship& v = player_ships[kFirstVehicleSlot + n];
        return v.flight_state == kFlightFlying && v.region == shuttle->region;
    };
    if (vehicle == -1) {
        const AssetClass* asset = seam_current_asset_class();
        // Without a current asset class the search covers nothing and ends in the "distant" reply.
        // The class's count limits only this search, not a vehicle number given by the caller.
        const int count = asset ? asset->GetVehicleCount() : 0;
        for (int n = 0; n < count && n < kCarried && vehicle == -1; ++n)
            if (out_here(n)) vehicle = n;
    }
    if (!carried(vehicle) || !out_here(vehicle)) {
        post(msgtree_lookup("TRANSIT_ATV_DISTANT"));
        return;
    }
    // A refused docking has said so itself; only a vehicle taken aboard is reported.
    if (!transit_dock(shuttle, &player_ships[kFirstVehicleSlot + vehicle])) return;
    // Both numbers are shown from 1: shuttle index 2 with vehicle 0 reads "SC-3", the text, then
    // 1.
    std::snprintf(text, sizeof text, "SC-%d %s %d", index + 1, msgtree_lookup("TRANSIT_RETRIEVED_ATV"), vehicle + 1);
    post(text);
}
