/*
 * Moves a person on foot through one step. dyn_tac_person starts from the stored tactic, lets a
 * ladder of conditions override it, and calls the function for the result. That function usually
 * puts a point in scratch_destination and then asks for steering and turning. steer and turn are
 * handed no point, so the shared scratch_destination and its flag have to be set before they are
 * called. Several functions just store a new ai_tactic and return, which leaves the person to act
 * on it in a later step.
 */
#include "motion/tactics/person_tactics.h"

#include "motion/craft_tactics.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/tactics/craft_tactic_steps.h"
#include "motion/tactics/craft_tactics_more.h"
#include "motion/tactics/person_waypoints.h"
#include "motion/tactics/tactics_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Above this value the person is still waiting to be beamed back, at it the walk back to the break
// point starts, and 0 means no beam is pending.
constexpr int32_t kBeamRanOut = 1;    // the beam timer's mark for "ran out"
constexpr float kReturnReach = 3.0f;  // close enough to the break point to beam back
constexpr double kPortalReach = 200000.0;
constexpr float kHostileMargin = 60.0f;
constexpr float kDeployWalk = 50.0f;
// Marines are crew indexes 77-116 of the player's crew.
constexpr int kFirstMarine = 77, kLastMarine = 116;

using craft_tactics::arrival_range;
using craft_tactics::distance;
using craft_tactics::far_from_formation_slot;
using craft_tactics::on_surface;
using craft_tactics::set_destination;

bool leader_is_person(const dynamic& d) { return d.leader && d.leader->is_person(); }

// The route hop, or null when the person has nothing to walk to but itself.
dynamic* route_hop(dynamic& d) {
    dynamic* hop = d.route_next_hop();
    return hop == &d ? nullptr : hop;
}

void steer(dynamic& d, int32_t step_ms) { seam_tac_fp_steer(&d, step_ms); }
void turn(dynamic& d, int32_t step_ms) { seam_tac_fp_turn_to_target(&d, step_ms * 0.001f); }
void stop(dynamic& d) { seam_fp_reset_motion(&d); }

void slow_down(dynamic& d) {
    d.dist_to_goal = 0.0f;
    d.velocity = vec3d_scale(d.velocity, 0.5f);
}

// The person looks where its leader aims, when the leader is a person.
void look_where_leader_aims(dynamic& d) {
    // Leaves the scratch destination as it was when there is no aim line, so callers set or clear
    // it first.
    vec3d end;
    if (leader_is_person(d) && seam_tac_aim_line(d.leader, &end)) {
        scratch_destination = end;
        scratch_destination_set = 1;
    }
}

// The script signal goes first and the position is read after it; pursue then stores that scratch
// position as its break point.
void reached(dynamic& d, dynamic* hop) {
    seam_script_fire_reached(&d, seam_script_object_id(d.region, hop), 0);
    scratch_position = d.position;
}

float hostile_margin(const dynamic& d, const dynamic* other) {
    return other && d.is_hostile_to(other, false) ? kHostileMargin : 0.0f;
}

// A gesture stops the person outright, and a pending beam makes it face the break point. Otherwise
// it faces its route hop or, failing that, its leader's aim, and just in this case it asks to
// fire.
void idle(dynamic& d, int32_t step_ms) {
    if (d.gesture != 0) {
        slow_down(d);
        stop(d);
        return;
    }
    if (d.beam_timer > kBeamRanOut) {
        scratch_destination = d.break_point;
        scratch_destination_set = 1;
        turn(d, step_ms);
        stop(d);
        return;
    }
    scratch_destination_set = 0;
    slow_down(d);
    dynamic* hop = route_hop(d);
    d.aim_point(scratch_approach, false);
    if (hop) {
        scratch_destination = hop->position;
        scratch_destination_set = 1;
    } else {
        look_where_leader_aims(d);
    }
    if (scratch_destination_set) turn(d, step_ms);
    stop(d);
    scratch_fire_request = 1;
}

// The portal of the region nearest to a point, within reach.
dynamic* nearest_portal(const region* r, const vec3d& at) {
    dynamic* best = nullptr;
    double best_distance = kPortalReach;
    for (dynamic* o = r ? r->objects : nullptr; o; o = o->next_dynamic()) {
        if (!(o->flags & kDynFull) || !o->is_djp()) continue;
        const double away = distance(o->position, at);
        if (away < best_distance) {
            best_distance = away;
            best = o;
        }
    }
    return best;
}

// A beamed person whose wait has run out walks back to where it was and
// beams from the portal there to the portal by its leader.
void return_to_leader(dynamic& d, int32_t step_ms) {
    set_destination(d, d.break_point);
    if (d.dist_to_goal > kReturnReach) {
        steer(d, step_ms);
        turn(d, step_ms);
        return;
    }
    if (!d.leader) return;
    dynamic* by_leader = nearest_portal(d.region, d.leader->position);
    dynamic* by_self = nearest_portal(d.region, d.position);
    // Without a portal at either end there is nowhere to beam to: wait here.
    if (by_self && by_leader) seam_tac_beam_to(&d, by_self, by_leader->position);
}

// A person keeps close to what it is fighting, beside its leader.
void keep_close(dynamic& d, int32_t step_ms) {
    dyn_tac_copy_leader_stance(&d);
    if (d.target && d.target->region != d.region) {
        d.ai_tactic = kTacticPursue;
        return;
    }
    dynamic* hop = route_hop(d);
    if (!hop) {
        d.ai_tactic = kTacticPursue;
        return;
    }
    d.aim_point(scratch_approach, false);
    d.dist_to_goal = distance(scratch_approach, d.position);
    // With radius 1 and a hostile hop this is 1 + 4 + 60 = 65, and a hop of radius 2 makes it 67
    // when there is a target. Beyond that distance the person goes back to pursuing.
    float close = d.radius + 4.0f + hostile_margin(d, hop);
    if (d.target) close += hop->radius;
    if (d.dist_to_goal > close) {
        d.ai_tactic = kTacticPursue;
        return;
    }
    vec3d p = scratch_approach;
    if (on_surface(d) && p.z < scratch_position.z) p.z = scratch_position.z;
    scratch_destination = p;
    scratch_destination_set = 1;
    d.velocity = vec3d_scale(d.velocity, 0.5f);
    // Beside a person leader the hop's point gives way to one 5 units along the leader's second
    // axis, so the place turns with the leader.
    if (leader_is_person(d)) {
        vec3d side;
        vec3d_rotate(&side, vec3d(0, 5, 0), d.leader->placement.axes);
        scratch_destination = vec3d_add(d.leader->position, side);
    }
    d.dist_to_goal = distance(scratch_destination, scratch_position);
    steer(d, step_ms);
    // Walking and facing use different points: steer has been called with the place to stand, and
    // clearing the flag lets turn work from the leader's aim, if there is one.
    scratch_destination_set = 0;
    look_where_leader_aims(d);
    turn(d, step_ms);
    if (!diag_disable_gun_tracking) scratch_fire_request = 1;
}

// Walks to the route hop and reports the arrival there. When the hop is the person itself there is
// nothing to walk to: with a craft slot or crew index and waypoints it follows those, with neither
// number it searches for a target, and otherwise it keeps its tactic and slows down.
void collide(dynamic& d, int32_t step_ms) {
    dynamic* hop = d.route_next_hop();
    if (!hop) return;
    if (hop == &d) {
        if ((d.craft_slot >= 0 || d.crew_index >= 0) && seam_has_waypoints(&d)) d.ai_tactic = kTacticWayfollow;
        else if (d.craft_slot < 0 && d.crew_index < 0) d.ai_tactic = kTacticTargetSearch;
        slow_down(d);
        return;
    }
    vec3d aim;
    set_destination(d, d.aim_point(aim, false));
    const uint8_t order = d.ai_order;
    // Such an order without a destination region has no place of arrival, so the person keeps
    // walking even when it is within reach of the aim point.
    const bool roams = (order == kOrderPatrol || order == kOrderLay || order == kOrderSar) && d.destination_region == -1;
    if (roams || d.next_hop() || d.dist_to_goal >= d.radius + 10.0f) {
        steer(d, step_ms);
        turn(d, step_ms);
        return;
    }
    seam_tac_arrive(&d, d.target);
    reached(d, hop);
}

void pursue(dynamic& d, int32_t step_ms) {
    vec3d aim;
    scratch_destination = d.aim_point(aim, false);
    scratch_destination_set = 1;
    dynamic* hop = d.route_next_hop();
    if (hop && hop == d.leader) {
        // Step aside so as not to walk into the leader's line of fire.
        vec3d across;
        // The sign tells on which side of the person's nose the aim lies, and the point shifts 2
        // units one way or the other along the leader's second axis. An aim dead ahead counts as
        // positive.
        vec3d_cross(&across, vec3d_sub(scratch_destination, d.position), d.placement.axes.column(0));
        const float side = vec3d_dot(across, d.placement.axes.column(2)) >= 0.0f ? 2.0f : -2.0f;
        scratch_destination = vec3d_add(scratch_destination, vec3d_scale(d.leader->placement.axes.column(1), side));
    }
    d.dist_to_goal = distance(scratch_destination, scratch_position);
    if (d.ai_order == kOrderNavigate) {
        // With radius 1 and a target of radius 2 that is not hostile, close is 13, so the leg
        // counts as done within 39 or within the arrival range, whichever is larger.
        float close = d.radius + 10.0f + hostile_margin(d, d.target);
        if (d.target) close += d.target->radius;
        if (d.dist_to_goal < arrival_range(d) || d.dist_to_goal < 3.0f * close) {
            reached(d, hop);
            seam_script_next_nav_order(&d);
            if (route_hop(d)) {
                steer(d, step_ms);
                turn(d, step_ms);
            }
            return;
        }
    }
    if (!d.target) {
        d.ai_tactic = seam_has_waypoints(&d) ? kTacticWayfollow : kTacticTargetSearch;
        return;
    }
    // With radius 1, a hostile target and a hop of radius 1 the person breaks off inside 1 + 3 +
    // 60 + 1 = 65, unless its movement state is the avoiding one.
    float close = d.radius + 3.0f + hostile_margin(d, d.target);
    if (hop) close += hop->radius;
    if (d.movement_state != kMoveAvoidFollow && d.dist_to_goal < close) {
        reached(d, hop);
        d.ai_tactic = kTacticBreak;
        d.jink_timer = 750;
        d.break_point = scratch_position;
        return;
    }
    turn(d, step_ms);
    steer(d, step_ms);
    if (!diag_disable_gun_tracking) scratch_fire_request = 1;
}

void escort(dynamic& d, int32_t step_ms) {
    if (!aim_at_escort_point(&d)) return;
    turn(d, step_ms);
    steer(d, step_ms);
}

// Walks the ground path round and round; persons fire no script signals on
// its points. False when there is no path.
bool walk_ground_path(dynamic& d, int32_t step_ms) {
    if (!on_surface(d) || !d.pp_list || d.pp_count <= 0 || d.pp_index < 0 || d.pp_index >= d.pp_count) return false;
    // Path points are taken at the person's own height, so distance is measured on the level and a
    // point above or below can still be reached.
    const double height = scratch_position.z;
    auto current = [&] {
        vec3d p = d.pp_list[d.pp_index].position;
        p.z = height;
        return p;
    };
    set_destination(d, current());
    if (d.dist_to_goal < arrival_range(d)) {
        ++d.pp_index;
        if (d.pp_index >= d.pp_count) {
            // The end of the path calls for a new one. The first point is copied before free_path
            // gives up the list, then put at the head of the new list, so the walk comes round to
            // the same place.
            const path_point keep = d.pp_list[0];
            d.free_path();
            d.surface_path();
            // True even without a new path: the walk has used up this step, so target_search goes
            // no further.
            if (!d.pp_list || d.pp_count <= 0) return true;
            d.pp_list[0] = keep;
        }
        set_destination(d, current());
    }
    turn(d, step_ms);
    steer(d, step_ms);
    return true;
}

// A person with a target goes straight to pursuit. Without one it tries its crew waypoints, then
// the ground path, then its formation slot by the leader, and stops once it is near enough to that
// slot.
void target_search(dynamic& d, int32_t step_ms) {
    if (!d.target) {
        if (d.crew_index >= 0 && seam_has_waypoints(&d)) {
            d.ai_tactic = kTacticWayfollow;
            return;
        }
        if (walk_ground_path(d, step_ms)) return;
    }
    scratch_destination = d.old_position;
    scratch_destination_set = 1;
    d.dist_to_goal = 0.0f;
    if (d.target) {
        d.ai_tactic = kTacticPursue;
        return;
    }
    if (!d.leader) return;
    vec3d slot;
    if (far_from_formation_slot(d, &slot)) {
        set_destination(d, slot);
        turn(d, step_ms);
        steer(d, step_ms);
        return;
    }
    d.dist_to_goal = 0.0f;
    stop(d);
}

// A team member walks out ahead while its craft is still putting the team
// down, then draws its weapon: marines go hunting, the others stay.
void deploying(dynamic& d, int32_t step_ms) {
    const dynamic* craft = d.home();
    if (craft && (craft->ai_tactic == kTacticLandingOps || craft->ai_tactic == kTacticDeployTeam)) {
        // The point is set afresh from the current position each step, so it stays 50 units ahead
        // for as long as the craft is busy.
        scratch_destination = vec3d_add(d.position, vec3d_scale(d.placement.axes.column(0), kDeployWalk));
        scratch_destination_set = 1;
        d.dist_to_goal = kDeployWalk;
        steer(d, step_ms);
        turn(d, step_ms);
        return;
    }
    seam_select_best_weapon(&d);
    if (d.ai_order == kOrderHold || d.ai_order == kOrderBailOut) {
        seam_halt(&d);
    } else if (d.crew_index >= kFirstMarine && d.crew_index <= kLastMarine) {
        seam_order_sad(&d, -1, -1);
        d.ai_tactic = kTacticTargetSearch;
    } else {
        seam_halt(&d);
    }
}

// False without a model, so a beam in either direction does not finish until there is one.
bool dissolve_done(dynamic& d) {
    kvModel* model = seam_dynamic_get_model(&d);
    return model && seam_model_entropy_progress(model) >= 1.0f;
}

void beam_up(dynamic& d) {
    d.dist_to_goal = 0.0f;
    stop(d);
    if (!dissolve_done(d)) return;
    d.effect_timer = 5000;
    seam_tac_entropy_particles(&d, false);
    beam_up_finished(&d);
}

void beam_down(dynamic& d) {
    if (dissolve_done(d)) {
        d.effect_timer = 5000;
        d.frame_flags &= static_cast<uint8_t>(~0x20);
        seam_select_best_weapon(&d);
        d.ai_tactic = d.ai_order == kOrderHold || d.ai_order == kOrderBailOut ? kTacticHalt : kTacticWayfollow;
    }
    d.dist_to_goal = 0.0f;
    stop(d);
}

}  // namespace

void dyn_tac_copy_leader_stance(dynamic* d) {
    // Both need an item manager. From the leader, -1 means there is nothing to copy; a held item
    // makes the follower draw its own best weapon, not the leader's.
    if (!leader_is_person(*d) || !d->leader->item_mgr || !d->item_mgr) return;
    const int posture = seam_person_posture(d->leader);
    const int in_hand = seam_tac_item_in_hand(d->leader);
    if (posture != -1 && posture != seam_person_posture(d)) seam_set_posture(d, posture);
    if (in_hand != -1) seam_select_best_weapon(d);
}

// Later overrides win: a gesture beats a next hop, which beats the beam timer, which beats a halt.
// A beam timer of 1 together with a next hop therefore gives Collide, not the walk back. These
// change t for this step alone, while an order that goes to its object overwrites the stored
// tactic.
void dyn_tac_person(dynamic* d, int32_t step_ms) {
    // Stored one higher than the index, so crew index 0 becomes 1 and -1 becomes 0.
    if (leader_is_person(*d)) d->leader_crew = static_cast<int16_t>(d->leader->crew_index + 1);
    if (order_goes_to_its_object(d->ai_order) && d->ai_tactic != kTacticLeavePlanet) d->ai_tactic = kTacticCollide;
    int t = d->ai_tactic;
    if (halts_for_the_step(*d)) t = kTacticHalt;
    if (d->movement_state == kMoveNone && t != kTacticHalt && t != kTacticLand && !d->is_incapacitated())
        d->movement_state = kMoveFollow;
    // Only a follower waits to be beamed back.
    if (!d->leader) d->beam_timer = 0;
    if (d->beam_timer > kBeamRanOut) t = kTacticHalt;
    else if (d->beam_timer == kBeamRanOut) t = kTacticBreak;
    if (d->next_hop()) t = kTacticCollide;
    // A gesture holds the person whatever it was doing.
    if (d->gesture != 0) t = kTacticHalt;
    switch (t) {
        case kTacticBreak:
            if (d->beam_timer == kBeamRanOut) return_to_leader(*d, step_ms);
            else keep_close(*d, step_ms);
            break;
        case kTacticCollide: collide(*d, step_ms); break;
        case kTacticEscort: escort(*d, step_ms); break;
        case kTacticWayfollow: person_follow_waypoints(d, step_ms); break;
        case kTacticPursue: pursue(*d, step_ms); break;
        case kTacticTargetSearch: target_search(*d, step_ms); break;
        case kTacticDeploying: deploying(*d, step_ms); break;
        case kTacticBeamUp: beam_up(*d); break;
        case kTacticBeamDown: beam_down(*d); break;
        case kTacticWalkAhead: steer(*d, step_ms); break;
        case kTacticWalkPause: stop(*d); break;
        case kTacticWalkTurnLeft: case kTacticWalkTurnRight: case kTacticWalkRevBack: case kTacticWalkRevLeft:
        case kTacticWalkRevRight:
            walk_tactic_step(d, t, step_ms);
            break;
        // Halt and Land have no case of their own and come here, so a person that has reached a
        // stop waypoint idles on the spot.
        default: idle(*d, step_ms); break;
    }
}
