// A hit on one of the carrier's systems: the officers' warnings, the damage
// itself, what it does to the people, stores and craft around it, what a
// system that goes down takes with it, and the ship's new condition.
#include <algorithm>

#include "player/compartments.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "world/random.h"
#include "world/tables/items_table.h"

namespace {

constexpr int kFighterHull = 15;
constexpr int kShuttleHull = 11;
constexpr uint8_t kFreeBay = 255;
constexpr int kMedicalSupplies = 442;
// Item types, used as indexes into the inventory, that are lost when the research lab goes down.
constexpr int kResearchDevices[] = {435, 437, 438, 439, 441, 443, 444};
constexpr int16_t kProbeEmpty = 9;

// The warnings spoken before the damage, each once while its officer is on station.
void warn(player_state& ps, int s, int old, int now) {
    // True only for the first damage to a system at exactly 100. Hull and shield test it before
    // `goes_down`, so a single hit from 100 to below the limit speaks the first warning alone.
    const bool hit_intact = old == 100 && now < 100;
    const bool goes_down = old > kSystemDownBelow && now < kSystemDownBelow;
    // Only half of a test: each use adds the lower bound that `now` must fall under, 90 or the
    // down limit.
    const bool leaves_good = old >= 90;
    switch (s) {
    case kSysHull:
        if (hit_intact) {
            announce_on_station(ps, kChiefEngineer, 407);
        } else if (goes_down) {
            announce_on_station(ps, kTacticalOfficer, 244);
            announce_on_station(ps, kChiefEngineer, 407);
        }
        break;
    case kSysShield:
        if (hit_intact) {
            announce_on_station(ps, kChiefEngineer, 409);
        } else if (goes_down) {
            announce_on_station(ps, kTacticalOfficer, 242);
            announce_on_station(ps, kChiefEngineer, 410);
        }
        break;
    case kSysOperations:
        if (leaves_good && now < 90) announce_on_station(ps, kCombatOfficer, 279);
        break;
    case kSysTroopDeploymentBay:
        if (leaves_good && now < kSystemDownBelow) announce_on_station(ps, kCombatOfficer, 280);
        break;
    case kSysShuttleLaunchBay:
        if (leaves_good && now < 90) announce_on_station(ps, kCombatOfficer, 288);
        break;
    case kSysEngineering:
        if (leaves_good && now < kSystemDownBelow) announce_on_station(ps, kChiefEngineer, 437);
        break;
    case kSysMineLaunchBay:
        if (leaves_good && now < kSystemDownBelow) announce_on_station(ps, kTacticalOfficer, 234);
        break;
    default:
        if (s >= kSysFcBay1 && s <= kSysFcBay16 && leaves_good && now < 90)
            announce_on_station(ps, kCombatOfficer, 284);
        break;
    }
}

void injure(player_state& ps, int16_t compartment, int amount) {
    // A compartment that does not exist is passed over, here and in `contaminate`.
    if (LOCATION* l = compartment_by_id(ps, compartment)) l->injure_occupants(amount);
}

void contaminate(player_state& ps, int16_t compartment) {
    if (LOCATION* l = compartment_by_id(ps, compartment)) l->set_flags(kLocContaminated);
}

// Whether the hit reaches an item or slot: a draw of 0-100 below the amount.
bool hit(int amount) { return static_cast<int>(rand_float(100.0f)) < amount; }

// Without the items table no item belongs to a bay, so no stores are lost.
bool in_storage_bay(int type, int bay) { return items_table && items_table[type].cargo_bay == bay; }

// The inventory of one storage bay: each item type held is lost on a hit, or all of it.
void lose_stores(player_state& ps, int bay, int amount, bool all) {
    for (int type = 0; type < kItemTypes; ++type)
        if (ps.inventory[type] > 0 && in_storage_bay(type, bay) && (all || hit(amount))) ps.inventory[type] = 0;
    // The cargo figures come from the inventory and must be worked out again once it has changed.
    ps.recalc_cargo();
}

void empty_slots(int16_t* slots, int count, int amount, bool all) {
    // Every slot has its own draw, so an amount of 30 empties about three slots in ten.
    for (int i = 0; i < count; ++i)
        if (all || hit(amount)) slots[i] = kEmptySlot;
}

void empty_probes(player_state& ps, int amount, bool all) {
    for (int i = 0; i < 10; ++i)
        if (all || hit(amount)) {
            // Slot and state change together, or an emptied slot would keep the state of the probe
            // it lost.
            ps.probe_slots[i] = kEmptySlot;
            ps.probe_state[i] = kProbeEmpty;
        }
}

// A hit on ENGINEERING sets every running repair back by the amount.
void delay_repairs(player_state& ps, int amount) {
    auto delay = [amount](::system_record* systems, int count) {
        // A suspended repair is not running and keeps its time.
        for (int i = 0; i < count; ++i)
            if (systems[i].status == kSystemUnderRepair) systems[i].add_repair_time(amount);
    };
    delay(ps.systems, kCarrierSystems);
    for (int b = 0; b < kBayCraft; ++b) {
        // Craft systems are set back only while the craft itself is in engineering; craft in other
        // states are left alone.
        if (ps.fc[b].state == kBayEngineering) delay(ps.fc[b].systems, kFighterSystems);
        if (ps.sc[b].state == kBayEngineering) delay(ps.sc[b].systems, kShuttleSystems);
        if (ps.oc[b].state == kBayEngineering) delay(ps.oc[b].systems, kVehicleSystems);
    }
}

// Shuttles that are out or already lost must be neither damaged by a hit on the bay nor lost again
// with it.
bool shuttle_aboard(const sc_record& r) { return r.state != kBayOut && r.state != kBayLost; }

// What the hit does at once: to the people of its compartment and what it holds.
void immediate_effects(player_state& ps, int s, int old, int amount) {
    // The damage is already done at this point, so this is the new integrity, while `old` comes
    // from the caller.
    const int now = ps.systems[s].integrity;
    // True only for the hit that passes the threshold. With 65, a fall from 70 to 60 counts and a
    // later one from 60 to 50 does not, so a cleaned compartment is not marked again by each
    // further hit.
    auto crosses = [old, now](int threshold) { return old >= threshold && now < threshold; };
    switch (s) {
    case 1: injure(ps, 3, amount); break;
    case 6:
        injure(ps, 5, amount);
        if (crosses(65)) contaminate(ps, 5);
        break;
    // These four systems stand in the compartment numbered one higher, so system 8 injures
    // compartment 9.
    case 8: case 9: case 10: case 11: injure(ps, static_cast<int16_t>(s + 1), amount); break;
    case 16: injure(ps, 15, amount); break;
    case kSysMedibay: injure(ps, 17, amount); break;
    case 19: injure(ps, 19, amount); break;
    case 20:
        if (crosses(50)) contaminate(ps, 16);
        break;
    case kSysCargoBay1:
        injure(ps, 20, amount);
        lose_stores(ps, 0, amount, false);
        break;
    case kSysCargoBay2:
        injure(ps, 21, amount);
        lose_stores(ps, 1, amount, false);
        break;
    case kSysWeaponsPod1:
        injure(ps, 23, amount);
        empty_slots(ps.weapon_slots, 10, amount, false);
        break;
    case kSysMineLaunchBay:
        injure(ps, 24, amount);
        empty_slots(ps.mine_slots, 10, amount, false);
        break;
    case kSysWeaponsPod2:
        injure(ps, 26, amount);
        // Both pods share one array: slots 0-9 belong to pod 1 and 10-19 to pod 2.
        empty_slots(ps.weapon_slots + 10, 10, amount, false);
        break;
    case kSysProbeLaunchBay:
        injure(ps, 29, amount);
        empty_probes(ps, amount, false);
        break;
    case kSysEngineering:
        injure(ps, 30, amount);
        delay_repairs(ps, amount);
        break;
    // This and the next three cases all mark compartment 49, each at its own threshold: 65, 50, 45
    // and 75.
    case kSysReactorCooling:
        if (crosses(65)) contaminate(ps, 49);
        break;
    case kSysReactor:
        if (crosses(50)) contaminate(ps, 49);
        break;
    case 52:
        if (crosses(45)) contaminate(ps, 49);
        break;
    case kSysReactorCore:
        if (crosses(75)) contaminate(ps, 49);
        break;
    case 55: injure(ps, 32, amount); break;
    case kSysShuttleLaunchBay:
        injure(ps, 53, amount);
        for (int b = 0; b < kBayCraft; ++b)
            if (shuttle_aboard(ps.sc[b])) seam_damage_sc_system(b, kShuttleHull, amount);
        break;
    case kSysTroopDeploymentBay: injure(ps, 54, amount); break;
    case kSysShield:
        // Marks the whole of zone 3, not one compartment, and updates the ship's condition by
        // itself.
        if (crosses(35)) ps.contaminate_zone(3);
        break;
    default:
        if (s >= kSysFcBay1 && s <= kSysFcBay16) {
            injure(ps, static_cast<int16_t>(s - 1), amount);
            // The bay holds the number of the fighter parked in it, or 255 when free; 255 must not
            // reach the damage call as a fighter number.
            const uint8_t fighter = ps.fc_bay_craft[s - kSysFcBay1];
            if (fighter != kFreeBay) seam_damage_fc_system(fighter, kFighterHull, amount);
        }
        break;
    }
}

// What a system that is down afterwards takes with it.
void down_effects(player_state& ps, int s) {
    // Runs after every hit that leaves the system below the limit, not just the one that took it
    // there. Each effect must therefore bear repeating, and stores put back while the system is
    // down go with the next hit.
    switch (s) {
    case kSysMedibay: ps.inventory[kMedicalSupplies] = 0; break;
    case kSysResearchLab:
        for (int device : kResearchDevices) ps.inventory[device] = 0;
        break;
    case kSysCargoBay1: lose_stores(ps, 0, 0, true); break;
    case kSysCargoBay2: lose_stores(ps, 1, 0, true); break;
    case kSysCloningModule:
        // Crew slots can be null. A suspended cloning is lost just like a running one.
        for (PERSON_CLASS* p : ps.crew)
            if (p && (p->flags() & (kPersonCloning | kPersonCloningSuspended))) p->kill();
        break;
    case kSysWeaponsPod1: empty_slots(ps.weapon_slots, 10, 0, true); break;
    case kSysMineLaunchBay: empty_slots(ps.mine_slots, 10, 0, true); break;
    case kSysWeaponsPod2: empty_slots(ps.weapon_slots + 10, 10, 0, true); break;
    case kSysProbeLaunchBay: empty_probes(ps, 0, true); break;
    case kSysReactorCooling:
    // Both systems feed the output figures, so the present allocations may no longer be covered.
    case kSysAuxReactor: ps.balance_power(); break;
    case kSysShuttleLaunchBay:
        for (int b = 0; b < kBayCraft; ++b)
            if (shuttle_aboard(ps.sc[b])) seam_lose_sc(b);
        break;
    default:
        if (s >= kSysFcBay1 && s <= kSysFcBay16) {
            // A reference, so that the assignment below frees the bay itself. The fighter's number
            // is used before it is overwritten.
            uint8_t& parked = ps.fc_bay_craft[s - kSysFcBay1];
            if (parked != kFreeBay) seam_lose_fc(parked);
            parked = kFreeBay;
        }
        break;
    }
}

}  // namespace

bool system_below_90(const system_record& s) { return s.integrity < 90; }

void player_state::damage_system(int s, int amount) {
    if (s < 0 || s >= kCarrierSystems) return;
    ::system_record& record = systems[s];
    // A destroyed system takes no more hits: no warnings, injuries or losses follow.
    if (record.integrity == 0) return;
    // Keeps a negative amount from acting as a repair.
    amount = std::clamp(amount, 0, 100);
    const int old = record.integrity;
    // The order matters: the warnings compare old and coming values, the immediate effects read
    // the new integrity from the record, the down effects follow from it, and the condition is
    // judged last. The coming value may be negative here, such as 20 - 60 = -40, which the
    // comparisons bear.
    warn(*this, s, old, old - amount);
    record.damage(amount);
    immediate_effects(*this, s, old, amount);
    if (record.integrity < kSystemDownBelow) down_effects(*this, s);
    update_ship_condition();
}
