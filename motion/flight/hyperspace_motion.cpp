/*
 * Steps a craft through a jump as a state machine whose state sits in its hyperspace node. Each
 * call does the shared work first, then hands the step to one function chosen by the state, and
 * that function decides when the next state begins. The craft's towed chain dissolves and
 * reappears with it, marked by a frame flag that is set at the dissolve and read again on arrival.
 * The ride itself only reads the node's progress: it neither advances it nor ends the transit
 * state.
 */
#include "motion/flight/hyperspace_motion.h"

#include <algorithm>

#include "audio/game_sound.h"
#include "motion/flight/flight_seams.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/transit/transit_view.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/turning.h"
#include "world/vec_math.h"

namespace {

constexpr uint8_t kDissolveRunning = 0x20;   // frame flag
// Compared with the halved measure in d->speed, so the craft counts as stopped below a true speed
// of 0.02.
constexpr float kStoppedSpeed = 0.01f;
constexpr int32_t kAlignedStep = 63;         // 16-bit angle units, about 0.35 degrees
constexpr float kUnseenWaitSeconds = 5.0f;
// Marks a wait that has not begun. It is negative too, so align must test for it before it tests
// for a wait that has run out.
constexpr float kWaitIdle = -200.0f;
constexpr int32_t kEffectSettleMs = 5000;
constexpr int32_t kArrivalWarningMs = 1500;
constexpr int kEffectOff = 0;
constexpr int kEffectStart = 1;

bool cloak_changing(const dynamic* d) { return d->cloak_state == 1 || d->cloak_state == 3; }
bool cloaked(const dynamic* d) { return d->cloak_state == 2; }
bool is_local_craft(const dynamic* d) { return player_craft && static_cast<const dynamic*>(player_craft) == d; }

// The jump is shown only to a player watching the craft's region.
bool shown(const dynamic* d) { return local_player && viewed_region && d->region == viewed_region; }

// The craft it tows, the craft that one tows, and so on. The walk is
// bounded: a chain that closes on itself must not hang the step.
template <typename Fn>
void for_tow_chain(dynamic* d, Fn fn) {
    // The bound is one more than the number of objects in the region. It ends a loop that does not
    // pass through d, which the p != d test alone would walk forever.
    int limit = 1;
    if (d->region)
        for (dynamic* o = d->region->objects; o; o = o->next_dynamic()) ++limit;
    for (dynamic* p = d->tow_partner; p && p != d && limit-- > 0; p = p->tow_partner) {
        // A tow_partner can be set before the lock is taken, so the walk ends at the first craft
        // that is not actually towed.
        if (!p->is_towed()) break;
        fn(p);
    }
}

float effect_progress(dynamic* d) {
    kvModel* m = seam_dynamic_get_model(d);
    return m ? seam_model_entropy_progress(m) : 0.0f;
}

void start_effect(dynamic* d, bool reappear) {
    if (kvModel* m = seam_dynamic_get_model(d)) seam_jump_entropy_effect(m, kEffectStart, reappear);
}

void effect_off(dynamic* d) {
    if (kvModel* m = seam_dynamic_get_model(d)) seam_jump_entropy_effect(m, kEffectOff, true);
}

// Half the speed, signed: negative while the craft still moves forward.
void braking_measure(dynamic* d) {
    // Only d->speed is written here; the velocity stays as it is. Moving at 40 along the nose
    // gives -20, and drifting backwards at 40 gives 20.
    float s = vec3d_length(d->velocity);
    if (s > 0.0f) {
        s *= 0.5f;
        if (vec3d_dot(d->velocity, d->placement.axes.column(0)) > 0.0f) s = -s;
    }
    d->speed = s;
}

bool slow_enough(const dynamic* d) { return d->speed >= -kStoppedSpeed && d->speed <= kStoppedSpeed; }

void align(dynamic* d) {
    hyperspace_node& node = *d->hyperspace;
    turn_request r;
    r.mode = 1;
    vec3d_normalize(&r.a, vec3d_sub(node.entry_point, d->position));
    r.b = d->placement.axes.column(0);
    r.rate = 2000.0f;
    r.max_step = 0x800;
    // The turn stands first in the condition, so the craft keeps turning while its cloak changes.
    // Swapped round, a changing cloak would stop the turn as well.
    if (d->turn_toward(r) > kAlignedStep || cloak_changing(d)) return;

    if (cloaked(d) || !shown(d)) {
        // Nobody sees it go: it waits out the time the dissolve would take.
        if (d->jump_wait == kWaitIdle) {
            d->jump_wait = kUnseenWaitSeconds;
        } else if (d->jump_wait < 0.0f) {
            node.state = kJumpInTransit;
            d->jump_wait = kWaitIdle;
        }
        return;
    }
    for_tow_chain(d, [](dynamic* p) {
        // The flag records that this craft was seen to dissolve: arrive needs it before it plays
        // the reappearance, and await_reappear clears it.
        p->frame_flags |= kDissolveRunning;
        start_effect(p, false);
    });
    start_effect(d, false);
    d->frame_flags |= kDissolveRunning;
    node.state = kJumpDissolving;
    if (is_local_craft(d)) voice_queue("MOTHER21.WAV", 60000);
}

void await_dissolve(dynamic* d) {
    bool done = true;
    // A craft whose effect is complete has its timer set to 5000 again each step until the slowest
    // in the chain is through; only then does the transit begin.
    auto check = [&done](dynamic* p) {
        if (effect_progress(p) >= 1.0f) p->effect_timer = kEffectSettleMs;
        else done = false;
    };
    for_tow_chain(d, check);
    check(d);
    if (done) d->hyperspace->state = kJumpInTransit;
}

void travel(dynamic* d) {
    const hyperspace_node& node = *d->hyperspace;
    const int32_t p = node.progress;
    const int32_t duration = node.duration;
    // With a duration of 8000 the warning comes once progress passes 6500. Loading jump_recharge
    // makes the test fail on the next step, so the line is queued once; the added 1500 ms matches
    // what is left of the ride.
    if (is_local_craft(d) && d->jump_recharge == 0 && duration < p + kArrivalWarningMs) {
        voice_queue("MOTHER30.WAV", 1500);
        d->jump_recharge = d->class_record->jump_recharge + kArrivalWarningMs;
    }
    if (d->status != kStatusActive) {
        d->velocity.scale(0.5f);
        return;
    }
    const float e = hyperspace_ease(p, duration);
    const vec3d span = vec3d_sub(node.exit_point, node.entry_point);
    // The position comes from the eased share alone, on the straight line from entry to exit. A
    // quarter of the way through the time the share is 0.0625, so a span of 1000 has been covered
    // by 62.5.
    scratch_destination = vec3d_add(node.entry_point, vec3d_scale(span, e));
    scratch_destination_set = 1;
    // At progress 0 the division below would be by zero.
    if (p != 0) {
        // Taking the smaller of the share done and the share left makes the speed fall again after
        // the middle. For a span of 1000000 over 10000 ms it is 100000 at 5000 ms and about 8333
        // at 7500 ms. The cap limits the speed, not the position.
        const float pace = std::min(e, 1.0f - e);
        d->speed = std::min(vec3d_length(span) * pace / (static_cast<float>(p) * 0.001f), kJumpTopSpeed);
    }
    vec3d heading;
    // The heading needs the old scratch_position, so the new position is stored only after the
    // velocity is set.
    vec3d_normalize(&heading, vec3d_sub(scratch_destination, scratch_position));
    d->velocity = vec3d_scale(heading, d->speed);
    scratch_position = scratch_destination;
    // The tunnel is seen from the player's own craft, or round the craft a
    // transit camera follows.
    const view_globals& v = view();
    const bool followed = v.view_slot == kViewSequence && v.camera_subject == d;
    if ((is_local_craft(d) && v.view_slot != kViewTactical) || followed)
        if (kvModel* m = seam_dynamic_get_model(d)) seam_jump_tunnel_view(m);
    if (is_local_craft(d) && v.view_slot != kViewTactical) seam_impact_shake(0.5f);
}

void arrive(dynamic* d) {
    if (cloak_changing(d)) return;
    hyperspace_node& node = *d->hyperspace;
    d->under_attack_announced() = 0;
    if (!cloaked(d) && shown(d) && (d->frame_flags & kDissolveRunning)) {
        for_tow_chain(d, [](dynamic* p) { start_effect(p, true); });
        start_effect(d, true);
        node.state = kJumpReappearing;
        return;
    }
    node.state = kJumpFinished;
}

void await_reappear(dynamic* d) {
    for_tow_chain(d, [](dynamic* p) {
        // A cleared flag means this towed craft is already done or never dissolved, so effect_off
        // runs for it once and later steps only renew its timer.
        if (!(p->frame_flags & kDissolveRunning)) {
            p->effect_timer = kEffectSettleMs;
            return;
        }
        if (effect_progress(p) < 1.0f) return;
        effect_off(p);
        p->frame_flags &= static_cast<uint8_t>(~kDissolveRunning);
        p->effect_timer = kEffectSettleMs;
    });
    if (effect_progress(d) < 1.0f) return;
    d->effect_timer = kEffectSettleMs;
    d->under_attack_announced() = 0;
    d->hyperspace->state = kJumpFinished;
    d->frame_flags &= static_cast<uint8_t>(~kDissolveRunning);
    effect_off(d);
}

}  // namespace

float hyperspace_ease(int32_t progress, int32_t duration) {
    // A jump without duration counts as complete, which also avoids dividing by zero.
    if (duration <= 0) return 1.0f;
    const float p = static_cast<float>(progress);
    const float d = static_cast<float>(duration);
    if (p / d < 0.5f) {
        const float x = 2.0f * p / d;
        return 0.5f * x * x * x;
    }
    // Progress 7500 of 10000 gives x = 0.5 and a result of 0.9375. Progress is not clamped: 11000
    // of 10000 gives 1.004.
    const float x = 2.0f * (d - p) / d;
    return 1.0f - 0.5f * x * x * x;
}

void hyperspace_motion(dynamic* d, int32_t dt) {
    if (!d->hyperspace) return;
    d->clear_contacts();
    seam_contrails_off(d);
    d->frame_flags |= kSpeedSpent;
    d->movement_state = kMoveFollow;
    // Must come before the switch, because slow_enough reads the speed measured here.
    braking_measure(d);

    hyperspace_node& node = *d->hyperspace;
    switch (node.state) {
    case kJumpBraking:
        if (!slow_enough(d)) {
            // The velocity halves once per step whatever dt is; from 100 units a second it takes
            // 13 steps to count as stopped.
            d->velocity.scale(0.5f);
            scratch_position = vec3d_add(scratch_position, vec3d_scale(d->velocity, static_cast<float>(dt) * 0.001f));
            return;
        }
        // The points are set once the craft has stopped and before align, which steers by the
        // entry point. The state is also written first, since align may move it on within the same
        // step.
        seam_jump_set_points(&node, d);
        node.state = kJumpAligning;
        align(d);
        return;
    case kJumpAligning: align(d); return;
    case kJumpDissolving: await_dissolve(d); return;
    case kJumpInTransit: travel(d); return;
    case kJumpArrived: arrive(d); return;
    case kJumpReappearing: await_reappear(d); return;
    default: return;
    }
}
