#include "builds/wiring/ships/craft_checks_wiring.h"

#include "ai/on_foot/on_foot_seams.h"
#include "builds/hook_chain.h"
#include "motion/seams.h"
#include "motion/transit/transit_seams.h"
#include "player/craft_ops/carrier_devices.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/craft_loadout.h"
#include "player/craft_ops/craft_slots.h"
#include "player/craft_ops/personnel_scanner.h"
#include "player/seams.h"
#include "player/texts/object_labels.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "behaviours/travel/travel_seams.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

// The lookup gives a const record, but the craft functions called with it take a mutable one. The
// result can be null, as the gun integrity seam below allows for.
player_ship* ship_of(dynamic* d) { return const_cast<player_ship*>(ship_record_of(d)); }

// The record of bay `bay` of a kind (the carrier ignores the bay).
const player_ship* bay_ship(craft_kind kind, int bay) {
    // Tested before the range check, so a carrier query works with whatever bay number it brings.
    if (kind == craft_kind::carrier) return &player_ships[kSlotCarrier];
    if (!bay_in_range(bay)) return nullptr;
    switch (kind) {
    case craft_kind::fighter: return &player_ships[kFcSlot0 + bay];
    case craft_kind::shuttle: return &player_ships[kScSlot0 + bay];
    default: return &player_ships[kOcSlot0 + bay];
    }
}

// Turns a slot into the bay number within its kind. The carrier and other slots have no name here
// and give nullptr.
const char* bay_asset_name(int slot) {
    if (slot_is_fighter(slot)) return fc_asset_name(slot - kFcSlot0);
    if (slot_is_shuttle(slot)) return sc_asset_name(slot - kScSlot0);
    if (slot_is_vehicle(slot)) return oc_asset_name(slot - kOcSlot0);
    return nullptr;
}

// The damage model draws from every system of a craft whose class is not known.
bool bay_craft_has_system(craft_kind kind, int bay, int system) {
    // A bay out of range gives no craft and so no class, which counts as having the system. False
    // comes back only when the class is known and lacks it.
    const player_ship* craft = bay_ship(kind, bay);
    const AssetClass* c = craft ? craft_asset_class(craft) : nullptr;
    return !c || class_has_system(c, system);
}

// Holds the handler that was in the reset seam before this one. It is null until the install below
// fills it, so reset_scanner_groups must be reached through the seam and not called earlier.
void (*tables_reset_before)() = nullptr;
void reset_scanner_groups() {
    // The earlier resets run first, then the scanner is closed before its groups are set up
    // afresh.
    tables_reset_before();
    personnel_scanner_close();
    personnel_groups_init();
}

}  // namespace

void install_craft_checks() {
    seam_craft_gun_ready = craft_gun_ready;
    seam_craft_gun_spend = craft_gun_spend;
    seam_craft_need_power = craft_need_power;
    seam_craft_loadout_empty = [](player_ship* c, int weapons, int mines) {
        return craft_loadout_empty(c, weapons != 0, mines != 0);
    };
    seam_loadout_view_build = craft_loadout_view_build;
    seam_loadout_view_apply = [](dynamic* d) { craft_loadout_view_apply(ship_of(d)); };
    seam_hardpoint_slot_kind = [](player_ship* c, int record) { return hardpoint_slot_kind(c, record); };
    // Index 0 is not accepted as a class: zero and negative results both become -1.
    seam_hardpoint_class = [](player_ship* c, int record) {
        const int index = craft_model_class_index(craft_hardpoint_item(c, record));
        return index > 0 ? index : -1;
    };
    seam_reload_hardpoint = [](player_ship* c, int record) { craft_reload_hardpoint(c, record); };

    seam_craft_has_gun = [](dynamic* d) { return craft_has_gun(ship_of(d)); };
    seam_craft_has_weapon_pods = [](dynamic* d) { return craft_has_weapon_pods(ship_of(d)); };
    seam_craft_can_fire = [](dynamic* d) { return craft_can_fire(d); };
    // An object without a ship record answers from its own system condition, entry 1.
    seam_craft_gun_integrity = [](const dynamic* d) {
        const player_ship* s = ship_record_of(d);
        return s ? craft_gun_integrity(s) : int{d->system_condition[1]};
    };
    // With no record for the bay the craft counts as intact, at 100.
    seam_craft_average_integrity = [](craft_kind kind, int bay) {
        const player_ship* s = bay_ship(kind, bay);
        return s ? craft_average_integrity(s) : 100;
    };
    seam_craft_has_system = bay_craft_has_system;

    seam_carrier_device_437_ready = [](const dynamic* d) { return carrier_device_437_ready(ship_record_of(d)); };
    seam_carrier_device_441_ready = [](const dynamic* d) { return carrier_device_441_ready(ship_record_of(d)); };
    seam_carrier_turret_strength = carrier_turret_strength;
    seam_tactical_officer_skill = tactical_officer_skill;
    seam_craft_hull_integrity = [](int slot) {
        return slot >= 0 && slot < kPlayerShipCount ? craft_hull_integrity(&player_ships[slot]) : 100;
    };
    seam_current_asset_class = current_asset_class;
    // Takes the average over the craft, where seam_craft_hull_integrity above takes the hull; both
    // give 100 for a slot outside the table.
    seam_fp_slot_integrity = [](int slot) {
        return slot >= 0 && slot < kPlayerShipCount ? craft_average_integrity(&player_ships[slot]) : 100;
    };
    seam_carrier_module_bonus = carrier_module_bonus;
    seam_bay_asset_name = bay_asset_name;

    // Adds to the reset chain instead of assigning the seam, which would cut off the resets
    // already there.
    add_to(seam_session_tables_reset, tables_reset_before, reset_scanner_groups);
}
