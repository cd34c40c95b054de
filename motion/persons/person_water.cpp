// A person in water: wading and swimming at the surface, floating toward
// the waterline, sinking when dead, walking on the seabed, and the air it
// uses under water.
#include <cmath>
#include <cstdlib>

#include "audio/game_sound.h"
#include "motion/flight_math.h"
#include "motion/persons/person_steps.h"
#include "motion/persons/persons_seams.h"
#include "world/posture_codes.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "world/dynamic.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

using namespace person_steps;

namespace {

constexpr float kShallow = -1.2f;
constexpr float kSeabedDepth = -2.0f;
constexpr int32_t kLongStepMs = 250;
constexpr float kSinkRate = 97.536f;
constexpr float kRiseRate = 12.192f;

void leave_carrier(dynamic& d) {
    d.landed = 0;
    if (d.carrier) d.detach_contact();
}

void posture_in_water(dynamic& d, int posture) {
    // Afloat, a standing body is switched to wading, while a posture such as crouching or prone
    // sends it to the seabed with its hands empty. On the seabed, a jump is the way back to
    // floating.
    if (!d.is_on_seabed()) {
        if (posture == kPostureWade || posture == kPostureSwim || posture == kPostureJump) {
            leave_carrier(d);
            return;
        }
        seam_person_set_gait(&d, kGaitIdle);
        seam_set_posture(&d, kPostureWade);
        if (posture != kPostureStand) {
            holster(&d);
            seam_set_posture(&d, kPostureWade);
            d.movement_state = kMoveOnSeabed;
        }
        return;
    }
    if (posture == kPostureJump) {
        holster(&d);
        d.movement_state = kMoveFloating;
    } else {
        d.landed = 1;
    }
}

// False when the depth rule ends the step (shallow water counts as ground).
bool depth_rule(dynamic& d, int32_t dt, float h, float b, float z, bool jumping) {
    // Sets up the land rules for the next step; returning false also skips the movement of this
    // one.
    if (h > kShallow) {
        d.landed = 1;
        d.movement_state = kMoveFollow;
        seam_set_posture(&d, kPostureStand);
        return false;
    }
    // Between -2.0 and -1.2 the water is too shallow for walking on the seabed, so a person there
    // is set afloat. A jump does the same at greater depth.
    if (h >= kSeabedDepth || jumping) {
        if (d.is_on_seabed()) {
            leave_carrier(d);
            d.movement_state = kMoveFloating;
            seam_set_posture(&d, kPostureWade);
        }
        return true;
    }
    if (h + b <= z) {
        // Clear of the bottom, anyone but the player drifts up: a 100 ms step adds about 1.22 to
        // the vertical velocity.
        if (!d.is_player_on_foot()) d.velocity.z += static_cast<float>(dt) * kRiseRate * 0.001f;
    } else {
        d.landed = 1;
        d.movement_state = kMoveOnSeabed;
        const int p = seam_person_posture(&d);
        if (p != kPostureStand && p != kPostureCrouch && p != kPostureProne) seam_set_posture(&d, kPostureStand);
    }
    return true;
}

// Returns whether air was used.
bool at_the_waterline(dynamic& d, int32_t dt, float b, float r, bool swimming) {
    float z = static_cast<float>(scratch_position.z);
    // Signed offset from the floating height, zero when z is b - 0.6 r. With b and r both 1 that
    // is z 0.4; at or below -r the body is under water, above r it is out of it.
    float w = r * 0.6f + z - b;
    if (swimming) {
        const vec3d nose = d.placement.axes.column(0);
        if (nose.z > 0.0 && z > -10.0f) {
            float k = static_cast<float>(nose.z) * 1000000.0f;
            // The turn weakens with depth: at z -5 it is a fifth of what it is at -1.
            if (z < 0.0f) k /= -z;
            matrix3_rotate_y(&d.placement, static_cast<uint32_t>(static_cast<int32_t>(-static_cast<float>(dt) * k)));
        }
        w = r * 0.55f + z - b;
    }
    const bool alive = d.status == kStatusActive && !d.disabled;
    const float sink = static_cast<float>(dt) * -kSinkRate * 0.001f;
    // Under water, a living body that is not swimming loses half its velocity each step as drag,
    // while a dead or disabled one is pulled down.
    if (w <= -r) {
        if (alive && !swimming) d.velocity.scale(0.5f);
        if (!alive && !d.is_on_seabed()) d.velocity.z += sink;
        return true;
    }
    if (w > r) {
        if (!d.jetpack_mode) {
            scratch_position.z = 0.0;
            d.velocity.x *= 0.5;
            d.velocity.y *= 0.5;
        } else {
            // Leaves the water states, so the next step runs the land and air rules.
            d.movement_state = kMoveNone;
        }
        d.velocity.z += sink;
        return false;
    }
    // The head is at the surface here, so the air refills at once; the inhale sounds only if some
    // was missing.
    if (std::fabs(w) < r) {
        if (d.is_player_on_foot() && d.air_supply < dynamic_full_air_supply())
            sound_play("player_o2_inhale.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
        d.air_supply = dynamic_full_air_supply();
        if (!d.jetpack_mode) d.velocity.scale(0.5f);
        // Pulls the body toward the floating height: r 1, w 0.5 and 100 ms move it down 0.15. A
        // living body below that height and not rising is left alone, so it can dive.
        if (w > 0.0f || !alive || d.velocity.z > 0.0) scratch_position.z += -r * w * static_cast<float>(dt) * 0.003f;
    }
    return false;
}

}  // namespace

void dynamic::fp_water_physics(int32_t dt) {
    const float h = seam_terrain_height(region, scratch_position.x, scratch_position.y).height;
    const float b = base_height();
    const float r = radius;
    // Cleared first; o2_supply sets it again if this step uses suit air.
    set_breathing(this, false);
    posture_in_water(*this, seam_person_posture(this));
    // Read again because the call above may have changed the posture.
    const int posture = seam_person_posture(this);
    const bool swimming = posture == kPostureSwim;
    const bool jumping = posture == kPostureJump;
    if (swimming) level_wings(dt);
    vec3d thrust;
    vec3d_rotate(&thrust, vec3d(speed, 0.0, 0.0), placement.axes);
    velocity.add(thrust);
    if (!depth_rule(*this, dt, h, b, static_cast<float>(scratch_position.z), jumping)) return;
    // After a long step the thrust stays in the velocity but the body is not moved, which avoids
    // one large jump.
    if (dt > kLongStepMs) return;
    bool air_used = false;
    if (!is_on_seabed()) {
        air_used = at_the_waterline(*this, dt, b, r, swimming);
    } else {
        if (!jumping) placement.origin.z = scratch_position.z = position.z = h + b;
        pull_up_toward(*this, surface_normal, dt);
        air_used = true;
    }
    if (air_used) o2_supply(dt, 100);
    frame_flags &= static_cast<uint8_t>(~kSpeedSpent);
    scratch_position.add(vec3d_scale(vec3d_add(velocity, push_velocity), static_cast<float>(dt) * 0.001f));
    push_velocity = vec3d();
    // A swimmer keeps its own pitch; any other posture is turned back upright.
    if (!swimming) turn_up_toward(*this, vec3d(0.0, 0.0, 1.0), static_cast<float>(dt) * 20.0f);
}
