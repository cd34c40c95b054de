/*
 * Sets up and describes the records of the craft in the bays: fighters (fc), shuttles (sc),
 * vehicles (oc) and drones. The init functions put a record into its ready state, and for craft
 * with systems they hand every system its component number and table row. Fighter weapons come
 * from the loadouts table by mission code. The remaining functions only read a record, turning
 * codes into display text or sorting states into groups such as in the carrier or aboard.
 */
#include "player/bay_records.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "world/tables/loadouts_table.h"

namespace {

// systems.ini rows of the first fighter, shuttle and vehicle system.
constexpr int16_t kFighterSystemRow = 65;
constexpr int16_t kShuttleSystemRow = 81;
constexpr int16_t kVehicleSystemRow = 93;
// Component numbers run on from craft to craft, each craft taking its own block, while the system
// rows above are shared by all craft of a kind. The bases must leave room for the blocks of the
// kind before.
constexpr int16_t kFighterComponent = 65;
constexpr int16_t kShuttleComponent = 321;
constexpr int16_t kVehicleComponent = 513;
constexpr int16_t kVehicleLoadout = 283;

template <int N>
void init_systems(system_record (&systems)[N], int component, int16_t row) {
    // Number and row advance together: fighter 0 gets component 65 with row 65, then 66 with 66.
    // For fighter 1 the components start kFighterSystems later, but the rows start at 65 again.
    for (int i = 0; i < N; ++i) systems[i].init(static_cast<int16_t>(component + i), static_cast<int16_t>(row + i));
}

template <int N>
void fill(int16_t (&slots)[N], int16_t value) {
    for (int16_t& s : slots) s = value;
}

// A mission without a loadouts row arms nothing.
const loadout_row* loadout_of(int16_t mission) {
    // Refuses negative codes as well as those past the table's end, so callers can pass a mission
    // code unchecked and test for null.
    if (mission < 0 || static_cast<size_t>(mission) >= loadouts_table.size()) return nullptr;
    return &loadouts_table[mission];
}

bool one_of(int16_t state, std::initializer_list<int16_t> states) {
    for (int16_t s : states)
        if (state == s) return true;
    return false;
}

}  // namespace

void fc_record_init(fc_record& r, int16_t n) {
    r.number = n;
    r.state = kBayReady;
    r.mission = kMissionUnassigned;
    fill(r.loadout, kEmptySlot);
    init_systems(r.systems, kFighterComponent + kFighterSystems * n, kFighterSystemRow);
    r.charge = 100;
    r.mode = r.loadout_mode = kBayAuto;
    r.spare = 0;
}

void sc_record_init(sc_record& r, int16_t n) {
    r.number = n;
    r.state = kBayReady;
    r.spare = 100;
    r.fuel = 100;
    fill(r.cargo, 0);
    r.mission = 0;
    r.drone = r.atv = kNoCarriedCraft;
    init_systems(r.systems, kShuttleComponent + kShuttleSystems * n, kShuttleSystemRow);
}

void oc_record_init(oc_record& r, int16_t n) {
    r.number = n;
    r.state = kBayReady;
    r.spare = 100;
    r.fuel = 100;
    fill(r.cargo, 0);
    fill(r.loadout, kVehicleLoadout);
    r.mission = 0;
    init_systems(r.systems, kVehicleComponent + kVehicleSystems * n, kVehicleSystemRow);
}

void drone_record_init(drone_record& r) {
    r.state = kBayReady;
    r.strength = 100;
    fill(r.cargo_item, kEmptySlot);
    fill(r.cargo_count, 0);
    r.site = 0;
}

// Replaces all ten slots with the mission's weapons. The code is stored even when it has no row,
// and the slots then keep what they held.
void fc_record_set_mission(fc_record& r, int16_t code) {
    r.mission = code;
    if (const loadout_row* row = loadout_of(code))
        for (int i = 0; i < 10; ++i) r.loadout[i] = static_cast<int16_t>(row->items[i]);
}

// Tops up from the row of the mission already set; unlike fc_record_set_mission it leaves occupied
// slots alone.
void fc_record_fill_loadout(fc_record& r) {
    if (const loadout_row* row = loadout_of(r.mission))
        for (int i = 0; i < 10; ++i)
            if (r.loadout[i] == kEmptySlot) r.loadout[i] = static_cast<int16_t>(row->items[i]);
}

const char* fc_mission_name(const fc_record& r) {
    static const char* const names[] = {"STRIKE",  "INTERCEPT", "PATROL",      "S.A.D",   "S.E.A.D",
                                        "ESCORT",  "C.A.P",     "INTERCEPT 2", "S.A.D 2", "ESCORT 2"};
    // Tested before the range check, so this code gets its own name rather than "UNKNOWN".
    if (r.mission == kMissionUnassigned) return "UNASSIGNED";
    return r.mission >= 0 && r.mission < 10 ? names[r.mission] : "UNKNOWN";
}

const char* sc_mission_name(const sc_record& r) {
    static const char* const names[] = {"NONE",         "DEPLOY TEAM", "EXTRACT TEAM", "DEPLOY DRONE", "EXTRACT DRONE",
                                        "DEPLOY CARGO", "EXTRACT CARGO", "DEPLOY OC",  "EXTRACT OC"};
    return r.mission >= 0 && r.mission < 9 ? names[r.mission] : "UNKNOWN";
}

const char* oc_mission_name(const oc_record& r) {
    static const char* const names[] = {"NONE", "STRIKE", "PATROL", "SEARCH AND DESTROY"};
    return r.mission >= 0 && r.mission < 4 ? names[r.mission] : "UNKNOWN";
}

// The state value is the index, so the names must follow the order of the state constants up to
// kBayStolen. Different states may share a name, so the text cannot be turned back into a state.
const char* bay_state_name(int16_t state) {
    static const char* const names[] = {"NOT SCHEDULED", "OPERATIONAL", "DAMAGED", "DESTROYED", "UNDER REPAIR",
                                        "SUSPENDED",     "READY",       "READYING", "ENGINEERING", "OFFLINE",
                                        "DEPLOYED",      "AUTO",        "MANUAL",   "DESTROYED",   "DEPLOYED",
                                        "DESTROYED",     "STOLEN"};
    return state >= 0 && state <= kBayStolen ? names[state] : "";
}

const char* bay_state_text(const drone_record& r) { return bay_state_name(r.state); }
const char* sc_state_text(const sc_record& r) { return bay_state_name(r.state); }
const char* oc_state_text(const oc_record& r) { return bay_state_name(r.state); }

bool fc_record_in_carrier(const fc_record& r) {
    return !one_of(r.state, {kBayLost, kBayOut, kBayShotDown, kBayOut2, kBayLost2, kBayStolen});
}

// A fighter in kBayOut counts as alive though fc_record_in_carrier is false for it.
bool fc_record_alive(const fc_record& r) { return r.state != kBayLost && r.state != kBayShotDown; }

bool sc_record_in_carrier(const sc_record& r) {
    return !one_of(r.state, {kBayLost, kBayOffline, kBayOut, kBayOut2, kBayLost2, kBayStolen});
}

bool oc_record_in_carrier(const oc_record& r) {
    return !one_of(r.state, {kBayLost, kBayOffline, kBayOut, kBayOut2, kBayLost2, kBayStolen});
}

// Wider than sc_record_in_carrier: a shuttle in kBayOut passes here and fails there.
bool sc_record_aboard(const sc_record& r) { return r.state != kBayLost && r.state != kBayOffline; }
bool oc_record_aboard(const oc_record& r) { return r.state != kBayLost && r.state != kBayOffline; }
bool drone_record_aboard(const drone_record& r) { return r.state != kBayLost && r.state != kBayOffline; }

bool drone_record_in_carrier(const drone_record& r) {
    return !one_of(r.state, {kBayLost, kBayOffline, kBayOut, kBayOut2, kBayLost2, kBayStolen});
}

// The percentage is written to one static buffer, so the next call overwrites it; copy the text to
// keep it. Counts in slots without an item are ignored.
const char* drone_fill_text(const drone_record& r) {
    static char text[32];
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        if (r.cargo_item[i] != kEmptySlot) sum += r.cargo_count[i];
    if (sum > 999) return "FULL";
    // A load of 1000 is full and fractions are cut off: 455 gives 45% and 999 gives 99%, so 100%
    // is never printed.
    std::snprintf(text, sizeof text, "%d%% FULL", static_cast<int>(sum / 1000.0 * 100));
    return text;
}
