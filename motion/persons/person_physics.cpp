// One physics step of a person on foot: water first, then thrust along the
// body, decks in ship interiors and space, the planet surface, integration.
#include <cmath>

#include "motion/flight_math.h"
#include "motion/motion_state.h"
#include "motion/persons/person_steps.h"
#include "motion/persons/persons_seams.h"
#include "world/posture_codes.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

using namespace person_steps;

namespace {

// Holds only while the water states keep consecutive codes, from floating up to on seabed; a new
// state numbered between them counts as water too.
bool water_state(int s) { return s >= kMoveFloating && s <= kMoveOnSeabed; }

// Keeps a landed person on the deck of its carrier; lifting more than a
// radius above it lets go.
void ride_deck(dynamic& d, int32_t dt) {
    const vec3d up = vec3d_scale(d.placement.axes.column(2), d.radius);
    const float h =
        surface_height_at(d.region, vec3d_add(scratch_position, up), vec3d_sub(scratch_position, up), d.carrier);
    if (!mesh_hit) {
        d.detach_contact();
        d.landed = 0;
        return;
    }
    const float b = d.base_height();
    // With deck height 10, base height 1 and radius 1, the person stays on up to z 12 and lets go
    // beyond it.
    if (h + b + d.radius < scratch_position.z) {
        d.detach_contact();
        d.landed = 0;
        turn_up_toward(d, vec3d(0.0, 0.0, 1.0), static_cast<float>(dt) * 0.001f);
        return;
    }
    d.placement.origin.z = scratch_position.z = d.position.z = h + b;
    pull_up_toward(d, surface_normal, dt);
}

void off_surface(dynamic& d, int32_t dt) {
    // A jetpack or a transit frees the person from the deck; one who has a carrier but has not
    // landed is left as is.
    if (!d.carrier || d.jetpack_mode || transit_mode != 0) {
        if (d.carrier) d.detach_contact();
        d.landed = 0;
        const int gait = seam_person_gait(&d);
        if (gait != kGaitIdle && gait != kGaitNone) seam_person_set_gait(&d, kGaitIdle);
    } else if (d.landed) {
        ride_deck(d, dt);
    }
}

}  // namespace

void dynamic::person_physics(int32_t dt) {
    frame_flags &= static_cast<uint8_t>(~kSpeedSpent);
    // A jetpack that is not moving down takes the body out of the water rules; its water state is
    // then reset to standing below.
    const bool lifted = jetpack_mode != 0 && velocity.z >= 0.0;
    if (water_state(movement_state) && !lifted) {
        fp_water_physics(dt);
        return;
    }
    if (movement_state == kMoveFloating || movement_state == kMoveListing || movement_state == kMoveSinking ||
        movement_state == kMoveOnSeabed) {
        seam_set_posture(this, kPostureStand);
        movement_state = kMoveFollow;
    }
    if (status == kStatusActive) {
        vec3d thrust;
        vec3d_rotate(&thrust, vec3d(speed, 0.0, 0.0), placement.axes);
        // Speed goes in as thrust along the body's x axis and is then overwritten with the length
        // of the summed velocity, so this must come first.
        velocity.add(thrust);
    }
    speed = vec3d_length(velocity);
    if (region && region->surface) fp_surface_physics(static_cast<float>(dt) * 0.001f);
    else off_surface(*this, dt);
    // The push is spent in one step: velocity 2 and push 1 along the same axis over 500 ms move
    // the body 1.5.
    if (speed >= 0.0001f || push_velocity.x != 0.0 || push_velocity.y != 0.0 || push_velocity.z != 0.0) {
        scratch_position.add(vec3d_scale(vec3d_add(push_velocity, velocity), static_cast<float>(dt) * 0.001f));
        push_velocity = vec3d();
    }
    // Leaves no airborne person tied to a carrier after the step.
    if (!landed && carrier) detach_contact();
    frame_flags |= kSpeedSpent;
}
