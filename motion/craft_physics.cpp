// One physics step of every object that is not a person: the regime (jump,
// water, immobile structure, orbit, ground or space), the velocity law, the
// integration into `scratch_position`, riding a deck and the drift bleed.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "motion/flight_math.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/hyperspace_node.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/turning.h"
#include "world/vec_math.h"

namespace {

constexpr uint32_t kClassFlies = 0x08;
constexpr uint32_t kClassSurvivesSeabed = 0x10;
constexpr uint32_t kClassMobile = 0x20;
constexpr uint32_t kClassNoDriftBleed = 0x8000;
constexpr uint32_t kClassFloats = 0x80000;
constexpr uint8_t kEntryAfterJump = 0x40;  // player ship status: atmospheric entry pending
constexpr int32_t kJumpFinished = 6;
constexpr float kStepSeconds = 0.001f;
constexpr float kRightAngle = 16384.0f;  // 16-bit angle units
// The drift bleed swings the velocity by 2000 units per unit of the sine of
// its angle off the nose in a step of 50 ms (20 frames a second): the frame
// length at which the craft's pursuits and landings were tuned and tried.
constexpr double kBleedRate = 2000.0;

bool finite(const mat3& m) {
    return std::all_of(std::begin(m.m), std::end(m.m), [](float f) { return std::isfinite(f); });
}
bool is_zero(const vec3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// Floating, listing, sinking or on the seabed.
bool in_water_state(int state) { return state >= kMoveFloating && state <= kMoveOnSeabed; }

// What the step starts from, to fall back on when bad input would spread.
struct entry_state {
    vec3d scratch, position, velocity;
    ::placement at;
};

}  // namespace

bool dynamic::is_player_on_foot() const { return craft_slot == kSlotOnFoot; }

bool dynamic::is_towed() const { return held_by && held_by->tow_partner == this; }

namespace {

void finish_jump(dynamic& d) {
    if (!d.hyperspace || d.hyperspace->state != kJumpFinished) return;
    if (d.craft_slot < 0 || d.craft_slot >= kPlayerShipCount) return;
    uint8_t& status = player_ships[d.craft_slot].status_flags;
    if ((status & kEntryAfterJump) && !d.is_towed()) {
        if (region_entry* planet = seam_planet_record(&d); planet && planet->static_object)
            seam_start_atmosphere_entry(planet->static_object->position);
    }
    status &= static_cast<uint8_t>(~kEntryAfterJump);
}

// Keeps a landed object on the deck of its carrier while the carrier moves.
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
    if (h + b + d.radius < scratch_position.z) {
        d.landed = 0;
        turn_up_toward(d, world_up, static_cast<float>(dt) * kStepSeconds);
        return;
    }
    d.placement.origin.z = scratch_position.z = d.position.z = h + b;
    pull_up_toward(d, surface_normal, dt);
}

// Immobile structures settle on the terrain once the fine grid answers.
void place_structure(dynamic& d) {
    const bool settle = (d.landed && !(d.ground_flags & kOnTerrain)) || !(d.ground_flags & kFineGrid);
    if (!settle || !seam_terrain_in_loaded_area(d.region, scratch_position)) return;
    const terrain_height_result t = seam_terrain_height(d.region, scratch_position.x, scratch_position.y);
    scratch_position.z = t.height + d.base_height();
    d.position = scratch_position;
    d.placement.origin = scratch_position;
    d.ground_flags |= kOnTerrain;
    if (t.fine) d.ground_flags |= kFineGrid;
}

void apply_velocity_law(dynamic& d, const vec3d& nose, const vec3d& thrust) {
    if (d.movement_state == kMoveFixedOrbit) {
        d.velocity = thrust;
        return;
    }
    // A dedicated server moves the craft it runs by the same law: its craft are
    // the ones it reports to the clients, and remote craft never come here.
    const bool ground = (d.region && d.region->surface && !(d.class_record->flags & kClassFlies)) || d.landed;
    if (!ground) {
        d.velocity.add(thrust);
        return;
    }
    // Ground vehicles move along their nose, forward or backward as they went.
    const float s0 = vec3d_length(d.velocity);
    const bool backward = vec3d_dot(d.velocity, nose) < 0.0f;
    d.velocity = vec3d_scale(nose, backward ? d.speed - s0 : d.speed + s0);
}

// The swing's rate for a step of `dt` ms. A small angle off the nose shrinks
// by the same share each second whatever the steps (a fixed rate per step
// swung the velocity ten times as fast at 50 ms frames as at 500 ms ones);
// the rate stays below the one that would swing a velocity past the nose.
float bleed_rate(int32_t dt) {
    const double per_unit = 1.5707963267948966 / kRightAngle;  // radians per angle unit
    const double share = kBleedRate * per_unit;  // of a small angle, in a 50 ms step
    return static_cast<float>(kBleedRate * (1.0 - share_after(1.0 - share, dt)) / share);
}

// Above cruise speed the velocity swings toward the nose (or tail) and loses
// the share of itself that the swing and the excess speed call for.
void bleed_drift(dynamic& d, const vec3d& nose, int32_t dt) {
    const dynamic_class& c = *d.class_record;
    float turned = 0.0f;
    if (d.liftoff_timer == 0) {
        turn_request r;
        r.mode = 1;
        vec3d_normalize(&r.a, d.velocity);
        r.b = nose;
        r.rate = bleed_rate(dt);
        r.max_step = 0x4000;
        r.force = 1;
        r.vector = &d.velocity;
        turned = static_cast<float>(d.turn_toward(r)) / kRightAngle;
    }
    const float cruise = static_cast<float>(c.cruise_speed);
    if (d.speed <= cruise) return;
    float g = turned * 0.5f;
    if (c.top_speed != c.cruise_speed) g = (d.speed - cruise) / (static_cast<float>(c.top_speed) - cruise) * g;
    g = std::clamp(g, 0.0f, 1.0f);
    d.velocity.scale(1.0f - g);
}

void physics_step(dynamic& d, int32_t dt) {
    const dynamic_class& c = *d.class_record;
    if (d.hyperspace) {
        seam_hyperspace_motion(&d, dt);
        finish_jump(d);
        return;
    }
    d.frame_flags &= static_cast<uint8_t>(~kSpeedSpent);

    const bool water_class = !(c.flags & kClassSurvivesSeabed) || (c.flags & kClassFloats);
    if (water_class && (d.is_naval() || in_water_state(d.movement_state))) {
        const bool over_land = c.category == 33 && seam_terrain_height(d.region, scratch_position.x, scratch_position.y).height > 0.0f;
        if (!over_land) {
            seam_sink(&d, dt);
            return;
        }
    }
    if (!(c.flags & kClassMobile)) {
        place_structure(d);
        return;
    }

    const vec3d nose = d.placement.axes.column(0);
    vec3d thrust;
    if (d.status == kStatusActive) vec3d_rotate(&thrust, vec3d(d.speed, 0.0, 0.0), d.placement.axes);
    apply_velocity_law(d, nose, thrust);
    d.speed = vec3d_length(d.velocity);

    if (d.speed >= 0.0001f || !is_zero(d.push_velocity)) {
        scratch_position.add(vec3d_scale(vec3d_add(d.push_velocity, d.velocity), static_cast<float>(dt) * kStepSeconds));
        d.push_velocity = vec3d();
        if (vec3d_dot(d.velocity, nose) > static_cast<float>(c.cruise_speed) * 0.05f)
            seam_contrails_on(&d);
        else
            seam_contrails_off(&d);
    } else {
        seam_contrails_off(&d);
    }

    if (d.region && d.region->surface)
        seam_surface_physics(&d, dt);
    else if (d.carrier && transit_mode == 0 && d.landed)
        ride_deck(d, dt);
    else
        d.landed = 0;

    if (d.movement_state == kMoveFixedOrbit) return;
    if (!d.landed) {
        if (d.carrier) d.detach_contact();
        const bool lifting = &d == player_craft && player_craft->lift_mode != 0;
        if (!lifting && d.speed > 0.5f && !(c.flags & kClassNoDriftBleed)) bleed_drift(d, nose, dt);
    }
    d.frame_flags |= kSpeedSpent;
}

}  // namespace

void dynamic::craft_physics(int32_t dt) {
    // Bad numbers from elsewhere must not spread: what is not finite is
    // dropped on entry, and a step that still ends non-finite is undone.
    if (!std::isfinite(speed)) speed = 0.0f;
    if (!vec3d_finite(push_velocity)) push_velocity = vec3d();
    if (!vec3d_finite(velocity)) velocity = vec3d();
    if (!vec3d_finite(scratch_position)) scratch_position = position;
    if (!finite(placement.axes)) placement.axes = mat3{};
    if (!vec3d_finite(placement.origin)) placement.origin = position;
    const entry_state before{scratch_position, position, velocity, placement};
    physics_step(*this, dt);
    if (vec3d_finite(scratch_position) && vec3d_finite(position) && vec3d_finite(velocity) && finite(placement.axes) &&
        vec3d_finite(placement.origin) && std::isfinite(speed))
        return;
    scratch_position = before.scratch;
    position = before.position;
    velocity = before.velocity;
    placement = before.at;
    speed = vec3d_length(velocity);
    if (!std::isfinite(speed)) speed = 0.0f;
}
