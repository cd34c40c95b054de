/*
 * Steers a computer-flown craft for one step: dyn_tac_craft picks a tactic, and its handler sets a
 * destination and flies toward it or changes ai_tactic for a later step. The handlers share
 * scratch variables: scratch_position is the working position, scratch_destination the point to
 * fly to, and scratch_approach the last aim point. That aim point must be current before
 * pick_patrol_point runs, because break points are laid out around it. Collide, pursue and
 * break-away hand the craft to one another through ai_tactic, while speed changes are left in
 * d.speed for the physics to use.
 */
#include "motion/craft_tactics.h"

#include <algorithm>
#include <cmath>

#include "motion/collision.h"
#include "motion/intercept.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/tactics/craft_tactic_steps.h"
#include "motion/update_steps.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

vec3d scratch_approach;
// When set, pursue no longer raises the fire request; the flying is unchanged.
bool diag_disable_gun_tracking = false;

namespace {

using craft_tactics::distance;
using craft_tactics::fly_on;
using craft_tactics::fly_on_without_lift_test;
using craft_tactics::is_body;
using craft_tactics::on_surface;
using craft_tactics::player_side;
using craft_tactics::set_destination;

constexpr uint32_t kClassFlies = 0x08;
constexpr uint32_t kClassAttackRuns = 0x20;
constexpr uint32_t kClassWeapon = 0x4000;
constexpr uint32_t kRoundInstant = 0x20000;
constexpr float kLowFlight = 45.72f;  // 150 ft over the ground

// Built afresh in dyn_tac_craft for one step. `contact` is a centre-to-centre distance: the
// craft's radius plus 100, plus the next hop's radius when there is a target and a hop.
struct step_context {
    dynamic& d;
    int32_t step_ms;
    float step_s;
    bool hand_flown;
    float contact;
    bool watchdog_ran_out;
};

// Accepts null and answers false for it, so callers can test and dereference in one condition.
bool full(const dynamic* o) { return o && (o->flags & kDynFull); }

// Terrain below 0 counts as 0, so the clearance is then kept from level 0 and not from the bottom.
float ground_height(const dynamic& d, const vec3d& p) {
    return std::max(0.0f, seam_terrain_height(d.region, p.x, p.y).height);
}

void reached(dynamic& d, dynamic* at, int key) {
    seam_script_fire_reached(&d, seam_script_object_id(d.region, at), key);
}

// Over a planet surface a flying craft keeps 45.72 m above the ground, any
// other stays on it.
void clamp_to_surface(dynamic& d, vec3d& p) {
    if (!on_surface(d)) return;
    const float g = ground_height(d, p);
    if (d.class_record->flags & kClassFlies) {
        // Raises and does not lower: over ground at 100, a point at 120 moves to 145.72 and one at
        // 200 stays.
        if (p.z < g + kLowFlight) p.z = g + kLowFlight;
    } else {
        p.z = g;
    }
}

// Flies to the route's next hop and reports the arrival within `contact`. Planets and similar
// bodies leave through their own branch before the arrival test.
void collide(step_context& c) {
    dynamic& d = c.d;
    d.reverse_brake(c.step_ms);
    dynamic* hop = d.route_next_hop();
    if (!hop) return;
    // A route ending at the craft itself leaves nowhere to go, so another tactic is chosen and
    // half the velocity is dropped.
    if (hop == &d) {
        if (player_side(d) && seam_has_waypoints(&d)) {
            d.ai_tactic = kTacticWayfollow;
        } else {
            d.ai_tactic = kTacticTargetSearch;
            if (d.ai_order == kOrderTow) seam_send_home(&d);
        }
        d.dist_to_goal = 0.0f;
        d.velocity = vec3d_scale(d.velocity, 0.5f);
        return;
    }
    d.take_off();
    d.aim_point(scratch_approach, false);
    scratch_destination = scratch_approach;
    scratch_destination_set = 1;
    // Exact opposite of the capture test in pursue, given a full order target: the craft pursues
    // until the bit is set and the guard is 0, then pursue sends it back here.
    if (d.ai_order == kOrderCapture && full(d.order_target) &&
        (!(d.order_target->sos & 1) || d.order_target->capture_guard != 0)) {
        refer(&d, d.dock_target, nullptr);
        d.ai_tactic = kTacticPursue;
        return;
    }
    const bool towing = holds_in_tow(&d);
    // Until the partner is held, the craft aims beside it and not at its centre: for a partner of
    // radius 40, 40 along its nose axis and 20 along its second axis. The distance is measured
    // afterwards, so it refers to this point.
    if (d.ai_order == kOrderTow && d.tow_partner && !towing) {
        const dynamic& p = *d.tow_partner;
        const mat3& axes = p.placement.axes;
        scratch_destination = vec3d_add(scratch_approach, vec3d_add(vec3d_scale(axes.column(0), p.radius),
                                                                    vec3d_scale(axes.column(1), 0.5f * p.radius)));
        scratch_destination_set = 1;
    }
    d.dist_to_goal = distance(scratch_destination, scratch_position);
    if (is_body(d, hop)) {
        if (seam_tac_enter_planet(&d, hop, static_cast<int32_t>(d.dist_to_goal), false)) return;
        seam_enter_hyperspace(&d, hop, c.step_ms);
        d.flight_step(c.step_s);
        return;
    }
    const uint8_t order = d.ai_order;
    // These orders have no end point within the region, so the craft keeps flying and nearness is
    // not an arrival.
    if ((order == kOrderPatrol || order == kOrderLay || order == kOrderSar) && d.destination_region == -1) {
        fly_on(c.d, hop, c.step_ms);
        return;
    }
    bool arrived = d.dist_to_goal < c.contact;
    // A tow arrives only with the partner in hold and at a hop other than the partner; reaching
    // the partner itself does not count.
    if (order == kOrderTow && (!towing || hop == d.tow_partner)) arrived = false;
    if (!arrived) {
        fly_on(c.d, hop, c.step_ms);
        return;
    }
    seam_tac_arrive(&d, d.next_hop() && d.next_hop() == hop ? hop : d.target);
    reached(d, hop, 0);
    // Takes up the position left by the arrival calls, so later work does not start from the
    // earlier one.
    scratch_position = d.position;
}

float turn_seconds(const dynamic_class& k) {
    // Seconds to turn 60 degrees about the slower of roll and pitch.
    float t = 0.0f;
    // A rate of 0 is skipped to avoid dividing by it. Roll 30 and pitch 20 give 2 and 3 seconds,
    // so the result is 3; with neither rate it is 0.
    if (k.max_roll_rate > 0.0f) t = std::max(t, 60.0f / k.max_roll_rate);
    if (k.max_pitch_rate > 0.0f) t = std::max(t, 60.0f / k.max_pitch_rate);
    return t;
}

void break_off(step_context& c) {
    dynamic& d = c.d;
    // Uses scratch_approach, so the caller must have aimed first. The timer set below keeps
    // break_away from ending the run on distance alone until it is 0.
    pick_patrol_point(&d);
    scratch_position = d.position;
    d.ai_tactic = kTacticBreak;
    d.jink_timer = 750;
    set_destination(d, d.break_point);
    fly_on(c.d, d.route_next_hop(), c.step_ms);
}

// Speed for the intercept: that of the first gun's round, or the craft's own when it has no gun or
// a bad round index. An instant round gets a huge speed, so the lead almost vanishes. Own speed is
// added only in forward flight: 800 and 200 give 1000.
float round_speed(const dynamic& d) {
    const dynamic_class& k = *d.class_record;
    const float own = vec3d_length(d.velocity);
    if (k.gun_count <= 0 || !d.gun_slots) return own;
    const int16_t round = d.gun_slots[0].shot_class;
    if (round < 0 || round >= objdefs_count) return own;
    if (objdefs[round].flags & kRoundInstant) return 1000000.0f;
    const bool forward = vec3d_dot(d.velocity, d.placement.axes.column(0)) >= 0.0f;
    return static_cast<float>(objdefs[round].top_speed) + (forward ? own : 0.0f);
}

// Close pursuit: fly at the intercept point of the target's formation slot and
// match its forward speed. True when it set the speed.
bool match_speed(step_context& c, dynamic* hop, float reach) {
    dynamic& d = c.d;
    const vec3d offset = [&] {
        vec3d o;
        // The slot is stored in the target's axes, so it turns along with the target.
        vec3d_rotate(&o, d.target_offset, hop->placement.axes);
        return o;
    }();
    const vec3d meet = vec3d_add(hop->position, offset);
    vec3d aim;
    float time = 0.0f;
    if (!intercept_point(&aim, &time, meet, hop->velocity, d.position, round_speed(d))) return false;
    scratch_destination = aim;
    scratch_destination_set = 1;
    d.dist_to_goal = distance(aim, scratch_position) - d.radius - hop->radius;
    // Written as a negated comparison so that a NaN distance is refused too. A false result from
    // here on still leaves the destination at the intercept point.
    if (!(d.dist_to_goal < 10000.0f)) return false;
    d.target_offset = vec3d_scale(d.target_offset, 0.999f);
    vec3d hv, ov;
    vec3d_unrotate(&hv, hop->velocity, hop->placement.axes);
    vec3d_unrotate(&ov, d.velocity, d.placement.axes);
    const double vh = hv.x, vo = ov.x;
    const float r = hop->radius + d.radius;
    // The order of limits matters, as the last may exceed the cap: with r = 100, 3000 is cut to
    // 1600, then a reach of 450 raises it to 1800 and `far` becomes 2160.
    float near = 30.0f * r;
    if (near < 50.0f) near = 50.0f;
    if (near > r + 1500.0f) near = r + 1500.0f;
    if (near < 4.0f * reach) near = 4.0f * reach;
    const float far = 1.2f * near;
    seam_contrails_on(&d);
    if (!(vh >= 0.0 && vo > 0.0)) return false;
    double wanted;
    if (d.dist_to_goal > far) {
        wanted = 1.15 * vh;
        d.target_offset = vec3d_scale(d.target_offset, 0.99f);
    } else if (d.dist_to_goal < near) {
        wanted = 0.3 * vh;
        d.target_offset = vec3d_scale(d.target_offset, 0.99f);
    } else {
        // Blends from 0.3 at `near` to 1.15 at `far`, so the wanted speed does not jump at either
        // edge. Halfway the factor is 0.725: a target at 200 asks for 145.
        wanted = ((1.15 - 0.3) * (d.dist_to_goal - near) / (far - near) + 0.3) * vh;
    }
    wanted = std::min(wanted, static_cast<double>(d.class_record->top_speed));
    // Applied after the top speed, so the class's minimum wins if the two conflict.
    wanted = std::max(wanted, static_cast<double>(d.class_record->min_speed));
    // A change of speed, not the speed itself: wanting 145 at 105 gives 2 in a 50 ms step. The
    // cleared flag marks it as unused; craft_physics sets the flag after moving the craft.
    d.speed = static_cast<float>((wanted - vo) * c.step_ms * 0.001);
    d.frame_flags &= static_cast<uint8_t>(~kSpeedSpent);
    return true;
}

void pursue(step_context& c) {
    dynamic& d = c.d;
    d.reverse_brake(c.step_ms);
    d.take_off();
    d.aim_point(scratch_approach, false);
    set_destination(d, scratch_approach);
    // Measured before the order's branch can change anything; a goal behind the nose rules out
    // speed matching, which assumes the craft is closing in.
    const bool behind = vec3d_dot(vec3d_sub(scratch_destination, scratch_position), d.placement.axes.column(0)) < 0.0f;
    switch (d.ai_order) {
        case kOrderCapture:
            if (full(d.order_target) && (d.order_target->sos & 1) && d.order_target->capture_guard == 0) {
                refer(&d, d.dock_target, d.order_target);
                d.ai_tactic = kTacticCollide;
            }
            break;
        case kOrderNavigate:
            if (d.dist_to_goal < craft_tactics::arrival_range(d) || d.dist_to_goal < 3.0f * c.contact) {
                reached(d, d.route_next_hop(), 0);
                scratch_position = d.position;
                seam_script_next_nav_order(&d);
                // Asked again because the script may just have given a new order. Only a route
                // that ends at the craft itself goes on to the code below.
                dynamic* h = d.route_next_hop();
                if (h) fly_on(c.d, h, c.step_ms);
                if (h != &d) return;
            }
            break;
        case kOrderEnterAtmosphere:
            if (seam_has_waypoints(&d) && d.target &&
                seam_tac_enter_planet(&d, d.target, static_cast<int32_t>(d.dist_to_goal), true))
                return;
            fly_on_without_lift_test(c.d, d.route_next_hop(), c.step_ms);
            return;
        default:
            break;
    }
    if (!d.target) {
        d.ai_tactic = seam_has_waypoints(&d) ? kTacticWayfollow : kTacticTargetSearch;
        return;
    }
    float reach = d.radius;
    const dynamic_class& k = *d.class_record;
    if (!(k.flags & kClassWeapon) && (k.flags & kClassAttackRuns) && !is_body(d, d.target)) {
        // With the leader already in another region, leaving the surface comes before the attack.
        if (d.leader && d.leader->region != d.region && on_surface(d)) {
            d.ai_tactic = kTacticLeavePlanet;
            return;
        }
        dynamic* hop = d.route_next_hop();
        if (hop) {
            reach += hop->radius;
            // Leaves room to turn away before hitting: radii of 10 and 40 with a closing speed of
            // 300 and a turn of 2 seconds give a reach of 650. A hop that is not full counts as
            // standing still.
            const vec3d closing = full(hop) ? vec3d_sub(d.velocity, hop->velocity) : d.velocity;
            reach += vec3d_length(closing) * turn_seconds(k);
            if (d.dist_to_goal < reach) {
                reached(d, hop, 0);
                break_off(c);
                return;
            }
        }
    }
    if (c.watchdog_ran_out) {
        break_off(c);
        return;
    }
    dynamic* hop = d.route_next_hop();
    bool speed_set = false;
    if (!behind && hop && hop != &d && full(hop) && hop->movement_state != kMoveFixedOrbit)
        speed_set = match_speed(c, hop, reach);
    // Used when no speed was matched, for example with the goal behind or no intercept; during
    // lift-off it is held back.
    if (!speed_set && d.liftoff_timer == 0) seam_enter_hyperspace(&d, hop, c.step_ms);
    if (d.liftoff_timer < 2000) d.flight_step(c.step_s);
    // The branches that break off return earlier, so a craft turning away does not ask to fire; a
    // hand-flown craft leaves that to the player.
    if (!c.hand_flown && !diag_disable_gun_tracking) scratch_fire_request = 1;
}

void break_away(step_context& c) {
    dynamic& d = c.d;
    // Drops the formation offset, so the next pursuit aims at the target itself.
    d.target_offset = vec3d();
    d.reverse_brake(c.step_ms);
    if ((d.target && d.target->region != d.region) || !d.route_next_hop()) {
        d.ai_tactic = kTacticPursue;
        return;
    }
    if (on_surface(d)) {
        clamp_to_surface(d, d.break_point);
        if ((d.class_record->flags & kClassFlies) && d.landed) {
            d.frame_flags &= static_cast<uint8_t>(~kSpeedSpent);
            d.speed = 4800.0f;
        }
    }
    d.aim_point(scratch_approach, false);
    d.dist_to_goal = distance(scratch_approach, d.position);
    // Far enough away to come round again once the timer is 0: a contact distance of 150 makes
    // that 1200.
    if (d.jink_timer == 0 && d.dist_to_goal > 8.0f * c.contact) {
        d.ai_tactic = kTacticPursue;
        return;
    }
    // Works on a copy: the craft is kept from descending toward the point, while the stored break
    // point keeps its height.
    vec3d p = d.break_point;
    if (on_surface(d) && p.z < scratch_position.z) p.z = scratch_position.z;
    set_destination(d, p);
    if (d.dist_to_goal >= d.radius + 25.0f) {
        fly_on_without_lift_test(c.d, nullptr, c.step_ms);
        return;
    }
    d.ai_tactic = kTacticPursue;
}

void escort(step_context& c) {
    dynamic& d = c.d;
    if (!aim_at_escort_point(&d)) return;
    seam_enter_hyperspace(&d, d.leader, c.step_ms);
    d.flight_step(c.step_s);
}

// The next point of the ground path; false when no path is left.
bool next_path_point(dynamic& d) {
    if (d.pp_index >= d.pp_count) {
        // Copied by value because the list is freed next. The rebuilt path gets this point back as
        // its first entry, so the route still begins where it did.
        const path_point keep = d.pp_list[0];
        d.free_path();
        d.surface_path();
        if (d.pp_count <= 0 || !d.pp_list) return false;
        d.pp_list[0] = keep;
    }
    vec3d p = d.pp_list[d.pp_index].position;
    // Uses the craft's own height, so a point is reached by horizontal distance alone.
    if (on_surface(d)) p.z = scratch_position.z;
    set_destination(d, p);
    return true;
}

// Work along the ground path; false when there is none.
bool follow_path(step_context& c) {
    // An absent list or an index out of range means no path, and target_search then goes on to its
    // other choices.
    dynamic& d = c.d;
    if (!d.pp_list || d.pp_count <= 0 || d.pp_index < 0 || d.pp_index >= d.pp_count) return false;
    const path_point& p = d.pp_list[d.pp_index];
    vec3d dest = p.position;
    if (on_surface(d)) dest.z = scratch_position.z;
    set_destination(d, dest);
    const float arrival = craft_tactics::arrival_range(d);
    bool near = false;
    const bool stop = on_surface(d) && p.flag == 1;
    if (stop) {
        // A stop is approached in two stages. With an arrival range of 30, a craft still in the
        // air aims at the ground inside 180 and counts as there inside 120.
        if (!d.landed && d.dist_to_goal < 6.0f * arrival) scratch_destination.z = ground_height(d, scratch_destination);
        if (d.dist_to_goal < 4.0f * arrival) {
            d.dist_to_goal *= 0.25f;
            near = true;
        }
    }
    if (near || d.dist_to_goal < arrival) {
        // Copied before the script runs, since `p` refers into a list that the event may free.
        const int32_t id = p.value;
        const bool ground_vehicle = d.craft_slot >= 33 && d.craft_slot <= 48;
        if (!ground_vehicle && stop) {
            d.ai_tactic = kTacticLand;
            d.landing_point = scratch_destination;
            d.landing_id = static_cast<int16_t>(id);
            // Advanced before the event fires, so a script that looks at the path finds the
            // landing point already passed.
            ++d.pp_index;
            seam_script_fire_reached(&d, id, 1);
            if (!d.pp_list) return true;
        } else if (id >= 0) {
            seam_script_fire_reached(&d, id, p.flag == 2 ? 0 : 1);
            if (!d.pp_list) return true;
        } else {
            ++d.pp_index;
        }
        if (!next_path_point(d)) return true;
    }
    d.take_off();
    fly_on(c.d, nullptr, c.step_ms);
    return true;
}

void target_search(step_context& c) {
    dynamic& d = c.d;
    d.take_off();
    d.reverse_brake(c.step_ms);
    if (!d.target) {
        if (player_side(d) && seam_has_waypoints(&d)) {
            d.ai_tactic = kTacticWayfollow;
            return;
        }
        if (follow_path(c)) return;
    }
    // Nothing to chase yet, so the craft's earlier position is the goal and the distance is 0,
    // unless a formation slot replaces it below.
    scratch_destination = d.old_position;
    scratch_destination_set = 1;
    d.dist_to_goal = 0.0f;
    if (d.target) {
        d.ai_tactic = kTacticPursue;
        return;
    }
    if (d.leader) {
        vec3d slot;
        if (craft_tactics::far_from_formation_slot(d, &slot)) {
            set_destination(d, slot);
            fly_on(c.d, d.leader, c.step_ms);
            return;
        }
        d.dist_to_goal = 0.0f;
    }
    // An idle craft coasts to rest, losing 2.5 percent of its velocity in a 50 ms step.
    d.velocity = vec3d_sub(d.velocity, vec3d_scale(d.velocity, c.step_ms * 0.0005f));
}

void route_upkeep(dynamic& d) {
    if (d.destination_region == -1) {
        // Without a next hop, an order target or else a leader in another region is made the
        // target, to give the route somewhere to lead. The leader is tried second.
        if (!d.next_hop())
            for (dynamic* o : {d.order_target.get(), d.leader.get()})
                if (o && o->region_flag_clear() && o->region != d.region) d.set_target(o);
        dynamic* t = d.target;
        if (t && t->region_flag_clear()) {
            // With the target in the same region no hop is needed, and a leftover one would keep
            // forcing the collide tactic.
            if (t->region == d.region) refer(&d, d.next_hop(), nullptr);
            else if (!d.next_hop()) d.route_next_hop();
        }
    } else if (d.region && d.destination_region == d.region->index) {
        d.destination_region = -1;
    } else if (!d.next_hop()) {
        d.route_next_hop();
    }
}

}  // namespace

bool halts_for_the_step(const dynamic& d) {
    // A hold applies only while no destination region is set, so a craft bound for another region
    // travels on; a disabled craft halts regardless.
    return d.disabled || ((d.hold_position & 1) && d.destination_region == -1);
}

// For these orders dyn_tac_craft writes the collide tactic back at each step, except while leaving
// a planet.
bool order_goes_to_its_object(uint8_t order) {
    switch (order) {
        case kOrderDock: case kOrderRecover: case kOrderJump: case kOrderGetDrone: case kOrderGetTeam:
        case kOrderGetOc: case kOrderLeave: case kOrderTow:
            return true;
        default:
            return false;
    }
}

bool aim_at_escort_point(dynamic* escort) {
    dynamic& d = *escort;
    if (!d.leader) {
        d.ai_tactic = kTacticTargetSearch;
        return false;
    }
    // An existing target is kept. Otherwise the leader is taken first and then replaced by the
    // defended object if both are in the craft's region, so the target is not null below.
    if (!d.target) {
        refer(&d, d.target, d.leader);
        if (d.defended && d.leader->region == d.region && d.defended->region == d.region) refer(&d, d.target, d.defended);
    }
    vec3d offset;
    vec3d_rotate(&offset, d.target_offset, d.leader->placement.axes);
    set_destination(d, vec3d_add(d.target->old_position, offset));
    return true;
}

void pick_patrol_point(dynamic* d) {
    float reach = d->radius + 100.0f;
    if (d->target)
        if (const dynamic* hop = d->route_next_hop()) reach += hop->radius;
    // Gives 4 to 7 times the reach: a reach of 150 puts the forward distance between 600 and 1050.
    const int n = game::rand() % 4 + 4;
    const int32_t distance = static_cast<int32_t>(n * reach);
    fixed_point c = 0, s = 0;
    // The shift by 16 bits spreads the random number over the circle of a 32-bit angle. Sideways
    // and forward parts are equal, so the point lies 45 degrees off the nose, at 600 forward about
    // 849 away.
    fixed_sincos(&c, &s, static_cast<uint32_t>(game::rand()) * 65536u);
    // A person with a running beam timer keeps the old break point.
    if (d->is_person() && d->beam_timer != 0) return;
    const vec3d local(distance, fixed_mul(distance, c), fixed_mul(distance, s));
    vec3d turned;
    vec3d_rotate(&turned, local, d->placement.axes);
    d->break_point = vec3d_add(scratch_approach, turned);
    clamp_to_surface(*d, d->break_point);
}

void dyn_tac_craft(dynamic* d, int32_t step_ms) {
    step_context c{*d, step_ms, step_ms * 0.001f, false, 0.0f, false};
    // A negative timer is a signal for one step: it is reset here, so the forced break-off does
    // not repeat.
    if (d->yaw_align_timer < 0) {
        d->yaw_align_timer = 0;
        c.watchdog_ran_out = true;
    }
    const player_ship* own = update_steps::is_local_craft(d) ? update_steps::player_record(d) : nullptr;
    c.hand_flown = own && !(own->autopilot & 2);
    c.contact = d->radius + 100.0f;
    if (d->target)
        if (const dynamic* hop = d->route_next_hop()) c.contact += hop->radius;
    if (order_goes_to_its_object(d->ai_order) && d->ai_tactic != kTacticLeavePlanet) d->ai_tactic = kTacticCollide;
    // A copy, so the overrides below last for this step and leave ai_tactic alone. Later ones win:
    // an engine stopped on a surface means drift, a next hop means collide, and a halt beats both.
    int t = d->ai_tactic;
    if (!c.hand_flown && local_player && !(player_craft && player_craft->transit_active) && d->jink_timer > 100)
        d->jink_step(c.step_s);
    if (on_surface(*d) && d->craft_slot >= 1 && d->craft_slot <= 16 && !player_ships[d->craft_slot].engine_on)
        t = kTacticDrift;
    // Must come before the next-hop test, because it can set or clear that hop.
    route_upkeep(*d);
    if (d->next_hop() && d->ai_tactic != kTacticHalt) t = kTacticCollide;
    if (halts_for_the_step(*d)) t = kTacticHalt;
    if (d->movement_state == kMoveNone && t != kTacticHalt && t != kTacticLand && !d->is_incapacitated())
        d->movement_state = kMoveFollow;
    switch (t) {
        // These tactics do no steering here; the craft goes on with the motion it has.
        case kTacticDrift: case kTacticDeploying: case kTacticWait: case kTacticTakeoff: break;
        case kTacticBreak: break_away(c); break;
        case kTacticCollide: collide(c); break;
        case kTacticEscort: escort(c); break;
        case kTacticPursue: pursue(c); break;
        case kTacticTargetSearch: target_search(c); break;
        default:
            if (t <= kTacticLandingOps) seam_craft_tactics_more(d, t, step_ms);
            break;
    }
}
