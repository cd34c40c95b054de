// Power for a craft's consumers, its integrity, its gun charge, the carrier's
// turret arrays and its module bonus.
#include <algorithm>

#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/craft_slots.h"
#include "player/person.h"
#include "player/player_state.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kPowerWeapons = 7;
constexpr int kGunPower = 5;
constexpr uint32_t kClassBeam = 0x20000;  // the gun mount holds the shot while it fires
// Also the answer when there is nothing to measure, so a craft without system records counts as
// undamaged.
constexpr int kIntact = 100;
constexpr int kPowerEngine = 3;
constexpr int kCarrierHull = 63;
constexpr int kHelmEngineLevel = 4;  // the helm steers only above this engine level

// The system records of a craft's kind and its count; null for other kinds.
::system_record* craft_systems(player_state& p, const player_ship* craft, int* count) {
    const int slot = craft->craft_slot;
    // The comma operator stores the count before the array is returned, so pointer and count
    // belong together. The carrier is known by its flag, the other kinds by slot range; craft must
    // not be null.
    if (craft->is_carrier) return *count = kCarrierSystems, p.systems;
    if (slot_is_fighter(slot)) return *count = kFighterSystems, p.fc[slot - kFcSlot0].systems;
    if (slot_is_shuttle(slot)) return *count = kShuttleSystems, p.sc[slot - kScSlot0].systems;
    if (slot_is_vehicle(slot)) return *count = kVehicleSystems, p.oc[slot - kOcSlot0].systems;
    return *count = 0, nullptr;
}

// An index outside the craft's own list reads as intact instead of running past the array.
int system_integrity(const player_ship* craft, int system) {
    int count = 0;
    ::system_record* s = g_player_state ? craft_systems(*g_player_state, craft, &count) : nullptr;
    return s && system >= 0 && system < count ? s[system].integrity : kIntact;
}

// Looks at gun mount 0 only. The shot class is checked against objdefs_count before its flags are
// read, and the beam counts as firing while the mount's firing value is above zero.
bool gun_beam_firing(const player_ship* craft) {
    const dynamic_class* c = craft->class_record;
    if (!c || c->gun_count < 1 || !craft->gun_slots) return false;
    const int shot = craft->gun_slots[0].shot_class;
    return shot >= 0 && shot < objdefs_count && (objdefs[shot].flags & kClassBeam) && craft->gun_slots[0].firing > 0;
}

struct turret_array {
    int system, power_kind;
};
constexpr turret_array kTurretArrays[] = {
    {kSysPrimaryTurrets, 10}, {kSysSecondaryTurrets, 11}, {kSysAuxiliaryTurrets, 12}};

}  // namespace

// On the carrier this is a request, not just a question: a shortfall is taken from free power.
// With amount 5 and level 3 it asks for 2 more, and if less than 2 is free it returns false and
// moves nothing. Other craft are only tested.
bool craft_need_power(player_ship* craft, int kind, int amount) {
    if (!craft) return true;
    if (craft->is_carrier) {
        if (!craft->power_distribution) return false;
        player_state* p = g_player_state;
        if (!p) return true;  // no channels to draw from: as before they existed
        const int shortfall = amount - p->system_level(kind);
        if (shortfall <= 0) return true;
        if (p->free_power() < shortfall) return false;
        p->adjust_power(p->power_channel_of(kind), shortfall);
        return true;
    }
    if (craft->reactor_on) return true;
    // With the reactor off, kind is a factor and not a channel: kind 7 with amount 5 needs reserve
    // / 5000 to be above 35. The 64-bit product keeps the multiplication from overflowing.
    return int64_t{kind} * amount < craft->reactor_reserve() / 5000;
}

int craft_average_integrity(const player_ship* craft) {
    player_state* p = g_player_state;
    if (!craft || !p) return kIntact;
    if (craft->is_on_foot) {
        const PERSON_CLASS* person =
            craft->crew_index >= 0 && craft->crew_index < kCrewIndexCount ? p->crew_member(craft->crew_index) : nullptr;
        return person ? person->get_health() : kIntact;
    }
    int count = 0;
    const ::system_record* systems = craft_systems(*p, craft, &count);
    if (!systems) return kIntact;
    const AssetClass* c = craft->is_carrier ? current_asset_class() : craft_asset_class(craft);
    int sum = 0, fitted = 0;
    for (int s = 0; s < count; ++s) {
        // Systems the class lacks are left out of both sum and divisor, so they cannot shift the
        // mean. Two fitted systems at 100 and 51 give 75, as the division drops the fraction.
        if (!class_has_system(c, s)) continue;
        sum += systems[s].integrity;
        ++fitted;
    }
    return fitted ? sum / fitted : kIntact;
}

// A craft that cannot fire scores 0 before any system is read. The carrier takes the mean of its
// two computers, a fighter its disruptor alone, and other kinds get 0 even when they can fire.
int craft_weapons_integrity(const player_ship* craft) {
    if (!craft_can_fire(craft)) return 0;
    if (craft->is_carrier)
        return (system_integrity(craft, kSysWeaponsComputer) + system_integrity(craft, kSysTacticalComputer)) / 2;
    if (craft->is_fighter) return system_integrity(craft, kFcDisruptor);
    return 0;
}

int craft_gun_integrity(const player_ship* craft) {
    if (craft->is_fighter) return system_integrity(craft, kFcGun);
    if (craft->is_vehicle) return system_integrity(craft, kOcGun);
    if (craft->is_carrier) return craft_has_gun(craft) ? system_integrity(craft, kSysIonDisruptor) : 0;
    if (craft->is_shuttle) return 0;
    // Craft of none of the four kinds have no system records in the player state, so the value
    // comes from the object itself.
    return craft->system_condition[1];
}

int32_t craft_gun_ready(player_ship* craft) {
    // The power request comes before the rating and beam tests, so on the carrier it can move
    // power to the weapons even when the answer is then 0.
    if (!craft || !craft_need_power(craft, kPowerWeapons, kGunPower) || craft->gun_rating == 0) return 0;
    if (gun_beam_firing(craft)) return 0;
    // A rating of 10 needs a charge of 30000, a rating of 2 needs 18000. The threshold is
    // returned, not the charge held, and nothing is deducted here; craft_gun_spend does that.
    const int32_t needed = (craft->gun_rating + 10) * 30000 / 20;
    return craft->gun_charge >= needed ? needed : 0;
}

void craft_gun_spend(player_ship* craft, int32_t charge) {
    if (craft) craft->gun_charge = std::max(craft->gun_charge - charge, 0);
}

int carrier_turret_strength(int n) {
    const AssetClass* flown = player_craft ? craft_asset_class(player_craft) : nullptr;
    const turret_array* fitted[3];
    int count = 0;
    for (const turret_array& a : kTurretArrays)
        if (class_has_system(flown, a.system)) fitted[count++] = &a;
    // Leaving here with no array fitted also keeps the modulo below from dividing by zero.
    if (count == 0) return 100;
    // The double modulo wraps any n into the fitted arrays, negative ones included: with three
    // fitted, -1 picks index 2 and 4 picks index 1. Arrays the class lacks were skipped, so n
    // counts fitted arrays only.
    const turret_array& a = *fitted[((n % count) + count) % count];
    player_state* p = g_player_state;
    if (!p) return 100;
    return mul_div(p->system_level(a.power_kind), p->systems[a.system].integrity, 5);
}

int craft_crew_skill(const player_ship* craft) {
    player_state* p = g_player_state;
    if (!p) return kIntact;
    // An engine level of 4 or less gives 0 however intact the bridge is; from 5 up the bridge
    // integrity decides.
    if (craft->is_carrier) return p->system_level(kPowerEngine) > kHelmEngineLevel ? system_integrity(craft, kSysBridge) : 0;
    return system_integrity(craft, 0);
}

int craft_hull_integrity(const player_ship* craft) {
    int count = 0;
    const ::system_record* s = g_player_state ? craft_systems(*g_player_state, craft, &count) : nullptr;
    // Must come before the index below: for a kind without records count is 0, and count - 1 would
    // read before the array.
    if (!s) return kIntact;
    // The last system of a bay craft's list; the carrier's shield follows its hull.
    return s[craft->is_carrier ? kCarrierHull : count - 1].integrity;
}

int carrier_module_bonus() {
    const player_state* p = g_player_state;
    if (!p) return 0;
    // One of these five systems below 20 cancels the whole bonus, not just a share of it.
    for (int s : {kSysNavitron, kSysEngineMain, kSysReactorMain, kSysReactorCore, kSysCooling})
        if (p->systems[s].integrity < 20) return 0;
    // Module choices index these; a choice past a table gives nothing.
    static constexpr int kFirst[] = {30, 25, 20, 15, 10, 5, 0};  // items 171, 185, 170, 242, 144, 251, 440
    static constexpr int kSecond[] = {25, 20, 15, 10, 5};        // items 232, 133, 138, 194, 193
    const int a = p->module_level[0], b = p->module_level[1];
    // The limits 7 and 5 are the table lengths and must change with them. Choices 1 and 0 give 25
    // + 25 = 50, while a first choice of 7 adds nothing.
    return (a < 7 ? kFirst[a] : 0) + (b < 5 ? kSecond[b] : 0);
}
