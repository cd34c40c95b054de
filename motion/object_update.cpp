// The per-frame update of one object: its timers and wreck cycle, weapons in
// flight, launchers and turrets, condition, physics, one driver (transit
// sequence, or AI with tactics), weapon fire, person timers, the ride with a
// holder, the committed position and the tow step, in this fixed order.
#include <algorithm>
#include <climits>
#include <cmath>

#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/update_steps.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

bool diag_disable_turret_tracking = false;
bool diag_disable_missile_tracking = false;

namespace {

constexpr double kRangeLimit = 53687091200.0;
constexpr uint8_t kFrameDissolve = 0x20;
constexpr uint8_t kStateTrail = 0x80;
constexpr uint8_t kStateLockOnLocal = 0x04;
constexpr uint32_t kClassWeapon = 0x4000;
constexpr uint32_t kClassFlies = 0x8;

bool in_hyperspace(const dynamic* d) { return d->hyperspace != nullptr; }
// Non-finite motion from a file or a peer would spread through every later
// step: the object keeps its last finite state instead.

struct finite_guard {
    dynamic& d;
    // The snapshot is taken before the update moves anything; position and axes are repaired at
    // once, velocity and speed only when they are put back.
    vec3d position, velocity;
    placement axes;
    float speed;
    explicit finite_guard(dynamic& o)
        : d(o), position(o.position), velocity(o.velocity), axes(o.placement), speed(o.speed) {
        // State that arrived broken falls back to the last committed position.
        if (!vec3d_finite(position)) position = vec3d_finite(o.new_position) ? o.new_position : vec3d();
        bool axes_broken = false;
        for (float m : axes.axes.m) axes_broken = axes_broken || !std::isfinite(m);
        if (axes_broken) axes.reset();
    }
    // One bad number puts the whole motion state back, so that position, axes and speed still
    // belong together. The saved origin was not checked, so it is replaced by the checked
    // position, and the turn rates are zeroed so they cannot carry the bad motion on.
    void restore_if_broken() {
        bool broken = !vec3d_finite(d.position) || !vec3d_finite(d.velocity) || !std::isfinite(d.speed);
        for (float m : d.placement.axes.m) broken = broken || !std::isfinite(m);
        if (!broken) return;
        d.position = position;
        d.velocity = vec3d_finite(velocity) ? velocity : vec3d();
        d.placement = axes;
        d.placement.origin = position;
        d.speed = std::isfinite(speed) ? speed : 0.0f;
        d.new_position = position;
        d.pitch_rate = d.roll_rate = d.yaw_rate = 0.0f;
    }
};

}  // namespace

using namespace update_steps;

namespace {

// Step 7: a dissolve effect ends once nothing along the chain of holders is in hyperspace.
void dissolve_cleanup(dynamic& d) {
    if (!(d.frame_flags & kFrameDissolve) || in_hyperspace(&d) || d.cloak_state != 0) return;
    if (d.held_by) {
        // The count of 64 ends the walk even if holders form a ring.
        int guard = 0;
        for (const dynamic* h = &d; h && guard < 64; h = h->held_by, ++guard)
            if (in_hyperspace(h)) return;
    }
    seam_dissolve_effect(&d, false);
    d.frame_flags &= static_cast<uint8_t>(~kFrameDissolve);
    d.effect_timer = 5000;
}

// Step 10: a weapons lock that can no longer be kept is dropped.
void check_lock(dynamic& d) {
    dynamic* t = d.lock_target;
    if (!t) return;
    const dynamic* local = player_craft;
    // A cloaked target is lost unless the device check passes; one that is held, not active or
    // outside the local player's region is lost in any case. A player's craft also drops a lock on
    // anything but its selected target.
    bool drop = (t->cloak_state != 0 && !seam_carrier_device_437_ready(&d)) || t->held_by ||
                t->status != kStatusActive || (local && t->region != local->region);
    if (player_ship* own = player_record(&d)) drop = drop || t != own->target;
    if (drop) d.lock_target = nullptr;
}

// Step 20's lock test of a guided weapon: false when the lock is lost.
bool weapon_keeps_lock(dynamic& d) {
    dynamic* t = d.target;
    if (t->cloak_state == 2) return false;
    if (t->region != d.region || !(t->flags & kDynFull)) return true;
    // The roll is made on every update, so even a small chance of loss adds up over a flight. A
    // player's craft with the mode bit set and efficiency 80 leaves 100 - 52 = 48, and rolls of 0
    // to 48 keep the lock; an unreduced 100 beats every roll.
    int chance = 100;
    if (player_ship* craft = player_record(t); craft && (t->mode_bits & 0x80))
        chance = 100 - mul_div(t->weapons_efficiency(), 65, 100);
    else if (t->frame_flags & 0x80)
        chance = 100 - mul_div(t->integrity, 45, 100);
    return chance >= game::rand() % 100;
}

// Step 20: weapons in flight; true when the update ends here.
bool weapon_in_flight(dynamic& d, int32_t step_ms) {
    // Grenades, locked shots over a surface and shots with a target each have their own motion and
    // skip the rest of the update. Returning false sends the object on through physics and drivers
    // like any other.
    const dynamic_class& c = *d.class_record;
    if (!(c.flags & kClassWeapon)) return false;
    const float dt = step_ms * 0.001f;
    if (c.is_grenade()) {
        d.fuse_time += step_ms;
        seam_grenade_fly(&d, dt);
        return true;
    }
    const bool ots = d.ai_order == kOrderOtsTargetLock;
    if (ots && on_surface(&d)) {
        seam_ots_descent(&d, step_ms);
        return true;
    }
    if (!d.target) {
        if (c.weapon_kind == 9 || ots) return false;  // goes on like any object
        seam_weapon_fly(&d, dt);
        return true;
    }
    if (weapon_keeps_lock(d)) seam_ots_descent(&d, step_ms);
    else seam_weapon_fly(&d, dt);
    return true;
}

void launchers(dynamic& d, int32_t step_ms) {
    d.state_bits &= static_cast<uint8_t>(~kStateLockOnLocal);
    const dynamic_class& c = *d.class_record;
    if (c.tube_count <= 0 || !d.tubes || d.is_incapacitated()) return;
    for (int i = 0; i < c.tube_count; ++i) {
        missile_tube& t = d.tubes[i];
        // A tube's lock does not advance while it reloads. A lock_time of 0 means no lock was
        // begun, and a begun one counts upwards.
        if (t.reload != 0) {
            count_down(t.reload, step_ms);
        } else if (t.lock_time != 0) {
            t.lock_time += step_ms;
            if (player_craft && d.target == player_craft) {
                d.state_bits |= kStateLockOnLocal;
                ++player_craft->lock_warnings;
            }
        }
    }
}

// A firing turret's beam: from its hardpoint toward the target, swept across
// the aim offset over the shot's lifetime.
void aim_beam(dynamic& d, int slot) {
    // Needs a target: turret_step zeroes beam_time when there is none, and update_remote checks
    // before calling.
    const dynamic_class& c = *d.class_record;
    turret_mount& t = d.turret_slots[slot];
    vec3d start, direction;
    if (c.turrets) vec3d_rotate(&start, c.turrets[slot].first, d.placement.axes);
    t.beam_start = vec3d_add(start, d.placement.origin);
    const bool known = t.shot_class >= 0 && t.shot_class < objdefs_count;
    const int32_t life = known ? objdefs[t.shot_class].lifetime : 0;
    // f runs from 1 down to -1 as beam_time runs out, passing 0, the target's origin, halfway:
    // with life 800, a beam_time of 800 gives 1, 400 gives 0 and 200 gives -0.5. An unknown shot
    // class has life 0 and holds f at -1, which also avoids a division by zero.
    const float f = life != 0 ? t.beam_time * 2.0f / life - 1.0f : -1.0f;
    const vec3d aim = vec3d_add(t.target->placement.origin, vec3d_scale(t.beam_offset, f));
    vec3d_normalize(&direction, vec3d_sub(aim, t.beam_start));
    t.beam_end = vec3d_add(t.beam_start, vec3d_scale(direction, static_cast<float>(c.weapon_range)));
}

void turret_step(dynamic& d, int32_t step_ms) {
    const dynamic_class& c = *d.class_record;
    if (!d.turret_slots) return;
    for (int i = 0; i < c.turret_count; ++i) {
        turret_mount& t = d.turret_slots[i];
        count_down(t.timer, step_ms);
        if (!t.target) t.beam_time = 0;
        if (t.beam_time >= 1) {
            aim_beam(d, i);
            t.beam_time -= step_ms;
            if (t.beam_time < 1) {
                t.beam_time = 0;
                // The wait is between one and two times reload_ms, so 2000 gives 2000 to 3999 ms
                // and turrets fired together drift apart.
                t.reload = c.reload_ms > 0 ? game::rand() % c.reload_ms + c.reload_ms : 0;
            }
        }
        const int strength = d.craft_slot == 0 ? seam_carrier_turret_strength(i) : d.weapons_efficiency();
        // Damaged weapons reload more slowly: at strength 50 a 20 ms step takes 10 off. A reload
        // set just above already loses this step.
        const int32_t loss = mul_div(step_ms, strength, 100);
        for (int32_t* timer : {&t.reload, &t.wait}) {
            if (*timer == 0) continue;
            *timer -= loss;
            if (*timer < 0) *timer = 0;
        }
    }
}

void jetpack(dynamic& d, int32_t step_ms) {
    if (!d.is_player_on_foot()) return;
    const bool surface = on_surface(&d);
    const bool free_fuel = debug_log && seam_cheat();
    if (d.jetpack_mode == 0) {
        // Fuel returns at half the elapsed time on a surface and at twice it elsewhere, up to
        // 60000.
        int32_t gain = surface ? step_ms / 2 : step_ms * 2;
        if (debug_log || seam_cheat()) gain *= 10;
        d.jetpack_fuel = std::min(d.jetpack_fuel + gain, 60000);
    } else if (!free_fuel) {
        // With bit 2 set and no surface, a 20 ms step costs 20 * 5 * 0.3333, cut to 33; the floor
        // at 0 keeps fuel from going negative.
        double drain = step_ms;
        if (d.jetpack_mode & 2) drain *= 5.0;
        if (!surface) drain *= 0.3333;
        d.jetpack_fuel = std::max(d.jetpack_fuel - static_cast<int32_t>(drain), 0);
    }
}

void jump_cool_down(dynamic& d, int32_t step_ms) {
    if (d.jump_recharge == 0) return;
    // The divisor 10000 takes out two factors of 100: with skill 80 and speed 50, a 100 ms step
    // takes off 40.
    const int32_t loss = d.craft_slot == 0 && seam_carrier_device_441_ready(&d)
                             ? mul_div(step_ms, seam_carrier_post_jump_value(), 1500)
                             : mul_div(step_ms, d.crew_skill() * d.tow_speed_percent(), 10000);
    d.jump_recharge = std::max(d.jump_recharge - loss, 0);
}

void space_spin(dynamic& d) {
    if (on_surface(&d)) return;
    const int32_t* rates = d.class_record->spin_rate;
    // More cargo lots turn the object more slowly: 3 lots give 65536 / 4 = 16384. The added 1 also
    // keeps an empty one from dividing by zero.
    const uint32_t scale = 65536u / (d.cargo_lot_count + 1u);
    if (rates[0]) matrix3_rotate_x(&d.placement, static_cast<uint32_t>(rates[0]) * scale);
    if (rates[1]) matrix3_rotate_y(&d.placement, static_cast<uint32_t>(rates[1]) * scale);
    if (rates[2]) matrix3_rotate_z(&d.placement, static_cast<uint32_t>(rates[2]) * scale);
}

void tumble(dynamic& d, int32_t step_ms) {
    if (d.spin_rate == 0) return;
    // The spin loses as much as it turns, so it dies away by itself: at rate 1000 a 20 ms step
    // turns 20 and leaves 980. Below 15 either way it is set to 0.
    const int32_t turn = mul_div(d.spin_rate, step_ms, 1000);
    vec3d axis;
    vec3d_normalize(&axis, d.spin_axis);
    placement by;
    placement_from_axis_angle(&by, axis.x, axis.y, axis.z, static_cast<uint32_t>(turn) << 16);
    for (int i = 0; i < 3; ++i) {
        vec3d turned;
        vec3d_rotate(&turned, d.placement.axes.column(i), by.axes);
        matrix3_set_column(&d.placement.axes, i, turned.x, turned.y, turned.z);
    }
    d.placement.changed = 1;
    d.spin_rate -= turn;
    if (d.spin_rate > -15 && d.spin_rate < 15) d.spin_rate = 0;
}

void aim_turrets(dynamic& d) {
    // Objects without a player slot aim three groups at their own target; a player craft aims at
    // the target in its record, and a slot without a matching record aims nothing.
    if (d.craft_slot < 0) {
        for (int group = 0; group < 3; ++group) seam_aim_turret_mount(&d, group, -1, d.target);
    } else if (player_ship* own = player_record(&d)) {
        seam_aim_turret_mount(&d, -1, -1, own->target);
    }
}

bool needs_ground_clearance(const dynamic& d) {
    if (in_hyperspace(&d) || !on_surface(&d) || !(d.class_record->flags & kClassFlies)) return false;
    if (d.contact_timer >= 1000 || d.disabled || d.landed || d.is_in_water()) return false;
    if (d.movement_state == kMoveSinkingStranded || d.is_incapacitated() || d.liftoff_timer != 0) return false;
    if (d.carrier && (d.carrier->flags & kDynFull)) return false;  // resting on a deck
    // A craft that is landing stops avoiding the ground within 750 of its goal, otherwise
    // avoidance would work against the touchdown.
    return d.ai_tactic != kTacticLand || d.dist_to_goal > 750.0f;
}

// Steps 1-19: timers, stranding, distress, lock, wreck cycle and lifetime;
// false when the object's update ends here.
// Steps 1-4, shared by both updates: the jump wait, the posture timer, gas
// damage and the engine trail, and the step's starting positions. A remote
// object keeps the trail bit its owner sent.
void begin_step(dynamic& d, int32_t step_ms, bool remote) {
    if (d.jump_wait >= 0.0f && d.jump_wait != -200.0f) d.jump_wait -= step_ms * 0.001f;
    if (d.posture_timer != 0) {
        d.posture_timer -= step_ms;
        if (d.posture_timer < 1) {
            d.posture_timer = 0;
            seam_radar_mark_rebuild();
        }
    }
    if (local_player) {
        d.gas_damage();
        if (!console_device) {
            if (!remote) d.state_bits &= static_cast<uint8_t>(~kStateTrail);
            d.engine_trail_step();
        }
    }
    // All four positions start equal: later steps work on scratch_position, and a destination
    // equal to the position means nowhere to go until a driver sets one.
    d.old_position = d.position;
    d.new_position = d.position;
    scratch_position = d.position;
    scratch_destination_set = 0;
    scratch_destination = d.position;
}

bool timers_and_life(dynamic& d, int32_t step_ms) {
    begin_step(d, step_ms, false);
    count_down(d.marked_timer, step_ms);
    age_activity_blip(d, step_ms);

    if (d.status == kStatusActive && d.craft_slot < 0 && d.script_id == 0) {
        if (d.ai_order != kOrderDock) {
            d.stranded_timer = 0;
        } else if (d.stranded_timer == 0) {
            d.stranded_timer = 900000;
        } else {
            // Reaching exactly 0 counts as run out: read as "below 0", a step
            // that divides the 15 minutes would re-arm the timer for ever.
            d.stranded_timer -= step_ms;
            if (d.stranded_timer <= 0) {
                seam_destroy(&d, &d, 0, "Stranded");
                d.stranded_timer = 0;
                return false;
            }
        }
    }
    dissolve_cleanup(d);
    count_down(d.effect_timer, step_ms);
    if (d.sos_timer > 0) {
        d.sos_timer -= step_ms;
        if (d.sos_timer < 1) {
            if (debug_log) debug_log_printf("Disabled/SOS object %s was destroyed\n", label_of(&d));
            d.sos_timer = 0;
            seam_vanish(&d);
            return false;
        }
    }
    check_lock(d);
    if (d.destination_region >= 1 && d.region && d.destination_region == d.region->index) {
        d.destination_region = -1;
        refer(&d, d.next_hop(), nullptr);
    }
    if (d.structure) d.structure->countdown -= step_ms;
    // A wreck still waiting ends the update here; one revived in this call goes on.
    if (d.wreck_timer() != 0 && wreck_and_revival(d, step_ms)) return false;
    if (d.contact_timer != 0) {
        d.contact_timer -= step_ms;
        if (d.contact_timer < 1) {
            d.contact_timer = 0;
            d.last_contact = nullptr;
        }
    }
    const int16_t cat = d.class_record->category;
    // A disabled craft that nobody holds gets from 300000 to just under 600000 ms to live, and
    // only once, because a lifetime already set fails the test.
    if (cat >= 19 && cat <= 24 && !d.held_by && d.disabled && d.lifetime == 0) {
        refer(&d, d.order_target, nullptr);
        refer(&d, d.target, nullptr);
        d.lifetime = (game::rand() % 5000 + 5000) * 60;
    }
    if (d.lifetime != 0) {
        d.lifetime -= step_ms;
        // 0 means no limit, so a lifetime that lands exactly on it is pushed to -1; otherwise a
        // remaining 40 ms and a 40 ms step would let the object live on.
        if (d.lifetime == 0) d.lifetime = -1;
    }
    if (d.lifetime < 0) {
        if (d.is_guided_weapon() && d.launcher) seam_pilot_radio_message(d.launcher->craft_slot, "PILOT_MISSED");
        if (d.status == kStatusActive) {
            // Set afresh before the destruction so the old negative value does not trigger the
            // expiry again.
            d.lifetime = d.class_record->lifetime;
            seam_destroy(&d, nullptr, 1, "Self-Detonation");
        }
        seam_tick_impact_marks(&d);
        return false;
    }
    const vec3d& p = scratch_position;
    if (d.craft_slot < 0 && (std::fabs(p.x) > kRangeLimit || std::fabs(p.y) > kRangeLimit || std::fabs(p.z) > kRangeLimit) &&
        d.status == kStatusActive)
        seam_destroy(&d, nullptr, 0, "Range Limit");
    space_spin(d);
    tumble(d, step_ms);
    return true;
}

}  // namespace

void dynamic::update(int32_t step_ms) {
    // Has to be built before any timer or step touches the object, and each way out of the update
    // restores through it.
    finite_guard guard(*this);
    if (!timers_and_life(*this, step_ms) || weapon_in_flight(*this, step_ms)) {
        guard.restore_if_broken();
        return;
    }
    launchers(*this, step_ms);
    if (liftoff_timer != 0) {
        // upright_step runs only in the last 3000 ms of the lift-off timer.
        if (liftoff_timer < 3000) upright_step(step_ms);
        count_down(liftoff_timer, step_ms);
    }
    count_down(area_timer, step_ms);
    count_down(capture_guard, step_ms);
    if (jink_timer != 0) {
        jink_timer -= step_ms;
        if (jink_timer < 1) {
            jink_timer = 0;
            jink_kind = 0;
        }
    }
    if (yaw_align_timer > 0) {
        yaw_align_timer -= step_ms;
        if (yaw_align_timer == 0) yaw_align_timer = -1;
        else if (yaw_align_timer < 0) yaw_align_timer = 0;
    }
    if (reload != 0) reload = std::max(reload - mul_div(step_ms, weapons_efficiency(), 100), 0);
    turret_step(*this, step_ms);
    cloak_step();
    if (throw_frames) --throw_frames;
    jetpack(*this, step_ms);
    jump_cool_down(*this, step_ms);
    if (nav_list && !nav_cursor) seam_script_next_nav_order(this);
    if (status == kStatusActive) {
        condition_and_repair(*this, step_ms);
    } else {
        sos = 0;
        emission = 0;
    }
    const bool person = class_record->is_person();
    // A held object gets no physics of its own; the flag zeroes its speed later, and
    // seam_ride_with_holder runs just before the commit.
    if (held_by) {
        frame_flags |= kSpeedSpent;
    } else if (person) {
        class_record->base_height = -1.0f;
        seam_person_physics(this, step_ms);
    } else {
        craft_physics(step_ms);
    }
    aim_turrets(*this);
    if (!on_surface(this)) avoid_static_objects();
    seam_tick_impact_marks(this);
    if (!in_hyperspace(this)) drivers(*this, step_ms);
    if (person) person_timers(*this, step_ms);
    if (held_by) seam_ride_with_holder(this);
    if (frame_flags & kSpeedSpent) speed = 0.0f;
    // Checked before the commit, so a broken position is not carried into the stored state.
    if (!vec3d_finite(scratch_position)) scratch_position = guard.position;
    commit_position();
    seam_tow_step(this, step_ms);
    if (needs_ground_clearance(*this)) {
        int32_t left = step_ms;
        // Avoidance runs in slices of at most 50 ms, which keeps one long step from being handled
        // as a single big move: 120 ms becomes 50, 50 and 20, and 100 becomes two of 50.
        while (left > 50) {
            ground_avoidance(50);
            left -= 50;
        }
        if (left > 0) ground_avoidance(left);
    }
    guard.restore_if_broken();
}

// The shorter update for an object whose owner sends its state: no AI, physics, reloads or lock
// tests, but effects, wreck timer, beams and the ride with a holder still run.
void dynamic::update_remote(int32_t step_ms) {
    finite_guard guard(*this);
    begin_step(*this, step_ms, true);
    dissolve_cleanup(*this);
    count_down(effect_timer, step_ms);
    int32_t& wreck = wreck_timer();
    // Revival here fires no script triggers, and INT32_MIN again stays as it is.
    if (wreck != 0 && wreck != INT32_MIN) {
        wreck -= step_ms;
        if (wreck <= 0) {
            seam_restore_full_strength(this);
            seam_init_class_ordnance(this);
            seam_reset_lost_bays(this);
            wreck = 0;
            status = kStatusActive;
            seam_radar_mark_rebuild();
        }
    }
    seam_tick_impact_marks(this);
    for (int i = 0; turret_slots && i < class_record->turret_count; ++i) {
        turret_mount& t = turret_slots[i];
        // A remote beam is only run down, with no reload after it, and a lost target ends it
        // before aim_beam would need one.
        if (!t.remote_beam) continue;
        if (!t.target || t.beam_time < 1) {
            t.remote_beam = 0;
            continue;
        }
        aim_beam(*this, i);
        t.beam_time -= step_ms;
        if (t.beam_time < 1) {
            t.beam_time = 0;
            t.remote_beam = 0;
        }
    }
    if (in_hyperspace(this)) seam_hyperspace_motion(this, step_ms);
    else if (orbit_body && (mode_bits & 0x10)) speed = 0.0f;
    cloak_step();
    // A tow partner that is not itself remote gets its full update from here, with the same step.
    if (tow_partner && !(tow_partner->flags & kDynRemote)) tow_partner->update(step_ms);
    if (held_by) {
        mode_bits |= 0x10;
        seam_ride_with_holder(this);
    }
    if (!orbit_body) commit_position();
    guard.restore_if_broken();
}
