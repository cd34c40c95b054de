/*
 * Counts the living crew whose compartment and duty point to the same craft, then zeroes the
 * stations that cannot be manned. Rooms and duties are both turned into one station number so they
 * can be compared directly. The clearing passes must follow the count, since they override it. The
 * query functions read the shared table as the last tally left it.
 */
#include "player/craft_ops/station_tally.h"

#include <algorithm>
#include <iterator>

#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"

int32_t station_table[kStationEntries];

namespace {

constexpr int kPilotType = 0x1008;
constexpr int kFirstCraftRoom = 59, kLastFighterRoom = 74, kLastCraftRoom = 106;
constexpr int kFirstFighterStation = 1, kFirstShuttleStation = 17, kFirstVehicleStation = 33;

// Subtracting 58 maps rooms 59 to 106 onto stations 1 to 48, so room 75 is station 17. Fighter
// rooms give 0 to anyone unqualified.
int room_station(int room, bool qualified) {
    if (room >= kFirstCraftRoom && room <= kLastFighterRoom) return qualified ? room - 58 : 0;
    if (room > kLastFighterRoom && room <= kLastCraftRoom) return room - 58;
    return 0;
}

int duty_station(int duty, bool qualified) {
    if (duty >= 745 && duty <= 760) return qualified ? duty - 745 + kFirstFighterStation : 0;
    if (duty >= 842 && duty <= 857) return duty - 842 + kFirstShuttleStation;
    if (duty >= 883 && duty <= 898) return duty - 883 + kFirstVehicleStation;
    return 0;
}

}  // namespace

void crew_station_tally() {
    // Cleared before the player check, so without a player every station reads as unmanned.
    std::fill(std::begin(station_table), std::end(station_table), 0);
    const player_state* ps = g_player_state;
    if (!ps) return;
    for (int i = 0; i < kCrewIndexCount; ++i) {
        const PERSON_CLASS* p = ps->crew_member(i);
        if (!p || p->get_health() == 0) continue;  // no crew before a career begins
        const bool qualified = i == 0 || crew_person_type(i) == kPilotType;
        const int at = room_station(p->current_compartment(), qualified);
        // Two zeros also match and land in entry 0. A mismatch, such as room 60 with duty 745
        // (stations 2 and 1), is counted nowhere.
        if (at == duty_station(p->get_duty(), qualified)) ++station_table[at];
    }
    // An intruder at a cockpit unmans it.
    for (int i = 197; i <= 236; ++i) {
        const PERSON_CLASS* p = ps->crew_member(i);
        const int room = p ? p->current_compartment() : -1;
        if (p && p->get_health() != 0 && room >= kFirstCraftRoom && room <= kLastCraftRoom)
            station_table[room - 58] = 0;
    }
    // A craft that is not ready in its bay has nobody at its station, whatever
    // its number.
    for (int n = 0; n < kBayCraft; ++n) {
        if (ps->fc[n].state != kBayReady) station_table[kFirstFighterStation + n] = 0;
        if (ps->sc[n].state != kBayReady) station_table[kFirstShuttleStation + n] = 0;
        if (ps->oc[n].state != kBayReady) station_table[kFirstVehicleStation + n] = 0;
    }
}

bool station_manned(int k) { return k >= 0 && k < kStationEntries && station_table[k] != 0; }
// i is a zero-based slot and must stay below kBayCraft; station_manned checks only the table's
// bounds.
bool fc_station_manned(int i) { return station_manned(kFirstFighterStation + i); }
bool sc_station_manned(int i) { return station_manned(kFirstShuttleStation + i); }
bool oc_station_manned(int i) { return station_manned(kFirstVehicleStation + i); }
