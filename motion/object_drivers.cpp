// What drives an object in its update: the transit sequence of the player's
// craft, or the AI cadence with its decision and tactics; then weapon fire
// and the timers and gestures of persons on foot.
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/update_steps.h"
#include "shell/debug_log.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace update_steps {

namespace {

// Grudges grow from the damage taken from each object since the last decision.
void settle_grudges(dynamic& d) {
    // Damage becomes a rate over the last interval, is added to the level, and the sum is cut to
    // 75 percent, so old damage fades. Level 60 and 600 damage in 5000 ms give (60 + 120) * 0.75 =
    // 135, over the limit of 100 and therefore hostile. Entries that already have a grudge are
    // skipped.
    for (alliance_node* n = d.alliances; n; n = n->next) {
        if (n->grudge != 0 || !n->other) continue;
        const double per_second = d.ai_interval > 0 ? n->damage / (d.ai_interval * 0.001) : 0.0;
        n->level = mul_div(n->level + static_cast<int32_t>(per_second), 75, 100);
        n->damage = 0;
        if (n->level <= 100) continue;
        d.add_alliance(n->other, true);
        if (debug_log)
            debug_log_printf("%s is now hostile to %s due to Friendly Fire\n", label_of(&d), label_of(n->other));
        seam_radar_mark_rebuild();
    }
}

// The manoeuvre the decision or the tactics chose, for the debug log.
void log_manoeuvre(const dynamic& d, uint8_t old_tactic) {
    if (debug_log && debug_level > 1 && d.ai_tactic != old_tactic)
        debug_log_printf("%s tactic %s\n", label_of(&d), d.ai_tactic_name());
}

void ai_decision(dynamic& d, int32_t step_ms) {
    if (d.ai_countdown >= 1) {
        d.ai_countdown -= step_ms;
        if (d.ai_countdown > 0) return;
    }
    // Must run before ai_interval is replaced below, because the damage was gathered over the old
    // interval.
    settle_grudges(d);
    seam_pte_mark_object_refs(&d);
    // Category 14 decides every 15 to 30 s, others every 4 to 10 s; the random part spreads the
    // decisions over different updates.
    const int32_t period = d.class_record->category == 14 ? game::rand() % 15000 + 15000 : game::rand() % 6000 + 4000;
    d.ai_countdown = d.ai_interval = period;
    dynamic* const old_target = d.target;
    const uint8_t old_tactic = d.ai_tactic;
    const player_ship* local = is_local_craft(&d) ? player_craft : nullptr;
    // Without autopilot bit 2 the player keeps control of the local craft, and the decision only
    // assigns turret targets.
    if (local && !(local->autopilot & 2)) seam_assign_turret_targets(&d);
    else if (d.class_record->is_person()) seam_fp_ai(&d);
    else seam_craft_ai(&d);
    if (d.target != old_target && d.target && debug_log)
        debug_log_printf("%s targetting %s\n", label_of(&d), label_of(d.target));
    log_manoeuvre(d, old_tactic);
    // Starts the emission at 1; condition_and_repair then ages it until it drops back to 0. One
    // already running is not restarted.
    if (d.status == kStatusActive && d.ai_order != kOrderHold && d.emission == 0) d.emission = 1;
}

void tactics(dynamic& d, int32_t step_ms) {
    if (d.held_by) return;
    const uint8_t old_tactic = d.ai_tactic;
    // The local craft runs tactics only with one of the two autopilot bits set, except for beaming
    // up, which goes on under manual control.
    if (const player_ship* local = is_local_craft(&d) ? player_craft : nullptr)
        if (!(local->autopilot & 3) && d.ai_tactic != kTacticBeamUp) return;
    if (d.class_record->is_person()) {
        seam_dyn_tac_person(&d, step_ms);
    } else {
        seam_dyn_tac_craft(&d, step_ms);
        if (d.movement_state == kMoveYawAlign) {
            if (d.yaw_align_timer == 0) d.yaw_align_timer = 5000;
        } else {
            d.yaw_align_timer = 0;
        }
    }
    log_manoeuvre(d, old_tactic);
    if (d.is_area_order() ) seam_lay_mines(&d);
}

void weapon_fire(dynamic& d) {
    if (d.class_record->turret_count <= 0) return;
    if (const player_ship* local = is_local_craft(&d) ? player_craft : nullptr) {
        if (local->turret_auto_fire && seam_crew_on_station(&d) && local->engine_on && !diag_disable_turret_tracking)
            seam_fire_turrets(&d);
        // Leaves here even when nothing fired, so the local craft never reaches the less
        // restricted fire below.
        return;
    }
    if (d.is_station() && !diag_disable_missile_tracking) seam_fire_launchers(&d);
    if (!diag_disable_turret_tracking) seam_fire_turrets(&d);
}

void gun_slots(dynamic& d, int32_t step_ms) {
    const dynamic_class& c = *d.class_record;
    if (!d.gun_slots) return;
    for (int i = 0; i < c.gun_count; ++i) {
        gun_mount& g = d.gun_slots[i];
        count_down(g.cool_down, step_ms);
        if (g.firing >= 1) {
            g.firing -= step_ms;
            // The beam is rebuilt on each step the shot lasts, from the class's two gun points
            // turned into the craft's axes. It starts from scratch_position, the position being
            // worked out in this update. When the shot ends, the reload starts.
            if (g.firing >= 1 && c.guns) {
                vec3d start, along, direction;
                vec3d_rotate(&start, c.guns[i].first, d.placement.axes);
                g.beam_start = vec3d_add(start, scratch_position);
                vec3d_normalize(&along, vec3d_sub(c.guns[i].second, c.guns[i].first));
                vec3d_rotate(&direction, along, d.placement.axes);
                g.beam_end = vec3d_add(g.beam_start, vec3d_scale(direction, static_cast<float>(c.weapon_range)));
            } else if (g.firing < 1) {
                g.firing = 0;
                g.reload = c.reload_ms;
            }
        }
        if (g.reload != 0) {
            g.reload -= mul_div(step_ms, d.weapons_efficiency(), 100);
            if (g.reload < 0) g.reload = 0;
        }
    }
}

}  // namespace

void drivers(dynamic& d, int32_t step_ms) {
    if (d.is_incapacitated()) {
        if (d.landed) {
            d.velocity = vec3d_scale(d.velocity, 0.9f);
            if (d.class_record->is_person()) seam_fp_reset_motion(&d);
        }
        return;
    }
    const player_ship* local = is_local_craft(&d) ? player_craft : nullptr;
    if (local && (local->transit_active || transit_mode != 0)) {
        // The destination and distance have to be in place before the flight step. The return
        // keeps AI, tactics and weapon fire out of a transit.
        scratch_destination = local->transit_point;
        scratch_destination_set = 1;
        d.dist_to_goal = vec3d_length(vec3d_sub(scratch_destination, scratch_position));
        seam_enter_hyperspace(&d, nullptr, step_ms);
        d.flight_step(step_ms * 0.001f);
        return;
    }
    // The decision picks target and tactic, the tactics act on them in the same update, and firing
    // comes after both.
    ai_decision(d, step_ms);
    tactics(d, step_ms);
    weapon_fire(d);
    gun_slots(d, step_ms);
}

void person_timers(dynamic& d, int32_t step_ms) {
    const bool local = is_local_craft(&d);
    if (d.beam_timer != 0) {
        d.beam_timer -= step_ms;
        // For other persons the 1 stays: each later update subtracts the step and sets 1 again
        // until something clears it.
        if (d.beam_timer < 1) d.beam_timer = local ? 0 : 1;  // 1 marks "ran out"
    }
    count_down(d.item_timer, step_ms);
    if (d.item_sequence) {
        if (local) seam_fp_item_sequence(&d, step_ms);
    } else if (local) {
        seam_fp_item_prompt_clear();
    }
    count_down(d.med_timer, step_ms);
    count_down(d.pain_cooldown, step_ms);
    if (d.gesture != 0 || d.gesture_timer != 0) {
        d.gesture_timer -= step_ms;
        if (d.gesture_timer < 1) {
            d.gesture_timer = 0;
            const int code = d.gesture;
            // Gestures run in threes, the code that divides by 3 being the last: 16 leads to 17
            // and then 18, which heals fully; 13 leads to 14 and then 15, which treats once and
            // repeats while care is wanted.
            const bool chains = code >= 1 && code <= 20 && code % 3 != 0;  // 1, 2, 4, 5, ... 19, 20
            if (chains) {
                seam_fp_gesture(&d, code + 1);
            } else if (code == 18) {
                seam_fp_heal_full(&d);
                d.gesture = 0;
                seam_fp_restore_stance(&d);
                refer(&d, d.next_hop(), nullptr);
                d.platform_slot = -1;
            } else {
                if (code == 15) seam_fp_treat_once(&d);
                d.gesture = 0;
                if (seam_fp_wants_care(&d)) seam_fp_gesture(&d, 15);
                else seam_fp_restore_stance(&d);
            }
        }
    }
    count_down(d.steer_timer, step_ms);
    // The item must be the current gear item and its node ready; until then the weapon stays
    // unattached and is tried again on the next update.
    if (!d.weapon_attached && d.equipped_item != -1 && seam_gear_current_item(&d) == d.equipped_item &&
        seam_fp_weapon_node_ready(&d)) {
        seam_fp_seat_weapon(&d);
        d.weapon_attached = 1;
    }
    if (d.disabled) seam_fp_reset_motion(&d);
    seam_advance_gear_animation(&d);
}

}  // namespace update_steps
