// The shuttles' crews and holds and the ATVs they carry: who is aboard,
// moves between a shuttle and its ATV, putting an ATV down and loading it
// back, damage, repairs, free capacity and re-arming.
#include <algorithm>

#include "player/craft_ops/bay_common.h"
#include "player/location.h"
#include "player/compartments.h"
#include "player/person.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"
#include "world/tables/items_table.h"

using namespace bay_ops;

namespace {

constexpr int kShuttleHull = 11;
constexpr int kVehicleHull = 13;
constexpr int kCarriedVehicleItem = 98;
constexpr int kCarriedDroneItem = 188;
constexpr int kVehicleWeapon = 283;

int16_t shuttle_room(int a) { return static_cast<int16_t>(kFirstShuttleRoom + a); }
int16_t vehicle_room(int a) { return static_cast<int16_t>(kFirstVehicleRoom + a); }

// Before the items table exists every item has size 0, so holds weigh nothing.
int item_size(int type) { return items_table ? items_table[type].cargo_size() : 0; }

int hold_load(const int16_t (&cargo)[kItemTypes]) {
    int sum = 0;
    for (int t = 0; t < kItemTypes; ++t) sum += cargo[t] * item_size(t);
    return sum;
}

// Finds the n-th person, from 0, in crew index order. Assigned people count by duty wherever they
// are, hostiles by standing in the room. A negative duty_b means there is no second duty.
int nth_aboard(const player_state& ps, int16_t duty_a, int16_t duty_b, int16_t room, int n) {
    for (int i = 0; i < kCrewIndexCount; ++i) {
        const PERSON_CLASS& p = *ps.crew_member(i);
        const bool counted = assigned_to(p, duty_a) || (duty_b >= 0 && assigned_to(p, duty_b)) ||
                             ((p.flags() & kPersonHostile) && in_room(p, room));
        // n goes down only for people who count, because the left test stops the evaluation for
        // the rest.
        if (counted && n-- == 0) return i;
    }
    return kNone;
}

void injure_in(player_state& ps, int16_t room, int amount) {
    if (LOCATION* l = compartment_by_id(ps, room)) l->injure_occupants(amount);
}

// The craft's class for its cargo capacity: shuttle or vehicle class n of a
// capital ship's asset class, else the player's asset class itself.
const AssetClass* craft_class(player_state& ps, int n, bool shuttle) {
    const AssetClass* a = ps.asset_class();
    if (!a || ps.capital_ship != 1) return a;
    const auto& classes = shuttle ? a->shuttle_classes : a->vehicle_classes;
    // A slot beyond the ship's list of classes has no class, which the capacity functions treat as
    // capacity 0.
    return n < static_cast<int>(classes.size()) ? classes[size_t(n)] : nullptr;
}

}  // namespace

namespace bay_ops {

// Takes a random percentage, from a third of amount upward, off each positive count. With amount
// 60, g is 20; a draw of 10 makes 30 percent, so 50 units become 35. Integer division spares small
// stacks: 3 * 30 / 100 is 0.
void lose_cargo_share(int16_t* counts, int n, int amount) {
    const int g = amount / 3;
    for (int i = 0; i < n; ++i)
        if (counts[i] > 0) {
            const int percent = static_cast<int>(g + rand_float(static_cast<float>(g)));
            counts[i] = static_cast<int16_t>(counts[i] - counts[i] * percent / 100);
        }
}

}  // namespace bay_ops

int player_state::nth_on_sc(int b, int n) const {
    return nth_aboard(*this, static_cast<int16_t>(kDutyScCrew + b), static_cast<int16_t>(kDutyScHijack + b),
                      shuttle_room(b), n);
}

int player_state::nth_on_oc(int b, int n) const {
    return nth_aboard(*this, static_cast<int16_t>(kDutyOcCrew + b), -1, vehicle_room(b), n);
}

// Moves a person from shuttle b into its ATV and returns 1, or returns 0 with nothing changed.
// Someone at position 3 means four are already counted aboard, and the ATV is full.
int player_state::board_oc(int person, int b) {
    const int atv = sc[b].atv;
    if (atv >= kBayCraft || !in_room(*crew_member(person), shuttle_room(b)) || nth_on_oc(atv, 3) != kNone) return 0;
    place_crew(person, vehicle_room(atv));
    // Only a member of this shuttle's crew takes on the ATV's crew duty; others move but keep
    // their own.
    if (crew_duty(person) == kDutyScCrew + b) assign_duty(person, static_cast<int16_t>(kDutyOcCrew + atv));
    return 1;
}

int player_state::leave_oc(int person, int a) {
    const int atv = sc[a].atv;
    // The shuttle is full once position 19 is taken, that is at 20 people.
    if (atv >= kBayCraft || !in_room(*crew_member(person), vehicle_room(atv)) || nth_on_sc(a, 19) != kNone) return 0;
    place_crew(person, shuttle_room(a));
    if (crew_duty(person) == kDutyOcCrew + atv) assign_duty(person, static_cast<int16_t>(kDutyScCrew + a));
    return 1;
}

void player_state::deploy_oc(int a, int16_t site) {
    sc_record& s = sc[a];
    if (s.atv >= kBayCraft) return;
    oc[s.atv].state = kBayOut;
    oc[s.atv].site = site;
    // Cleared last, because the lines above use it as the index of the vehicle.
    s.atv = kNoCarriedCraft;
}

// Does the loading as well as the test: 0 means the ATV is now aboard shuttle b, and 1 means it
// was refused and nothing changed. The vehicle must be out, and the shuttle needs an empty ATV
// place and enough free capacity.
int player_state::can_load_oc(int atv, int b) {
    oc_record& v = oc[atv];
    if (v.state != kBayOut || sc[b].atv != kNoCarriedCraft || sc_free_capacity(b) < item_size(kCarriedVehicleItem))
        return 1;
    sc[b].atv = static_cast<uint8_t>(atv);
    if (v.state != kBayReady) announce_once(kCombatOfficer, 294);
    v.state = kBayReady;
    return 0;
}

void player_state::damage_sc_system(int a, int d, int amount) {
    if (d < 0 || d >= kShuttleSystems) return;
    amount = std::clamp(amount, 0, 100);
    sc_record& s = sc[a];
    s.systems[d].damage(amount);
    // Only a hull hit goes on to hurt occupants, cargo and carried craft.
    if (d != kShuttleHull) return;
    injure_in(*this, shuttle_room(a), amount);
    lose_cargo_share(s.cargo, kItemTypes, amount);
    if (s.atv < kBayCraft) {
        // One randomly picked system of the carried ATV takes a separate random hit; the + 1 keeps
        // the draw from rounding down to no damage.
        const int hit = static_cast<int>(rand_float(static_cast<float>(amount))) + 1;
        oc[s.atv].systems[static_cast<int>(rand_float(13))].damage(hit);
    }
    if (s.drone < kBayCraft && drones[s.drone].state != kBayLost) {
        drone_record& drone = drones[s.drone];
        for (int i = 0; i < 10; ++i) {
            if (drone.cargo_item[i] == kEmptySlot) continue;
            // Passes a single count as an array of one, so each drone slot draws its own loss.
            lose_cargo_share(&drone.cargo_count[i], 1, amount);
            if (drone.cargo_count[i] <= 0) {
                // A slot whose count runs out is marked empty too, so item and count stay in step.
                drone.cargo_item[i] = kEmptySlot;
                drone.cargo_count[i] = 0;
            }
        }
    }
}

void player_state::damage_oc_system(int a, int d, int amount) {
    if (d < 0 || d >= kVehicleSystems) return;
    amount = std::clamp(amount, 0, 100);
    oc[a].systems[d].damage(amount);
    if (d != kVehicleHull) return;
    injure_in(*this, vehicle_room(a), amount);
    lose_cargo_share(oc[a].cargo, kItemTypes, amount);
}

void player_state::sc_update(int a) {
    sc_record& s = sc[a];
    // The shuttle stays in engineering for as long as suspend_idle_repairs returns true; the first
    // false makes it ready and announces it.
    if (s.state != kBayEngineering || suspend_idle_repairs(*this, s.systems, kShuttleSystems)) return;
    s.state = kBayReady;
    announce_once(kCombatOfficer, 290);
}

void player_state::oc_update(int a) {
    oc_record& v = oc[a];
    if (v.state == kBayEngineering && !suspend_idle_repairs(*this, v.systems, kVehicleSystems)) {
        v.state = kBayReady;
        announce_once(kCombatOfficer, 294);
    }
    // Outside the repair test, so vehicles in other states are re-armed too while the tactical
    // officer is on station.
    if (crew_duty(kTacticalOfficer) == kDutyOnStation) oc_rearm(a);
}

uint32_t player_state::sc_ready_time(int a) {
    return sc[a].state == kBayEngineering ? repair_end(*this, sc[a].systems, kShuttleSystems) : 0;
}

uint32_t player_state::oc_ready_time(int a) {
    return oc[a].state == kBayEngineering ? repair_end(*this, oc[a].systems, kVehicleSystems) : 0;
}

// Can be negative when the load exceeds the capacity. A carried ATV or drone takes up room as an
// item of its kind, on top of the counted cargo.
int player_state::sc_free_capacity(int a) {
    const ::AssetClass* c = craft_class(*this, a, true);
    int free = (c ? c->cargo_capacity : 0) - hold_load(sc[a].cargo);
    if (sc[a].atv != kNoCarriedCraft) free -= item_size(kCarriedVehicleItem);
    if (sc[a].drone != kNoCarriedCraft) free -= item_size(kCarriedDroneItem);
    return free;
}

int player_state::oc_free_capacity(int a) {
    const ::AssetClass* c = craft_class(*this, a, false);
    return (c ? c->cargo_capacity : 0) - hold_load(oc[a].cargo);
}

void player_state::oc_rearm(int a) {
    oc_record& v = oc[a];
    if (v.state == kBayOut) return;
    for (const sc_record& s : sc)
        if (s.atv == a && (s.state == kBayOut || s.state == kBayLost)) return;
    for (int16_t& slot : v.loadout)
        if (slot == kEmptySlot && item_count(kVehicleWeapon) > 0) {
            add_item(kVehicleWeapon, -1);
            slot = kVehicleWeapon;
        }
}
