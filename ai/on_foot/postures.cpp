// The person's side of postures and gaits: which posture or gait is allowed,
// a jump's take-off, the caption word for the HUD, the eye height and the
// player's footsteps. The gear (kvItemMgr) keeps both and picks the animation.
#include <cstring>

#include "ai/on_foot/item_mgr.h"
#include "audio/game_sound.h"
#include "engine/model/model.h"
#include "motion/persons/persons_seams.h"
#include "world/dynamic.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

constexpr int32_t kProneHoldMs = 5000;
// Indexed by posture code, so the order must follow the codes; entry 6 has no word.
const char* const kPostureCaptions[9] = {"STAND", "CROUCH", "PRONE", "JUMP", "WADE", "SWIM", "", "FLY", "PRONEDIVE"};

// A null caption means nobody wants the word. The copy has no bound, so the caller's buffer must
// hold the longest one, PRONEDIVE, with its terminator: 10 bytes.
void put_caption(char* caption, const char* text) {
    if (caption) std::strcpy(caption, text);
}

const char* posture_caption(int posture) { return posture >= 0 && posture <= 8 ? kPostureCaptions[posture] : ""; }

// Take-off velocity of a jump by gait (x ahead, y to the right, z up); the
// second of each pair from a crouch or prone.
struct takeoff {
    float standing[3];
    float low[3];
};
// Indexed by gait, 0 to 6. Gait 1, for example, leaves at 4 ahead and 6 up from standing, but only
// 1 ahead from a crouch.
constexpr takeoff kTakeoffs[7] = {
    {{0, 0, 6}, {0, 0, 6}},  {{4, 0, 6}, {1, 0, 6}},   {{0, -2, 6}, {0, -1, 6}}, {{0, 2, 6}, {0, 1, 6}},
    {{-4, 0, 6}, {-1, 0, 6}}, {{6, 0, 6}, {6, 0, 6}}, {{-4, 0, 6}, {-4, 0, 6}},
};

// Works in the body's own axes: the present velocity is turned into them, replaced from the table,
// and turned back. With a gait outside the table the person keeps the velocity it had.
void jump_takeoff(dynamic& d, int from) {
    vec3d body;
    vec3d_unrotate(&body, d.velocity, d.placement.axes);
    int gait = d.item_mgr->GetGait();
    if (d.step_direction == 6) gait = kGaitRunBack;
    if (gait >= 0 && gait <= 6) {
        const bool low = from == kPostureCrouch || from == kPostureProne;
        const float* v = low ? kTakeoffs[gait].low : kTakeoffs[gait].standing;
        body = vec3d(v[0], -v[1], v[2]);  // the body's second axis points left
    }
    // With landed cleared, set_posture refuses another jump until it is set again.
    d.landed = 0;
    vec3d_rotate(&d.velocity, body, d.placement.axes);
    if (d.is_on_seabed()) {
        d.movement_state = kMoveFloating;
        seam_equip_item(&d, -1, -1);
    }
}

}  // namespace

// Filters the request in steps, each of which may refuse it or swap it for another posture, and
// only then touches the gear. The order matters, since later tests see the swapped posture.
void dynamic::set_posture(int p) {
    kvItemMgr* gear = item_mgr;
    if (!gear) return;
    // Read before any change, as jump_takeoff needs the posture being left.
    const int cur = gear->GetPosture();
    if (p == kPostureProne && !can_change_posture()) {
        if (disabled) {
            gear->Equip(-1);
            return;
        }
        p = kPostureCrouch;
    }
    if (cur == kPostureDead || (p == kPostureSwim && cur == kPostureSwim)) return;
    // The range test covers the codes from jump to prone dive, so wading, swimming and flying rule
    // out a jump as well.
    if (p == kPostureJump && (!landed || (cur >= kPostureJump && cur <= kPostureProneDive))) return;
    // Off the ground, crouch and prone are refused, and in space whatever remains becomes flying.
    // On the ground a disabled person can only lie prone.
    if (!landed) {
        if (p == kPostureCrouch || p == kPostureProne) return;
        if (in_space) p = kPostureFly;
    } else if (disabled) {
        p = kPostureProne;
    }
    // Comes after the swaps, so a request turned into the current posture changes nothing: no
    // sound, no halt, no restarted animation.
    if (p == cur) return;
    // Has to stay ahead of jump_takeoff, which clears landed; after it a jump would keep its
    // walking speed.
    if (landed) walk_speed = 0.0f;
    if (p == kPostureJump) jump_takeoff(*this, cur);
    if (p == kPostureJump || p == kPostureProneDive) sound_play("player_jump.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    if (p == kPostureProne) posture_timer = kProneHoldMs;
    animation = gear->SetPosture(p);
    // A negative result means no animation for the posture. Flying and wading then fall back to
    // standing.
    if (animation < 0 && (p == kPostureFly || p == kPostureWade)) {
        animation = gear->SetPosture(kPostureStand);
    } else if (animation >= 0 && (p == kPostureJump || p == kPostureProneDive)) {
        // The dive's frame also drives fp_eye_height, so restarting it lets the eye sink from full
        // height.
        if (kvModel* body = gear->GetAnimController()) body->SetAnimationFrame(0);
    }
}

int32_t dynamic::fp_stop(char* caption) {
    // 255 matches none of the directions that fp_walk and step_points know, so both treat it as no
    // step.
    step_direction = 255;
    put_caption(caption, "");
    if (!item_mgr) return animation;
    animation = item_mgr->SetGait(kGaitIdle);
    if (!landed && in_space) {
        set_posture(kPostureFly);
        put_caption(caption, "FLY");
    } else {
        put_caption(caption, posture_caption(item_mgr->GetPosture()));
    }
    return animation;
}

int32_t dynamic::fp_run(char* caption) {
    if (!item_mgr) return animation;
    const int posture = item_mgr->GetPosture();
    // Nobody runs while floating in space, wading or swimming; such a request ends in fp_stop,
    // which also picks the caption.
    if ((landed || !in_space) && posture != kPostureWade && posture != kPostureSwim) {
        const int gait = step_direction == 2 || step_direction == 6 ? kGaitRunBack : kGaitRun;
        animation = item_mgr->SetGait(gait);
        put_caption(caption, "RUN ");
        return animation;
    }
    return fp_stop(caption);
}

int32_t dynamic::fp_walk(char* caption) {
    if (!item_mgr) return animation;
    const int posture = item_mgr->GetPosture();
    if ((!landed && in_space) || posture == kPostureWade || posture == kPostureSwim) return fp_stop(caption);
    // Stays -1 where the posture has no walking gait. Jump, fly and prone dive then set only the
    // caption, and gait and animation stay as they are.
    int gait = -1;
    switch (posture) {
        case kPostureStand: {
            static const int by_direction[4] = {kGaitWalk, kGaitStepLeft, kGaitWalkBack, kGaitStepRight};
            // The table covers directions 0 to 3 only; a higher one, such as the 255 of fp_stop,
            // must not index it.
            if (step_direction < 4) {
                gait = by_direction[step_direction];
                put_caption(caption, "WALK");
            } else {
                put_caption(caption, "STAND ");
            }
            break;
        }
        case kPostureCrouch:
            put_caption(caption, "CROUCH");
            gait = step_direction == 1 ? kGaitStepLeft : step_direction == 2 ? kGaitWalkBack
                 : step_direction == 3 ? kGaitStepRight : kGaitWalk;
            break;
        case kPostureProne:
            put_caption(caption, "CRAWL");
            // Crawling has no side steps: directions 1 and 3 crawl ahead.
            gait = step_direction == 2 ? kGaitWalkBack : kGaitWalk;
            break;
        case kPostureJump: put_caption(caption, "JUMP"); break;
        case kPostureFly: put_caption(caption, "FLY"); break;
        case kPostureProneDive: put_caption(caption, "PRONEDIVE"); break;
        default: break;
    }
    if (gait >= 0) animation = item_mgr->SetGait(gait);
    return animation;
}

float dynamic::fp_eye_height() const {
    if (!item_mgr) return 1.2f;
    const int gait = item_mgr->GetGait();
    // Tested before the posture, so a running person has the full height even when crouched.
    if (gait == kGaitRun || gait == kGaitRunBack) return 1.2f;
    switch (item_mgr->GetPosture()) {
        case kPostureCrouch: return 0.6f;
        case kPostureProne: case kPostureSwim: return 0.3f;
        case kPostureProneDive: {
            const kvModel* body = item_mgr->GetAnimController();
            const int frame = body ? body->GetAnimationFrame(true) : 0;
            // The eye sinks 0.036 per frame: 0.84 at frame 10 and 0.3, the prone height, at frame
            // 25.
            return 1.2f - 0.036f * static_cast<float>(frame);
        }
        default: return 1.2f;
    }
}

void dynamic::fp_footsteps(int32_t dt) {
    if (!is_player_on_foot() || !item_mgr) return;
    // Counts down and stops at 0; time beyond the interval is dropped, not credited to the next
    // step.
    footstep_ms = footstep_ms > dt ? footstep_ms - dt : 0;
    if (footstep_ms != 0) return;
    const int posture = item_mgr->GetPosture();
    const int gait = item_mgr->GetGait();
    const bool first = footstep_foot != 0;
    int32_t interval = 0;
    if (posture == kPostureStand || posture == kPostureCrouch) {
        switch (gait) {
            case kGaitWalk: case kGaitWalkBack: interval = 575; break;
            // Side steps alternate a long and a short pause, 750 ms for the pair, and the foot
            // that waits longer depends on the side.
            case kGaitStepLeft: interval = first ? 500 : 250; break;
            case kGaitStepRight: interval = first ? 250 : 500; break;
            case kGaitRun: interval = 250; break;
            case kGaitRunBack: interval = 400; break;
            default: break;
        }
    } else if (posture == kPostureProne) {
        if (gait == kGaitRun) interval = 250;
        else if (gait == kGaitRunBack) interval = 400;
    }
    // Without a stepping gait the countdown stays at 0, so the first step sounds in the very frame
    // the person starts to move.
    if (interval == 0) return;
    sound_play(first ? "player_step5.wav" : "player_step6.wav", nullptr, this, first ? 0.5f : -0.5f, 1.0f, 0.0f);
    footstep_ms = interval;
    footstep_foot = first ? 0 : 1;
}
