// Which class fits a craft of the player's side, what that class is fitted
// with, and whether an object may fire.
#include <algorithm>
#include <vector>

#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/craft_slots.h"
#include "player/player_state.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kCategoryFighter = 22, kCategoryCarrier = 24, kCategoryCruiser = 23;

// An index outside the list gives null, so a class with a short list simply has no entry for the
// higher bays.
const AssetClass* list_entry(const std::vector<const AssetClass*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}

const char* name_of(const AssetClass* c) { return c ? c->text3 : ""; }

// A craft for which no class is found counts as fitted with nothing, because class_has_system is
// false for null.
bool fitted(const player_ship* craft, int system) { return class_has_system(craft_asset_class(craft), system); }

// A null object or one without a class record yields null, which the three tests below read as
// having no mounts. Callers may therefore pass null and use the craft once a test has passed.
const dynamic_class* class_of(const dynamic* d) { return d ? d->class_record : nullptr; }
bool has_guns(const player_ship* c) { return class_of(c) && class_of(c)->gun_count > 0; }
bool has_turrets(const player_ship* c) { return class_of(c) && class_of(c)->turret_count > 0; }
bool has_pods(const player_ship* c) { return class_of(c) && class_of(c)->pod_count > 0; }

// Pods need three things together: mounts on the craft's class record, the weapons computer, and
// at least one of the listed systems.
bool carrier_pods_fitted(const player_ship* craft, std::initializer_list<int> pods) {
    if (!craft || !craft->is_carrier || !has_pods(craft) || !fitted(craft, kSysWeaponsComputer)) return false;
    return std::any_of(pods.begin(), pods.end(), [&](int s) { return fitted(craft, s); });
}

}  // namespace

const AssetClass* current_asset_class() { return g_player_state ? g_player_state->asset_class() : nullptr; }

const AssetClass* asset_fc_class(const AssetClass* c, int i) { return c ? list_entry(c->fighter_classes, i) : nullptr; }

// The order decides. A craft's own class wins in the slots that allow one. Next, while the
// carrier's flight_state is not 0, a bay craft takes the carrier's entry for its bay, so slot
// kFcSlot0 + 3 reads fighter_classes[3]. A missing entry there gives null and does not fall back
// to the player's class; only slots of no bay kind, or a carrier with flight_state 0, reach the
// last line.
const AssetClass* craft_asset_class(const player_ship* craft) {
    if (!craft) return current_asset_class();
    const int slot = craft->craft_slot;
    if (slot_has_own_class(slot) && craft->own_asset_class) return craft->own_asset_class;
    if (player_ships[kSlotCarrier].flight_state != 0 && slot != kSlotCarrier) {
        const AssetClass* carrier = current_asset_class();
        if (!carrier) return nullptr;
        if (slot_is_fighter(slot)) return asset_fc_class(carrier, slot - kFcSlot0);
        if (slot_is_shuttle(slot)) return list_entry(carrier->shuttle_classes, slot - kScSlot0);
        if (slot_is_vehicle(slot)) return list_entry(carrier->vehicle_classes, slot - kOcSlot0);
    }
    return current_asset_class();
}

// Only exclusions are stored, so an empty list means fully fitted, and a number that is on no list
// also counts as fitted.
bool class_has_system(const AssetClass* c, int system) {
    if (!c) return false;
    return std::find(c->excluded_systems.begin(), c->excluded_systems.end(), system) == c->excluded_systems.end();
}

// The range test comes first because bay is used to index player_ships.
const char* fc_asset_name(int bay) { return bay_in_range(bay) ? name_of(craft_asset_class(&player_ships[kFcSlot0 + bay])) : ""; }
const char* sc_asset_name(int bay) { return bay_in_range(bay) ? name_of(craft_asset_class(&player_ships[kScSlot0 + bay])) : ""; }
const char* oc_asset_name(int bay) { return bay_in_range(bay) ? name_of(craft_asset_class(&player_ships[kOcSlot0 + bay])) : ""; }

bool carrier_has_cloak(const player_ship* craft) { return craft && craft->is_carrier && fitted(craft, kSysCloak); }

bool craft_has_gun(const player_ship* craft) {
    if (!has_guns(craft)) return false;
    if (craft->is_carrier) return fitted(craft, kSysIonDisruptor);
    if (craft->is_fighter) return fitted(craft, kFcGun);
    if (craft->is_vehicle) return fitted(craft, kOcGun);
    return false;
}

// The mounts are read from the craft passed in, but the fitting comes from the class of
// player_craft. Any one of the three arrays is enough.
bool carrier_has_turrets(const player_ship* craft) {
    if (!has_turrets(craft) || !craft->is_carrier || !player_craft) return false;
    const AssetClass* flown = craft_asset_class(player_craft);
    return class_has_system(flown, kSysPrimaryTurrets) || class_has_system(flown, kSysSecondaryTurrets) ||
           class_has_system(flown, kSysAuxiliaryTurrets);
}

// Only the carrier's answer depends on pod mounts and the weapons computer; fighters and vehicles
// rest on a single system.
bool craft_has_weapon_pods(const player_ship* craft) {
    if (!craft) return false;
    if (craft->is_carrier) return carrier_pods_fitted(craft, {kSysWeaponsPod1, kSysWeaponsPod2});
    if (craft->is_fighter) return fitted(craft, kFcWeapons);
    if (craft->is_vehicle) return fitted(craft, kOcWeapons);
    return false;
}

// A carrier with a mine bay but neither weapons pod passes here and fails craft_has_weapon_pods.
bool carrier_has_pods_or_mines(const player_ship* craft) {
    return carrier_pods_fitted(craft, {kSysMineBay, kSysWeaponsPod1, kSysWeaponsPod2});
}

bool craft_can_fire(const dynamic* o) {
    // Bit 0x80 of the status must be set, and integrity 50 still passes while 49 does not. Any
    // cloak state other than 0 prevents firing.
    if (!o || !(static_cast<uint8_t>(o->status) & 0x80) || o->disabled || o->integrity < 50 || o->cloak_state != 0)
        return false;
    const dynamic_class* c = class_of(o);
    if (!c || (c->category != kCategoryFighter && c->category != kCategoryCruiser && c->category != kCategoryCarrier))
        return false;
    // Ships of the player's side are settled by their fitting alone. Those on foot or marked
    // is_other go on to the general rules below.
    if (const player_ship* ship = ship_record_of(o); ship && !ship->is_on_foot && !ship->is_other) {
        if (ship->is_carrier) return fitted(ship, kSysWeaponsComputer);
        if (ship->is_fighter) return fitted(ship, kFcDisruptor);
        return false;  // shuttles and ground vehicles
    }
    if (o->is_person()) return false;
    // A script id settles the matter before the caste is looked at.
    if (o->has_script_id()) return true;
    // The bound is tested before caste indexes the table, so an out-of-range caste cannot fire; a
    // relation of 2 or more is needed.
    return o->caste < kCasteCount && caste_relation[0][o->caste] > 1;
}
