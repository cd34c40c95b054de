// On the ground after a landing: an escape pod lets its pilots out, any
// other craft runs the action of its stop waypoint and waits out the
// dust-off; a shuttle or ground vehicle puts its team down one person every
// 500 ms.
#include <cstdio>

#include "motion/tactics/craft_tactic_steps.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/tactics/waypoint_actions.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace craft_tactics {
namespace {

constexpr int32_t kPodLifetime = 120000;
constexpr int kPodDutyBase = 777;  // + fighter slot - 1: the pilots of that fighter's pod
constexpr int kPodPilots = 8;
constexpr int kPodLandedCompartment = 107;
constexpr uint32_t kFlagRouteLost = 0x8000000;
constexpr int32_t kTeamDropSpacing = 500;
constexpr int32_t kNothingToDoDustOff = 999;
constexpr int kNoCrew = 255;
constexpr int kCommander = 0;
constexpr int kCraftCompartmentBase = 58;
// Mount kinds of a person launched beside the craft.
constexpr int kMountBack = 10, kMountLeft = 11, kMountRight = 12;

// A person on the ground awaiting rescue.
void stranded(dynamic* person) {
    person->sos = 1;
    person->flags |= kFlagRouteLost;
}

int pod_pilot(int pod_duty) {
    for (int p = 0; p < kPodPilots; ++p) {
        const int ci = seam_tac_pilot_crew_index(p);
        if (ci >= 0 && seam_tac_crew_duty(ci) == pod_duty) return p;
    }
    return -1;
}

void pod_landed(dynamic& pod) {
    seam_halt(&pod);
    pod.lifetime = kPodLifetime;
    const char* label = seam_object_label(&pod);
    char text[160];
    std::snprintf(text, sizeof text, "%s escape pod landed on %s", label ? label : "", region_name(pod.region));
    seam_crew_message_post(0, text, "beep01.wav", 1000, 15, 0);
    const int pod_duty = kPodDutyBase + pod.craft_slot - 1;
    if (seam_tac_crew_duty(kCommander) == pod_duty) {
        seam_tac_player_on_foot(pod.region);
        if (player_craft) stranded(player_craft);
    }
    // Each pass lets out one pilot: the one let out no longer has the pod's duty.
    for (int pass = 0; pass < 2; ++pass) {
        const int pilot = pod_pilot(pod_duty);
        if (pilot < 0) continue;
        const int ci = seam_tac_pilot_crew_index(pilot);
        dynamic* person = seam_tac_launch_person(pod.region, pass == 0 ? kMountLeft : kMountRight, &pod,
                                                 seam_tac_crew_model(9 + pilot), ci);
        if (!person) {
            seam_tac_crew_kill(ci);
            continue;
        }
        person->craft_slot = pod.craft_slot;
        seam_halt(person);
        person->ai_order = kOrderNone;
        person->velocity = vec3d();
        person->speed = 0.0f;
        person->script_id = 0;
        person->default_script_id = static_cast<int16_t>(seam_tac_crew_person_type(ci));
        stranded(person);
        seam_tac_crew_go_down(ci, seam_tac_away_site(pod.region), true);
        seam_tac_crew_move(ci, kPodLandedCompartment);
        seam_tac_draw_best_weapon(person);
    }
    pod.ai_order = kOrderNone;
}

// The action of the stop waypoint; false when the craft stays in LANDING OPS.
bool stop_waypoint_done(dynamic& d) {
    waypoint_record* rec = seam_tac_waypoints(&d);
    if (d.dust_off_timer != 0 || !rec) return true;
    const int32_t stop_ms = seam_tac_waypoint_wait_ms(rec);
    if (stop_ms == 0) return true;
    switch (dyn_tac_waypoint_action(&d, rec)) {
        case kWaypointStay: return false;
        case kWaypointDoneIdle:
            d.ai_tactic = kTacticHalt;
            d.dust_off_timer = kNothingToDoDustOff;
            return false;
        default:
            d.dust_off_timer = stop_ms + 1000;
            return true;
    }
}

// Marines of the space corps go down only in space, everybody else only on
// a planet surface; either must be in the craft's compartment.
bool may_go_down(const dynamic& craft, int ci) {
    if (ci == kNoCrew || ci == kCommander) return false;
    if (seam_tac_space_force_marine(ci) == on_surface(craft)) return false;
    return seam_tac_crew_compartment(ci) == craft.craft_slot + kCraftCompartmentBase;
}

}  // namespace

void landing_ops(dynamic& d, int32_t) {
    if (d.ai_order == kOrderBailOut) pod_landed(d);
    else if (!stop_waypoint_done(d)) return;
    if (d.craft_slot == kSlotCarrier) seam_tac_engine_stop(&d);
    d.ai_tactic = kTacticHalt;
}

void deploy_team(dynamic& d, int32_t step_ms) {
    if (d.reload != 0) {
        d.reload = d.reload > step_ms ? d.reload - step_ms : 0;
        return;
    }
    const int seats = carrier_shuttle(d) ? 20 : carrier_ground_vehicle(d) ? 4 : 0;
    for (int i = 0; i < seats; ++i) {
        const int ci = seam_tac_nth_aboard(d.craft_slot, i);
        if (!may_go_down(d, ci)) continue;
        d.reload = kTeamDropSpacing;
        dynamic* person = seam_tac_launch_person(d.region, kMountBack, &d, seam_tac_crew_model(ci), ci);
        if (!person) continue;
        person->script_id = 0;
        person->default_script_id = static_cast<int16_t>(seam_tac_crew_person_type(ci));
        person->ai_tactic = kTacticDeploying;
        seam_tac_crew_go_down(ci, seam_tac_away_site(d.region), false);
        break;
    }
    if (carrier_shuttle(d)) d.ai_tactic = kTacticLandingOps;
    else if (carrier_ground_vehicle(d)) d.ai_tactic = kTacticWayfollow;
}

}  // namespace craft_tactics
