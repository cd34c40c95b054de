// Flight steps of weapons that are full objects: unguided weapons fly along
// their nose and accelerate toward their top speed; grenades fall, bounce
// and come to rest.
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr uint8_t kAtRest = 3;
constexpr float kGravity = 9.8f;
constexpr float kRestSpeed = 9.0f;        // a grenade slower than this stops at the first contact
constexpr float kBounceKeeps = -0.3f;     // of the vertical speed, reversed
constexpr float kAirDrag = 0.002f;        // quadratic
constexpr int16_t kCategoryMine = 40;     // never bounces

void mark_weapon_moved(const dynamic& d) {
    if (d.region) d.region->flags |= kRegionWeaponMoved;
}

// Also false without a region, so the height lookups behind this test have a region to work with.
bool on_surface(const dynamic& d) { return d.region && d.region->surface; }

// Ground below zero counts as height 0, so a missile over a deep basin stops at that level.
float terrain_below(const region* r, const vec3d& p) {
    const float h = seam_terrain_height(r, p.x, p.y).height;
    return h < 0.0f ? 0.0f : h;
}

// Drops the tumble built up in flight, then tips the object a quarter turn about y.
void lay_flat(dynamic& d) {
    d.placement.reset();
    matrix3_rotate_y(&d.placement, 0x40000000u);
}

}  // namespace

// Works on scratch_position, which must hold the weapon's position on entry. The step is flown
// with the velocity it began with; the thrust added afterwards counts from the next step.
void dynamic::missile_flight(float dt_s) {
    mark_weapon_moved(*this);
    scratch_position = vec3d_add(scratch_position, vec3d_scale(velocity, dt_s));
    // The radius makes the hull, not the centre, touch the ground. On contact the new position is
    // not committed.
    if (on_surface(*this) && terrain_below(region, scratch_position) + radius > scratch_position.z) {
        if (status == kStatusActive) seam_destroy(this, nullptr, 0, "Ground Impact");
        return;
    }
    const dynamic_class& c = *class_record;
    // The speed field keeps the gain of this step only.
    speed = (static_cast<float>(c.top_speed) - speed) * dt_s * c.acceleration / 100.0f;
    velocity = vec3d_add(velocity, vec3d_scale(placement.axes.column(0), speed));
    move_to(scratch_position);
}

// States 0 and 1 only swap with each other, so ordinary bounces never end the flight here; the
// speed test in grenade_flight does. State 2 comes to rest at this contact.
void dynamic::grenade_bounce() {
    if (bounce_state == 2) {
        bounce_state = kAtRest;
        velocity = vec3d();
    } else if (bounce_state == 0 || bounce_state == 1) {
        bounce_state ^= 1;
    }
}

void dynamic::grenade_flight(float dt_s) {
    if (status != kStatusActive || bounce_state == kAtRest) return;
    mark_weapon_moved(*this);
    const dynamic_class& c = *class_record;
    for (int axis = 0; axis < 3; ++axis) {
        if (!c.spin_rate[axis]) continue;
        spin_angles[axis] += static_cast<int32_t>(c.spin_rate[axis] * dt_s * 10.0f);
        const uint32_t turn = static_cast<uint32_t>(spin_angles[axis]) << 16;
        if (axis == 0) matrix3_rotate_x(&placement, turn);
        else if (axis == 1) matrix3_rotate_y(&placement, turn);
        else matrix3_rotate_z(&placement, turn);
    }
    if (carrier) {  // held or carried aboard
        velocity = vec3d();
        // The rest state makes later steps return at the top until something else changes it.
        bounce_state = kAtRest;
        return;
    }
    if (on_surface(*this)) {
        const vec3d up = vec3d_scale(placement.axes.column(2), radius);
        const float ground = seam_surface_height_at(region, vec3d_add(position, up), vec3d_sub(position, up), nullptr);
        const float speed_now = vec3d_length(velocity);
        if (ground + radius > scratch_position.z) {
            // Lifts a sunken grenade out: ground 100, radius 0.5 and height 100.2 give 100.5.
            scratch_position.z = ground + radius;
            if (c.category == kCategoryMine || speed_now < kRestSpeed) {
                lay_flat(*this);
                bounce_state = kAtRest;
                velocity = vec3d();
                commit_position();
                return;
            }
            grenade_bounce();
            if (bounce_state == kAtRest) {
                placement.reset();
                commit_position();
                return;
            }
            // Falling at 10 m/s becomes rising at 3; the horizontal speed is kept.
            velocity.z *= kBounceKeeps;
        } else {
            // At 50 m/s a 0.1 s step takes 50 * 0.002 * 0.1 = 1% of the velocity. Drag is skipped
            // on a step that touches the ground.
            velocity = vec3d_sub(velocity, vec3d_scale(velocity, speed_now * kAirDrag * dt_s));
        }
        // Applied after a bounce as well; away from a surface there is neither gravity nor drag.
        velocity.z += -kGravity * dt_s;
    }
    scratch_position = vec3d_add(scratch_position, vec3d_scale(velocity, dt_s));
    commit_position();
}
