// A computer-run person walking to the point its tactic chose: the gait and
// target speed from the distance and from whom it follows, the velocity
// along its body axes, and the dead stop that every other rule asks for.
#include <cmath>

#include "ai/on_foot/gestures.h"
#include "ai/on_foot/item_mgr.h"
#include "engine/model/model.h"
#include "motion/motion_state.h"
#include "motion/tactics/craft_tactic_steps.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/posture_codes.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

// Leaders at or above these speeds count as running in match_leader, and run_when_far hands out
// the same values; in water both use the lower one.
constexpr float kRunSpeed = 9.0f, kWaterRunSpeed = 3.0f;
constexpr float kStepSpeed = 1.0f;
constexpr float kHopWalkSpeed = 4.0f;
constexpr float kAvoidWalkSpeed = 1.28f;
constexpr float kSprintSpeed = 128.0f;
constexpr float kRunDistance = 12.0f;
constexpr float kSprintDistance = 250.0f;
constexpr float kStoodStill = 0.1f;
constexpr int kRestAtPlatform = 16;

using craft_tactics::arrival_range;

// kRun and kSprint share the run animation in change_gait and differ only in the speed that goes
// with them.
enum gait_mode { kStop, kStep, kWalkAhead, kRun, kSprint };

// Filled afresh on each fp_steer call and passed through the rules in turn, so a later rule
// overwrites an earlier one. Nothing reaches the person's gait until change_gait compares the
// finished plan with walk_speed.
struct steer_plan {
    dynamic* follow = nullptr;
    float speed = 0.0f;
    int direction = 0;
    int mode = kWalkAhead;
    // Closer than near the person stops; between band_low and band_high it may side-step. In the
    // gap between near and band_low the plan stays as the earlier rules left it.
    float near = 2.0f, band_low = 2.5f, band_high = 9.0f;
    bool formation = false;
    int arrival_gesture = 0;
};

// A gait change holds for a while so a person does not flicker between gaits.
int32_t steer_hold_ms() { return 1000 + game::rand() % 1000; }

// The gear's animation controller takes precedence over the bare model. A negative index falls
// back to the animation called None, and if the body lacks that too, the current animation runs
// on.
void start_gait_animation(dynamic& d, int32_t animation) {
    kvModel* body = d.item_mgr && d.item_mgr->GetAnimController() ? d.item_mgr->GetAnimController() : d.model;
    if (!body) return;
    if (animation < 0) animation = body->FindAnimation("None");
    if (animation < 0) return;
    body->SetAnimation(animation, 1);
    body->SetAnimationFrame(0);
}

bool is_full_dynamic(const dynamic* d) { return d && (d->flags & kDynFull); }

// A person without gear has no gait to change.
int gait_now(const dynamic& d) { return d.item_mgr ? d.item_mgr->GetGait() : kGaitIdle; }

// Column 1 of the axes points to the left, hence the sign; the side steps and side_step_direction
// rely on the same convention.
vec3d right_axis(const dynamic& d) { return vec3d_scale(d.placement.axes.column(1), -1.0f); }

// A supply platform's slot: the approach point, then the final point, both
// held in the platform's own axes.
vec3d platform_point(const dynamic& platform, const vec3d& offset) {
    vec3d turned;
    vec3d_rotate(&turned, offset, platform.placement.axes);
    return vec3d_add(platform.position, turned);
}

// A next hop or a running beam_timer replaces the leader as the thing walked to. For a platform
// slot this also rewrites scratch_destination and dist_to_goal, so it must run before the rules
// that measure distance.
void walk_to_object(dynamic& d, steer_plan& p) {
    if (d.beam_timer == 0 && !d.next_hop()) return;
    p.follow = nullptr;
    p.speed = kHopWalkSpeed;
    dynamic* hop = d.next_hop();
    if (!is_full_dynamic(hop) || !hop->is_supply_platform() || d.platform_slot < 0) return;
    p.follow = hop;
    scratch_destination = platform_point(*hop, d.target_offset);
    d.dist_to_goal = vec3d_length(vec3d_sub(scratch_destination, scratch_position));
    // The bands shrink for a platform because a slot has to be met more closely than a place
    // beside a leader.
    p.near = 0.5f;
    p.band_low = 1.0f;
    p.band_high = 2.5f;
    p.formation = true;
    p.arrival_gesture = kRestAtPlatform;
}

// Below running speed the follower goes one percent faster than its leader, so the gap slowly
// closes: a leader at 4 gives 4.04. A running leader sets only the mode here, and a standing one
// leaves the plan as it is.
void match_leader(const dynamic& d, steer_plan& p) {
    if (!p.follow || !p.follow->is_person()) return;
    const float v = p.follow->speed;
    if (v >= (d.is_in_water() ? kWaterRunSpeed : kRunSpeed)) p.mode = kRun;
    else if (v != 0.0f) p.speed = v * 1.01f;
}

// Sideways walking in AVOID FOLLOW keeps to a walk: a run would overshoot the
// detour's short legs.
void run_when_far(const dynamic& d, steer_plan& p) {
    if (d.dist_to_goal < kRunDistance) return;
    if (d.movement_state == kMoveAvoidFollow) {
        const vec3d w = vec3d_sub(scratch_destination, scratch_position);
        const float ahead = std::fabs(vec3d_dot(w, d.placement.axes.column(0)));
        const float side = std::fabs(vec3d_dot(w, right_axis(d)));
        // On a detour the forward part of the way must be at least three times the sideways part:
        // 15 ahead and 6 aside gives 15 < 18 and keeps the walk, while 15 and 4 runs.
        if (ahead < 3.0f * side) return;
    }
    p.speed = d.is_in_water() ? kWaterRunSpeed : kRunSpeed;
    p.mode = kRun;
}

// Codes of `dynamic.step_direction`: 0 ahead, 1 left, 2 back, 3 right.
int side_step_direction(const dynamic& d) {
    vec3d w, body;
    vec3d_normalize(&w, vec3d_sub(scratch_destination, scratch_position));
    vec3d_unrotate(&body, w, d.placement.axes);
    // Body y points left, so right is its negative. A body direction of (0.6, -0.8) has 0.8 to the
    // right against 0.6 ahead and returns 3; a tie goes to ahead or back.
    const double ahead = body.x, right = -body.y;
    if (std::fabs(right) <= std::fabs(ahead)) return ahead < 0.0 ? 2 : 0;
    return right > 0.0 ? 3 : 1;
}

// Applies only when the followed object is slower than kStoodStill. A detour has cleared follow by
// then, so it never stops or side-steps here.
void beside_standing_leader(dynamic& d, steer_plan& p) {
    if (!p.follow || p.follow->speed >= kStoodStill) return;
    if (d.dist_to_goal > p.band_low && d.dist_to_goal < p.band_high) {
        p.direction = side_step_direction(d);
        if (d.step_direction == 255 || d.step_direction == p.direction) {
            p.speed = kStepSpeed;
            p.mode = kStep;
        } else {
            p.mode = kStop;  // the new side is taken once the person stands
        }
    }
    if (d.dist_to_goal < p.near) {
        if (p.formation) {
            // The person has reached the approach point, so the shared destination moves on to the
            // final point, which code reading it later, such as the turning, then sees. The
            // gesture starts only when none is running, or it would restart on each call.
            scratch_destination = platform_point(*p.follow, d.arrival_offset);
            if (p.arrival_gesture && d.gesture == 0) fp_gesture(&d, p.arrival_gesture, false);
        }
        p.mode = kStop;
        p.direction = 0;
        p.speed = 0.0f;
    }
}

// Comes after the other rules so that a long way in space overrides their speed, even the slow
// detour walk. With 240 to go and an arrival range of 15 the sum of 255 is past 250 and the person
// sprints.
void sprint_in_space(const dynamic& d, steer_plan& p) {
    if (d.is_in_water() || !d.in_space) return;
    if (d.dist_to_goal + arrival_range(d) > kSprintDistance) {
        p.speed = kSprintSpeed;
        p.mode = kSprint;
    }
}

void change_gait(dynamic& d, const steer_plan& p, int gait) {
    // The wanted speed is already recorded but the gear reports idle, so the gait did not take
    // hold. Clearing walk_speed makes the comparison below see a difference and start it again.
    if (d.walk_speed != 0.0f && d.walk_speed == p.speed && gait == kGaitIdle) d.walk_speed = 0.0f;
    int mode = p.mode;
    // A zero plan speed with a gait still running must end in a stop. Setting walk_speed to 1
    // keeps the equality test below from returning early when it was already 0.
    if (p.speed == 0.0f && gait != kGaitIdle) {
        d.walk_speed = 1.0f;
        mode = kStop;
    }
    if (p.speed == d.walk_speed) return;
    // The hold delays every change except a stop, which must take effect at once.
    if (mode != kStop && d.steer_timer != 0) return;
    int32_t animation;
    switch (mode) {
        case kStop:
            d.step_direction = 0;
            animation = d.fp_stop(d.fp_status_text);
            break;
        case kStep:
            d.step_direction = static_cast<uint8_t>(p.direction);
            animation = d.fp_walk(d.fp_status_text);
            break;
        case kWalkAhead:
            d.step_direction = 0;
            animation = d.fp_walk(d.fp_status_text);
            break;
        default:
            d.step_direction = 0;
            animation = d.fp_run(d.fp_status_text);
            break;
    }
    // A stop sets the hold as well, so the next start waits until steer_timer is back at zero.
    d.steer_timer = steer_hold_ms();
    d.walk_speed = p.speed;
    start_gait_animation(d, animation);
}

// Direction comes from the gait the gear reports now, not from the plan, so a gait that has not
// begun gives no movement even with walk_speed set. The whole vector is replaced, including its
// vertical part.
void velocity_from_gait(dynamic& d) {
    const float c = d.walk_speed;
    const vec3d forward = d.placement.axes.column(0);
    switch (gait_now(d)) {
        case kGaitWalk:
        case kGaitRun: d.velocity = vec3d_scale(forward, c); break;
        case kGaitStepLeft: d.velocity = vec3d_scale(right_axis(d), -c); break;
        case kGaitStepRight: d.velocity = vec3d_scale(right_axis(d), c); break;
        case kGaitWalkBack:
        case kGaitRunBack: d.velocity = vec3d_scale(forward, -c); break;
        default: d.velocity = vec3d(); break;
    }
}

}  // namespace

void dynamic::fp_steer(int32_t dt) {
    const bool on_footing = in_space || carrier || landed || movement_state == kMoveSinkingStranded || is_in_water();
    if (!on_footing || (item_mgr && (item_mgr->IsDying() || item_mgr->IsAnimLocked()))) {
        fp_reset_motion();
        return;
    }
    const int posture = item_mgr ? item_mgr->GetPosture() : kPostureStand;
    // In a jump or dive the person may still turn but not steer, so turning is called from here,
    // with dt changed from milliseconds to seconds.
    if (posture == kPostureJump || posture == kPostureProneDive) {
        fp_turn_to_target(static_cast<float>(dt) * 0.001f);
        fp_reset_motion();
        return;
    }
    speed = 0.0f;
    steer_plan plan;
    plan.follow = leader;
    walk_to_object(*this, plan);
    // Clearing follow makes match_leader and beside_standing_leader return at once, so the
    // leader's pace cannot replace the detour speed.
    if (movement_state == kMoveAvoidFollow) {
        plan.speed = kAvoidWalkSpeed;
        plan.follow = nullptr;
    }
    match_leader(*this, plan);
    run_when_far(*this, plan);
    beside_standing_leader(*this, plan);
    sprint_in_space(*this, plan);
    change_gait(*this, plan, gait_now(*this));
    velocity_from_gait(*this);
}

// The stop animation and a new hold start only if something was moving, so repeated calls on a
// standing person do not restart them.
void dynamic::fp_reset_motion() {
    const int gait = gait_now(*this);
    if (walk_speed != 0.0f || (gait >= 1 && gait <= 6) || gait == -1) {
        start_gait_animation(*this, fp_stop(fp_status_text));
        steer_timer = steer_hold_ms();
    }
    speed = 0.0f;
    walk_speed = 0.0f;
    // Off the ground in a region with a surface the vertical speed is kept, or each call would
    // halt the fall; in other cases the velocity becomes zero.
    const bool falling = region && region->surface && !landed;
    velocity = vec3d(0.0, 0.0, falling ? velocity.z : 0.0);
}
