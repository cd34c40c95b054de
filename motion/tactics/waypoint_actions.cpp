// Waypoint action codes and the end of a route. Codes without an action
// here only label their waypoint: the craft goes straight on.
#include "motion/tactics/waypoint_actions.h"

#include "motion/seams.h"
#include "motion/tactics/tactics.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/transit_seams.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Action codes.
constexpr int kCollectDrone5 = 176, kCollectDrone16 = 187;
constexpr int kCollectVehicle5 = 188, kCollectVehicle16 = 199;
constexpr int kWait = 202;
constexpr int kDeliverCargo = 212, kDeliverTeam = 213, kDeliverDrone = 214, kDeliverVehicle = 215;
constexpr int kCollectDrone1 = 218, kCollectDrone4 = 221;
constexpr int kCollectVehicle1 = 222, kCollectVehicle4 = 225;
constexpr int kHalt = 237, kLand = 245;

constexpr int kTeamSeatsLooked = 20;
constexpr int kCommander = 0, kSeatFree = 255;
constexpr int32_t kDeployInterval = 500;
// The compartment from which the commander flies the carrier himself.
constexpr int kBridge = 3;

bool in(int code, int first, int last) { return code >= first && code <= last; }

// Somebody aboard the shuttle or ground vehicle may go down here: the
// space corps' marines in space, everybody else on a planet surface.
bool team_member_for_here(const dynamic* d) {
    if (!d->is_carrier_shuttle() && !d->is_carrier_atv()) return false;
    const bool on_surface = d->region && d->region->surface;
    for (int i = 0; i < kTeamSeatsLooked; ++i) {
        const int crew = seam_tac_nth_aboard(d->craft_slot, i);
        if (crew == kCommander || crew == kSeatFree) continue;
        if (seam_tac_space_force_marine(crew) != on_surface) return true;
    }
    return false;
}

int deliver_team(dynamic* d) {
    if (!team_member_for_here(d)) return kWaypointDoneIdle;
    d->reload = kDeployInterval;
    d->ai_tactic = kTacticDeployTeam;
    return kWaypointStay;
}

// A WAIT asks for orders once, then again two game minutes on while the
// craft still waits there.
void ask_while_waiting(dynamic* d, waypoint_record* rec) {
    if (seam_tac_waypoint_ask_expiry(rec) >= game_minute_count) return;
    seam_tac_waypoint_set_ask_expiry(rec, game_minute_count + 1);
    dyn_tac_ask_orders(d);
}

void stop_here(dynamic* d) {
    d->dist_to_goal = 0.0f;
    d->velocity = vec3d_scale(d->velocity, 0.5f);
}

// The route of the craft the player is in has run out: he is told, and the
// carrier stops unless he flies it from the bridge, where the autopilot
// hands back to him.
void route_ended_for_player(player_ship* own) {
    if (own->is_carrier && seam_commander_compartment() != kBridge) {
        seam_crew_message_post(0, msgtree_lookup("SYS_NO_WAYPOINTS"), "beep01.wav", 750, 15, 0);
        seam_halt(own);
        return;
    }
    seam_crew_message_post(0, msgtree_lookup("SYS_NO_WAYPOINTS_AP"), "beep01.wav", 750, 15, 0);
    own->autopilot = 0;
}

}  // namespace

int dyn_tac_waypoint_action(dynamic* d, waypoint_record* rec) {
    const int code = seam_tac_waypoint_code(rec);
    if (in(code, kCollectDrone5, kCollectDrone16)) {
        seam_tac_retrieve_drone(d, code - kCollectDrone5 + 4);
        return kWaypointDone;
    }
    if (in(code, kCollectVehicle5, kCollectVehicle16)) {
        seam_tac_retrieve_vehicle(d, code - kCollectVehicle5 + 4);
        return kWaypointDone;
    }
    if (in(code, kCollectDrone1, kCollectDrone4)) {
        seam_tac_retrieve_drone(d, code - kCollectDrone1);
        return kWaypointDone;
    }
    if (in(code, kCollectVehicle1, kCollectVehicle4)) {
        seam_tac_retrieve_vehicle(d, code - kCollectVehicle1);
        return kWaypointDone;
    }
    switch (code) {
        case kWait: ask_while_waiting(d, rec); return kWaypointStay;
        case kDeliverCargo: seam_tac_carried_cargo_tally(d); return kWaypointDoneIdle;
        case kDeliverTeam: return deliver_team(d);
        case kDeliverDrone: seam_tac_deploy_drone(d); return kWaypointDoneIdle;
        case kDeliverVehicle: seam_tac_deploy_vehicle(d); return kWaypointDoneIdle;
        case kHalt:
            d->ai_tactic = kTacticHalt;
            stop_here(d);
            return kWaypointStay;
        case kLand: stop_here(d); return kWaypointStay;
        default: return kWaypointDone;
    }
}

int dynamic_next_waypoint(dynamic* d, waypoint_record* rec, int start) {
    if (!rec || !seam_tac_waypoint_advance(rec)) {
        if (player_craft && d == player_craft) {
            route_ended_for_player(player_craft);
            return kRouteEnded;
        }
        if (d->crew_index < 0) {
            seam_send_home(d);
            seam_pilot_radio_message(d->craft_slot, "PILOT_RTB1");
        } else {
            d->flags ^= kDynNoRoute;
            seam_halt(d);
        }
        return kRouteAtStart;
    }
    d->set_target(seam_tac_waypoint_target(rec));
    return seam_tac_waypoint_last_reached(rec) == start ? kRouteAtStart : kRouteNext;
}
