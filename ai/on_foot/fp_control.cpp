// `dynamic::fp_control`: the player's person, once a frame. The keys become
// posture, gait, velocity changes and jetpack thrust; the mouse turns the
// body or the head; the grenade fuse, the jetpack flame and the footsteps
// run; the HUD's caption ("STAND", "WADE AHEAD", "FLY HOVER" ...) is built.
#include "ai/on_foot/fp_control.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "ai/on_foot/fp_keys.h"
#include "ai/on_foot/item_mgr.h"
#include "ai/on_foot/on_foot_seams.h"
#include "audio/game_sound.h"
#include "engine/model/model.h"
#include "motion/controls/flight_keys.h"
#include "motion/persons/persons_seams.h"
#include "motion/seams.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/input/key_queue.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

constexpr int kStatusTextBytes = 40;
constexpr int kJetpackItem = 296;
// The fuel needed to start the jetpack is a percentage of this.
constexpr int32_t kFullTank = 60000;
constexpr int kTabKey = 15;
constexpr int16_t kSteer = 250;
constexpr double kYawScale = 0x80000, kPitchScale = 0x100000, kRollScale = 0x100000;
const char* const kGrenadeModels[4] = {"GRENADE_FRAG.3D", "GRENADE_SMOKE.3D", "GRENADE_PROX.3D", "GRENADE_FLASH.3D"};

// The order of the members matters: `read_keys` fills them by position, so a new member needs its
// key at the same place there.
struct held {
    bool forward, back, turn_left, turn_right, strafe_left, strafe_right, up, down, run;
    bool pitch_down, pitch_up, roll_left, roll_right;
    // Up, down and run are left out on purpose of the test in `jetpack_thrust`: with only those
    // held, the thrust is vertical.
    bool any_jet_key() const {
        return forward || turn_left || turn_right || back || strafe_left || roll_left || roll_right || pitch_up ||
               pitch_down || strafe_right;
    }
};

held read_keys() {
    // The last four entries reuse other keys: run forward and run back serve as pitch down and up,
    // and the two jet keys as roll left and right.
    return {fp_key_forward(),     fp_key_back(),         fp_key_turn_left(),  fp_key_turn_right(),
            fp_key_strafe_left(), fp_key_strafe_right(), fp_key_up(),         fp_key_down(),
            fp_key_run(),         fp_key_run_forward(),  fp_key_run_back(),   fp_key_jet_left(),
            fp_key_jet_right()};
}

// The per-frame state of one control step.
struct step {
    dynamic& d;
    player_ship& p;
    int32_t dt;
    held k;
    // A copy taken at the start of the frame. A change of posture shows here only where the code
    // reads it back, so after `deep_water` the later steps still see the earlier posture.
    int posture;
    bool surface;
    // 0 stands, 1 walks, 2 runs; set by `wade_and_walk` and used by `ground_steps`.
    int gait_request = 0;
    bool turned = false;
    // -2 means no step chose an animation. It must differ from -1, which `idle_fallback` takes as
    // an animation that was not found.
    int32_t anim = -2;
    char* caption() { return d.fp_status_text; }
    // Replaces the whole caption, so of several calls in one frame the last one shows. Text beyond
    // 39 characters is cut.
    void say(const char* text) { std::snprintf(d.fp_status_text, kStatusTextBytes, "%s", text); }
    float ms() const { return static_cast<float>(dt); }
    vec3d forward() const { return d.placement.axes.column(0); }
    // The body's second axis points left.
    vec3d right() const { return vec3d_scale(d.placement.axes.column(1), -1.0f); }
    vec3d up() const { return d.placement.axes.column(2); }
    bool deep() const { return d.is_floating_or_sinking11(); }
    bool shallow() const { return d.is_in_water(); }
};

void push(vec3d& v, const vec3d& axis, float k) { v.add(vec3d_scale(axis, k)); }
// Takes the fraction f off the velocity: with f = 0.02 a speed of 10 drops to 9.8.
void brake(vec3d& v, float f) { v.add(vec3d_scale(v, -f)); }

bool debug_on() { return debug_log || debug_keys; }

// Step 2: the end of a beam-down, when the dissolve has run its course.
bool beam_down_ends(dynamic& d) {
    if (d.ai_tactic != kTacticBeamDown) return false;
    // Without a model there is no dissolve to wait for, and the beam-down ends at once.
    const float progress = d.model ? d.model->GetEntropyProgress() : 1.0f;
    if (progress >= 1.0f || progress <= 0.0f) {
        d.effect_timer = 5000;
        d.frame_flags &= static_cast<uint8_t>(~0x20);
        d.ai_tactic = d.ai_order == kOrderHold || d.ai_order == kOrderBailOut ? kTacticHalt : kTacticWayfollow;
    }
    return true;
}

void ensure_status_text(dynamic& d) {
    // The buffer is allocated on first use and then kept, so later frames write into the same one.
    if (d.fp_status_text) return;
    d.fp_status_text = new (std::nothrow) char[kStatusTextBytes];
    if (!d.fp_status_text) fatal_out_of_memory("Dyn_fp", 2269);
}

// Step 8a: deep water turns the body to swimming or treading water.
void deep_water(step& s) {
    if (!s.deep() || s.d.landed) return;
    const kvModel* body = s.d.item_mgr->GetAnimController();
    const bool airborne = s.posture == kPostureJump || s.posture == kPostureProneDive;
    // A jump or dive must be past half of its animation before the water may take the body over.
    const bool allowed = !(airborne && body && body->GetAnimationPhase() <= 0.5f);
    if (s.k.run) {
        // With the run key held this happens even on frames where the posture still has to wait.
        seam_equip_item(&s.d, -1, -1);
        if (!allowed) return;
        s.d.set_posture(kPostureSwim);
        // Passing the animation on lets `idle_fallback` step in if the new posture left it at -1.
        s.anim = s.d.animation;
        s.d.speed = debug_on() && key_down(flight_keys::kLeftShift) ? 50.0f : 5.0f;
    } else if (allowed) {
        seam_equip_item(&s.d, -1, -1);
        s.d.set_posture(kPostureWade);
        s.anim = s.d.animation;
    }
}

// Step 8b: wading and walking.
void wade_and_walk(step& s) {
    dynamic& d = s.d;
    if (!s.k.forward) {
        if (s.shallow()) {
            s.say("TREAD WATER");
            // Each key held adds its own push, but the caption names the last: back with right
            // moves diagonally and reads "WADE RIGHT". At 20 ms one push changes the velocity by
            // 0.05 * 20 = 1.0.
            if (s.k.back) push(d.velocity, s.forward(), -0.05f * s.ms()), s.say("WADE BACK");
            if (s.k.strafe_left) push(d.velocity, s.right(), -0.05f * s.ms()), s.say("WADE LEFT");
            if (s.k.strafe_right) push(d.velocity, s.right(), 0.05f * s.ms()), s.say("WADE RIGHT");
        }
        if (!s.k.up) {
            if (s.k.down && s.shallow()) {
                s.say("WADE DESCEND");
                d.velocity.z -= 0.05 * s.ms();
            }
        } else if (d.is_on_seabed()) {
            d.set_posture(kPostureJump);
        } else if (s.shallow() && d.position.z < -1.35) {
            s.say("WADE ASCEND");
            d.velocity.z += 0.05 * s.ms();
        }
        return;
    }
    // In a jump or in flight the forward key does not set a gait or a walking speed.
    if (s.posture == kPostureJump || s.posture == kPostureFly) return;
    if (s.shallow()) {
        push(d.velocity, s.forward(), 0.05f * s.ms());
        s.say("WADE AHEAD");
    }
    if (s.k.run) {
        // In deep water only the speed is set and no gait is requested, because `ground_steps`
        // does not choose a gait there.
        if (s.deep()) {
            d.speed = 5.0f;
        } else if (d.landed) {
            s.gait_request = 2;
            d.speed = 9.0f;
        } else {
            s.gait_request = 1;
            d.speed = 0.25f;
        }
    } else {
        s.gait_request = 1;
        d.speed = d.landed ? 2.5f : 0.2f;
    }
}

// Step 8c: the jetpack starts on a request with enough fuel, and stops
// without one, without the jetpack, deep under water or on the seabed.
void jetpack_state(step& s) {
    dynamic& d = s.d;
    const bool stop = !fp_any_move_key(&d) || !seam_commander_has_item(kJetpackItem) ||
                      (s.shallow() && d.position.z <= -5.0) || d.is_on_seabed();
    if (stop) {
        d.jetpack_mode = 0;
        return;
    }
    // Bit 2 of the mode marks double thrust, so toggling run switches between 1 and 3, also in
    // flight.
    const int32_t mode = d.run_toggle ? 3 : 1;
    if (d.jetpack_mode == 0) {
        // Starting takes 2 percent of a tank on a surface and 15 percent in space: 1200 or 9000 of
        // 60000. Once running, the jetpack may burn down to the last unit.
        const int32_t needed = mul_div(s.surface ? 2 : 15, kFullTank, 100);
        if (d.jetpack_fuel < needed) return;
        d.jetpack_mode = mode;
        // Cleared at once so that `free_rotation` and `ground_steps` treat the body as airborne in
        // this same frame.
        d.landed = 0;
        d.set_posture(kPostureFly);
        s.posture = d.item_mgr->GetPosture();
        return;
    }
    d.jetpack_mode = mode;
    if (d.jetpack_fuel < 1) {
        // Running dry also cancels vertical speed, so the fall or drift starts from zero.
        d.velocity.z = 0.0;
        d.jetpack_mode = 0;
    }
}

void jetpack_thrust(step& s) {
    dynamic& d = s.d;
    player_ship& p = s.p;
    if (s.surface) d.level_wings(s.dt);
    const float v = vec3d_length(d.velocity);
    float thrust = s.surface ? 15.0f : 100.0f;
    if (d.jetpack_mode & 2) thrust *= 2.0f;
    // Velocity change for this frame. At 20 ms that is 15 * 0.001 * 20 = 0.3 on a surface and 2.0
    // in space, and twice as much with run toggled.
    const float k = thrust * 0.001f * s.ms();
    const float bleed = 0.001f * s.ms();
    if (!s.k.any_jet_key()) {
        // Drag against the motion. The length cancels out, which leaves a fraction of 0.005 * ms /
        // thrust: at 20 ms and thrust 15 about 0.7 percent of the velocity. The test for zero
        // guards the division.
        if (s.surface && v != 0.0f) push(d.velocity, vec3d_scale(d.velocity, -1.0f / v), 0.005f * s.ms() * v / thrust);
        // No direction key is held here. Down alone descends, up and down together hover, and
        // anything else climbs.
        if (!s.k.down) {
            if (!s.surface) {
                brake(d.velocity, bleed);
                push(d.velocity, s.up(), k);
            } else {
                // On a surface the climb follows the world's vertical; in space it follows the
                // body's own up axis, whichever way that points.
                d.velocity.z += k;
            }
            s.say("FLY ASCEND");
        } else if (s.k.up) {
            s.say("FLY HOVER");
            brake(d.velocity, bleed);
        } else {
            if (!s.surface) brake(d.velocity, bleed);
            // A body on the ground is not pushed further down.
            if (!d.landed) {
                s.say("FLY DESCEND");
                if (s.surface) d.velocity.z -= k;
                else push(d.velocity, s.up(), -k);
            }
        }
        return;
    }
    brake(d.velocity, bleed);
    const bool shift = key_down(flight_keys::kLeftShift);
    // On a surface, left shift withholds forward and back thrust; in space it has no effect here.
    // Opposite keys cancel each other, since both pushes are added.
    if (s.k.forward && !(s.surface && shift)) s.say("FLY AHEAD"), push(d.velocity, s.forward(), k);
    if (s.k.back && !(s.surface && shift)) s.say("FLY BACK"), push(d.velocity, s.forward(), -k);
    if (s.k.strafe_left) s.say("FLY LEFT"), push(d.velocity, s.right(), -k);
    if (s.k.strafe_right) s.say("FLY RIGHT"), push(d.velocity, s.right(), k);
    // Roll and pitch only leave their input in the player's record; `free_rotation` turns it into
    // motion later in the frame. Yaw is zeroed so that the body does not turn sideways at the same
    // time.
    if (s.k.roll_left) s.say("FLY ROLL LEFT"), p.yaw_input = 0, p.roll_input = -kSteer;
    if (s.k.roll_right) s.say("FLY ROLL RIGHT"), p.yaw_input = 0, p.roll_input = kSteer;
    if (s.k.pitch_down) s.say("FLY PITCH DOWN"), p.yaw_input = 0, p.pitch_input = -kSteer;
    if (s.k.pitch_up) s.say("FLY PITCH UP"), p.yaw_input = 0, p.pitch_input = kSteer;
}

// Step 8d: swimming, falling and drifting without the jetpack, thrust with it.
void thrust_or_drift(step& s) {
    dynamic& d = s.d;
    if (d.jetpack_mode) {
        jetpack_thrust(s);
        return;
    }
    if (s.posture == kPostureSwim) {
        s.say("SWIM AHEAD");
        // Swimming has no sideways thrust: forward and back tilt the body down and up, through the
        // same inputs that the jetpack uses.
        if (s.k.forward) s.p.yaw_input = 0, s.p.pitch_input = -kSteer, s.say("SWIM DOWN");
        if (s.k.back) s.p.yaw_input = 0, s.p.pitch_input = kSteer, s.say("SWIM UP");
    } else if (!d.landed && !s.deep()) {
        if (s.surface) {
            s.say("FALL");
            d.level_wings(s.dt);
        } else {
            s.say("DRIFT");
        }
    }
}

// The detour through a signed integer matters: converting a negative double straight to unsigned
// is undefined, while this wraps round as an angle should. The value must fit 32 signed bits.
uint32_t angle_of(double units) { return static_cast<uint32_t>(static_cast<int32_t>(units)); }

// The smoothed rate settles at twice its target.
double smooth(player_ship::turn_axis& axis, double target) {
    axis.rate = static_cast<float>(target);
    // With a steady target of 100 the result runs 100, 150, 175 and on towards 200. After release
    // it halves with each call, so a turn fades out instead of stopping dead.
    axis.accumulator = axis.accumulator * 0.5 + target;
    axis.applied = axis.accumulator;
    return axis.accumulator;
}

void yaw_body(dynamic& d, int32_t dt, double rate) {
    // The rate is per second and dt in milliseconds, hence 0.001. Subtracting from 0u reverses the
    // direction of the turn without leaving unsigned arithmetic.
    matrix3_rotate_z(&d.placement, 0u - angle_of(dt * rate * 0.001));
}

// Step 9: a body off the ground turns freely about all three axes.
void free_rotation(step& s) {
    dynamic& d = s.d;
    player_ship& p = s.p;
    if (d.landed) return;
    if (debug_log && key_down(kTabKey)) d.velocity.z = 0.0;
    double yaw = 0.0, pitch = 0.0, roll = 0.0;
    // Neither flying nor swimming, the targets stay 0, but the smoothing below still runs so that
    // an earlier turn dies away.
    if (!d.jetpack_mode && s.posture != kPostureSwim) {
        if (!s.surface) brake(d.velocity, 0.001f * s.ms());
    } else {
        yaw = p.yaw_input * kYawScale;
        roll = p.roll_input * kRollScale;
        // Full input gives 250 * 0x100000 = 262144000 units per second, and twice that once
        // smoothed. For a frame of 16 ms this is 8388608 units, well inside the range of
        // `angle_of`.
        pitch = p.pitch_input * kPitchScale;
    }
    yaw = smooth(p.yaw_turn, yaw);
    pitch = smooth(p.pitch_turn, pitch);
    roll = smooth(p.roll_turn, roll);
    d.placement.origin.z += d.radius;
    yaw_body(d, s.dt, yaw);
    matrix3_rotate_y(&d.placement, angle_of(s.dt * pitch * 0.001));
    matrix3_rotate_x(&d.placement, 0u - angle_of(s.dt * roll * 0.001));
    d.placement.origin.z -= d.radius;
}

// Step 10: walking, side steps and back steps on the ground and in water.
void ground_steps(step& s) {
    dynamic& d = s.d;
    if (!d.landed && !s.deep()) {
        // Passing null keeps the caption from `thrust_or_drift`, such as "FALL" or "FLY AHEAD".
        // Returning here also leaves `turned` false, so no turn text is appended.
        s.anim = d.fp_stop(nullptr);
        return;
    }
    yaw_body(d, s.dt, smooth(s.p.yaw_turn, s.p.yaw_input * kYawScale));
    s.turned = true;
    // False while wading or jumping in deep water, where `wade_and_walk` builds up velocity by
    // pushes that must survive this step.
    const bool clearing = !(s.deep() && (s.posture == kPostureWade || s.posture == kPostureJump));
    bool stepped = false;
    if (!s.deep() && !s.k.forward) {
        // On foot a step does not build on old velocity. Side and back steps go through
        // `push_velocity`, which `fp_control` adds at the end of the frame.
        d.velocity = vec3d();
        char word[kStatusTextBytes] = {};
        // The gait function writes its word first and the side follows: if it wrote "WALK", the
        // caption would read "WALK LEFT".
        auto caption = [&](const char* side) { std::snprintf(d.fp_status_text, kStatusTextBytes, "%s %s", word, side); };
        const float side = s.k.run ? 3.0f : 1.5f;
        // Exactly one of left, right and back may be held. Two together match no branch, and the
        // body stands still through the gait code below.
        if (s.k.strafe_left && !s.k.strafe_right && !s.k.back) {
            d.push_velocity = vec3d_scale(s.right(), -side);
            // Codes used here: 0 ahead, 1 left, 2 back, 3 right, 4 running ahead, 6 running back
            // and 255 for no step.
            d.step_direction = 1;
            s.anim = d.fp_walk(word);
            caption("LEFT");
            stepped = true;
        } else if (s.k.strafe_right && !s.k.strafe_left && !s.k.back) {
            d.push_velocity = vec3d_scale(s.right(), side);
            d.step_direction = 3;
            s.anim = d.fp_walk(word);
            caption("RIGHT");
            stepped = true;
        } else if (s.k.back && !s.k.strafe_left && !s.k.strafe_right) {
            // A jump posture takes the slower back step even with run held.
            if (s.k.run && s.posture != kPostureJump) {
                d.push_velocity = vec3d_scale(s.forward(), -2.25f);
                d.step_direction = 6;
                s.anim = d.fp_run(word);
            } else {
                d.push_velocity = vec3d_scale(s.forward(), -1.2f);
                d.step_direction = 2;
                s.anim = d.fp_walk(word);
            }
            caption("BACKWARDS");
            stepped = true;
        }
    }
    if (!stepped && !s.deep()) {
        if (s.gait_request == 0) {
            d.step_direction = 255;
            s.anim = d.fp_stop(s.caption());
        } else if (s.gait_request == 1) {
            d.step_direction = 0;
            s.anim = d.fp_walk(s.caption());
        } else {
            d.step_direction = 4;
            s.anim = d.fp_run(s.caption());
        }
    }
    // Velocity left from earlier frames is dropped, so without a step the body does not slide on.
    if (!stepped && clearing) d.velocity = vec3d();
}

// Step 12: a wanted animation the model lacks falls back to standing or
// floating idle.
void idle_fallback(step& s) {
    if (s.anim != -1) return;
    kvModel* body = s.d.item_mgr->GetAnimController();
    if (!body) return;
    const int id = body->FindAnimation(s.d.in_space && !s.d.landed ? "FlyIdle" : "StandIdle");
    s.d.animation = id;
    // When the model lacks the idle as well, the negative id stays stored and the model keeps what
    // it is playing.
    if (id < 0) return;
    body->SetAnimation(id, 1);
    body->SetAnimationFrame(0);
}

// Step 16: a grenade held too long goes off in the hand.
void grenade_fuse(dynamic& d, int32_t dt) {
    if (d.fuse_ms == 0 || d.armed_throwable == kSlotMine) return;
    // Ticks when this frame crosses a full second: at 2010 ms left and a frame of 16 ms, 10 - 16
    // is negative. At exactly 3000 the remainder is 0, so it ticks there too.
    if (d.fuse_ms % 1000 - dt < 0) sound_play("grenade_tick.wav", nullptr, &d, 0.0f, 1.0f, 0.0f);
    d.fuse_ms -= dt;
    if (d.fuse_ms >= 0) return;
    const int slot = d.armed_throwable;
    // Slots 24 to 27 map to the four model names in order, so slot 26 gives "GRENADE_PROX.3D". The
    // range test keeps other slots from indexing past the table.
    if (slot >= 24 && slot <= 27) {
        if (dynamic* g = seam_fp_fire_mount(&d, 9, kGrenadeModels[slot - 24])) {
            g->lifetime = 500;
            // Raised by eye height above the position the new object was given.
            g->position.z += d.fp_eye_height();
        }
    }
    d.fuse_ms = 0;
    d.armed_throwable = -1;
    d.item_mgr->Trigger(false);
}

// Step 17: the jetpack's flame follows the jetpack.
void jetpack_flame(dynamic& d) {
    // Acts on changes only: `jet_effect_on` remembers the last state, so start and stop are each
    // called once per flight.
    if (!d.jet_effect_on && d.jetpack_mode) {
        if (!seam_jetpack_flame_start(&d)) d.state_bits |= 0x02;
        d.state_bits |= 0x01;
        d.jet_effect_on = 1;
    } else if (d.jet_effect_on && !d.jetpack_mode) {
        seam_jetpack_flame_stop(&d);
        d.jet_effect_on = 0;
    }
}

// Step 15: a weapon seated in the hand sits at the hand node's origin.
void seat_hand_weapon(dynamic& d) {
    if (d.item_mgr->GetItemInHand() == kSlotWrist) return;
    kvModel* body = d.item_mgr->GetAnimController();
    kvModel* node = body ? body->FindNodeByMeshName("~rweapon") : nullptr;
    // Each link may be missing: no body, no hand node or an empty hand simply leaves things as
    // they are.
    if (kvModel* weapon = node ? node->GetChild(0) : nullptr) {
        weapon->SetRotation(kvVector());
        weapon->SetPosition(kvVector());
    }
}

}  // namespace

// Runs one frame in a fixed order. Early exits come first, then the keys set posture, velocity and
// thrust, then the body is turned, then ground steps pick the animation, and at the end the view,
// hand, grenade, flame and footsteps follow. Later steps read what earlier ones left in `step`, so
// they cannot be reordered freely. Speed is cleared before the first exit, so a frame that returns
// early does not keep the old one.
void dynamic::fp_control(int32_t dt) {
    speed = 0.0f;
    if (beam_down_ends(*this)) return;
    // The address is compared as well as the slot, so only an object that really lies in
    // `player_ships` gets the player's inputs.
    player_ship* own = craft_slot >= 0 && craft_slot < kPlayerShipCount && &player_ships[craft_slot] == this
                           ? &player_ships[craft_slot]
                           : nullptr;
    if (!item_mgr || !own) return;
    step s{*this, *own, dt, {}, item_mgr->GetPosture(), region && region->surface};
    // Returns before the caption is cleared, so the text of the last frame stays up meanwhile.
    if (item_sequence != 0 || (shell_seams.menu_open && shell_seams.menu_open())) return;
    if (s.surface && seam_gas_giant(this)) seam_destroy(this, nullptr, 0, "Atmosphere");
    ensure_status_text(*this);
    fp_status_text[0] = '\0';
    // Landing ends wading and flying. The posture is read back because the steps below go by the
    // copy in `step`.
    if (landed && !in_space && (s.posture == kPostureWade || s.posture == kPostureFly)) {
        set_posture(kPostureStand);
        s.posture = item_mgr->GetPosture();
        s.say("STAND");
    }
    step_direction = 255;
    // A frame without time ends after the caption and landing are settled; nothing moves.
    if (dt == 0) return;
    // The steps set pitch and roll only while a key is held, so both must start from zero or the
    // last turn would go on. The yaw input is not cleared here.
    own->pitch_input = own->roll_input = 0;
    s.k = read_keys();
    // With left control or alt held, the keys do not change swimming, wading or the jetpack.
    // Turning and the steps in `ground_steps` still work.
    if (!key_down(flight_keys::kLeftCtrl) && !key_down(flight_keys::kLeftAlt)) {
        deep_water(s);
        wade_and_walk(s);
        jetpack_state(s);
        thrust_or_drift(s);
    }
    free_rotation(s);
    ground_steps(s);
    if (s.turned) {
        // `strncat` adds its terminator on top of the count, hence the -1. A caption of 30
        // characters leaves room for 9, so " TURN LEFT" would lose its last letter.
        if (s.k.turn_left) std::strncat(fp_status_text, " TURN LEFT", kStatusTextBytes - 1 - std::strlen(fp_status_text));
        else if (s.k.turn_right)
            std::strncat(fp_status_text, " TURN RIGHT", kStatusTextBytes - 1 - std::strlen(fp_status_text));
    }
    idle_fallback(s);
    // Reset before the mouse look, so in deep water, where that call is skipped, the view is left
    // in its reset state.
    own->view_placement.reset();
    if (!s.deep()) fp_mouse_look(this, *own);
    seat_hand_weapon(*this);
    grenade_fuse(*this, dt);
    jetpack_flame(*this);
    fp_footsteps(dt);
    // Repeated small rotations let rounding errors build up in the axes, so they are made
    // perpendicular and of unit length again after a change.
    if (placement.changed) mat3_orthonormalize(&placement);
    seam_fp_exertion(this, dt);
    // The push of a side or back step is added once and then cleared; otherwise it would be added
    // again in the next frame.
    velocity.add(push_velocity);
    push_velocity = vec3d();
}
