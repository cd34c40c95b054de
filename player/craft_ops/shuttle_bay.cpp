// Shuttles through the SHUTTLE LAUNCH BAY: launch with the crew aboard,
// docking with the ATV they bring back, and losses.
#include "player/craft_ops/bay_common.h"
#include "player/person.h"
#include "player/systems/ship_systems.h"

using namespace bay_ops;

namespace {

// Rooms are numbered by zero-based slot, while player messages print a + 1, so slot 0 is SHUTTLE
// 1.
int16_t shuttle_room(int a) { return static_cast<int16_t>(kFirstShuttleRoom + a); }
int16_t vehicle_room(int a) { return static_cast<int16_t>(kFirstVehicleRoom + a); }

// Lost and out each come under two state codes that share a text. A null result makes launch_sc
// fall back on bay_state_name.
const char* not_ready_key(int16_t state) {
    switch (state) {
    case kBayLost: case kBayLost2: return "PAPI_DESTROYED";
    case kBayOut: case kBayOut2: return "PAPI_DEPLOYED";
    case kBayStolen: return "PAPI_STOLEN";
    default: return nullptr;
    }
}

}  // namespace

namespace bay_ops {

// Joins the shuttle's room and systems to the bay; withdraw_shuttle undoes both. A carried ATV is
// not admitted here, so dock_sc stows it separately.
void admit_shuttle(player_state& ps, int a) {
    link_rooms(ps, kShuttleBayRoom, shuttle_room(a));
    attach_systems(ps, kShuttleBayRoom, ps.sc[a].systems, kShuttleSystems);
}

void admit_vehicle(player_state& ps, int a) {
    link_rooms(ps, kShuttleBayRoom, vehicle_room(a));
    attach_systems(ps, kShuttleBayRoom, ps.oc[a].systems, kVehicleSystems);
}

void withdraw_vehicle(player_state& ps, int a) {
    unlink_rooms(ps, kShuttleBayRoom, vehicle_room(a));
    detach_systems(ps, kShuttleBayRoom, ps.oc[a].systems, kVehicleSystems);
}

// The shuttle and the ATV it carries leave the launch bay.
void withdraw_shuttle(player_state& ps, int a) {
    unlink_rooms(ps, kShuttleBayRoom, shuttle_room(a));
    detach_systems(ps, kShuttleBayRoom, ps.sc[a].systems, kShuttleSystems);
    // kNoCarriedCraft fails this test, so a shuttle without an ATV leaves alone.
    if (ps.sc[a].atv < kBayCraft) withdraw_vehicle(ps, ps.sc[a].atv);
}

}  // namespace bay_ops

// Returns null once launched, otherwise a refusal text built in a static buffer that the next
// refusal overwrites. All the checks come before the first change, so a refused launch leaves crew
// and shuttle as they were.
const char* player_state::launch_sc(int a) {
    static char text[160];
    sc_record& s = sc[a];
    if (s.state != kBayReady) {
        const char* key = not_ready_key(s.state);
        return refuse(text, "SHUTTLE %d %s", a + 1, key ? tr(key) : bay_state_name(s.state));
    }
    if (!launch_control_powered(*this)) return refuse(text, "%s", tr("PAPI_LCNEEDPOWER"));
    if (system_down(systems[kSysShuttleBay])) return refuse(text, "%s", tr("PAPI_SCLBAYDESTROYED"));
    // The list is gathered before any duty is dropped: nth_on_sc counts by duty, so dropping
    // people during the walk would shift the later positions and skip some.
    int listed[20], count = 0, inside = 0;
    for (int n = 0; n < 20; ++n) {
        const int i = nth_on_sc(a, n);
        if (i == kNone) break;
        listed[count++] = i;
        inside += in_room(*crew_member(i), shuttle_room(a));
    }
    if (inside == 0) return refuse(text, "SHUTTLE %d %s", a + 1, tr("PAPI_SCNOCREW"));
    const auto crew_duty = static_cast<int16_t>(kDutyScCrew + a);
    // Crew assigned to the shuttle but not inside it stay behind and lose the assignment.
    for (int n = 0; n < count; ++n)
        if (!in_room(*crew_member(listed[n]), shuttle_room(a))) crew_member(listed[n])->drop_duty(crew_duty);
    s.state = kBayOut;
    // Anyone searching inside the shuttle leaves with it and becomes part of its crew.
    for (int i = 0; i < kCrewIndexCount; ++i) {
        PERSON_CLASS& p = *crew_member(i);
        if (p.duty == kDutySearching && in_room(p, shuttle_room(a))) p.assign_duty(crew_duty);
    }
    withdraw_shuttle(*this, a);
    tactical_report(*this, 211);
    return nullptr;
}

// Returns null when docked or a refusal text. Both refusals come before any change, so the shuttle
// can try again later.
const char* player_state::dock_sc(int a) {
    static char text[160];
    if (!launch_control_powered(*this)) return refuse(text, "%s", tr("PAPI_LCNEEDPOWER"));
    if (system_down(systems[kSysShuttleBay])) return refuse(text, "%s", tr("PAPI_SCLBAYDESTROYED"));
    sc_record& s = sc[a];
    admit_shuttle(*this, a);
    if (s.atv < kBayCraft) {
        // An ATV destroyed while away is struck from the shuttle instead of being stowed as ready.
        if (oc[s.atv].state == kBayLost) s.atv = kNoCarriedCraft;
        else stow_oc(s.atv);
    }
    const int16_t charger = systems[kSysAuxCharger].integrity;
    // The charger only tops up: with integrity 80, fuel 40 becomes 80 but fuel 90 stays. stow_oc
    // instead sets the ATV's fuel outright, so there 90 becomes 80.
    if (s.fuel < charger) s.fuel = charger;
    s.state = kBayReady;
    tactical_report(*this, 213);
    const PERSON_CLASS& commander = *crew_member(0);
    // s.atv is read again because a lost ATV may have been cleared above; the index must be valid
    // before vehicle_room uses it.
    if (in_room(commander, shuttle_room(a)) || (s.atv < kBayCraft && in_room(commander, vehicle_room(s.atv))))
        assign_duty(0, kDutyOnStation);
    return nullptr;
}

void player_state::stow_oc(int a) {
    admit_vehicle(*this, a);
    oc[a].state = kBayReady;
    oc[a].fuel = systems[kSysAuxCharger].integrity;
}

void player_state::unload_sc(int a) {
    if (!system_down(systems[kSysShuttleBay])) admit_shuttle(*this, a);
}

// Links and refuels as stow_oc does, but leaves the vehicle's state alone and does nothing while
// the bay is down.
void player_state::unload_oc(int a) {
    if (system_down(systems[kSysShuttleBay])) return;
    admit_vehicle(*this, a);
    oc[a].fuel = systems[kSysAuxCharger].integrity;
}

void player_state::lose_sc(int a) {
    sc_record& s = sc[a];
    kill_everyone_in(*this, shuttle_room(a));
    if (s.drone < kBayCraft) {
        drones[s.drone].state = kBayLost;
        s.drone = kNoCarriedCraft;
    }
    // Must come before lose_oc, which clears s.atv: withdraw_shuttle needs that index to detach
    // the ATV's systems. The old state is kept until the last line because the steps in between
    // still test it.
    if (s.state == kBayReady) withdraw_shuttle(*this, a);
    if (s.atv < kBayCraft) lose_oc(s.atv);
    if (s.state != kBayStolen) tactical_report(*this, 214);
    s.state = kBayLost;
}

void player_state::lose_oc(int a) {
    kill_everyone_in(*this, vehicle_room(a));
    oc[a].state = kBayLost;
    for (sc_record& s : sc) {
        if (s.atv != a) continue;
        s.atv = kNoCarriedCraft;
        // A shuttle that is out had its ATV's room unlinked at launch.
        if (s.state != kBayOut) unlink_rooms(*this, kShuttleBayRoom, vehicle_room(a));
    }
}
