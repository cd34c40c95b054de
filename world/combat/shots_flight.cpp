// The region pass's walk over its shots in flight: ageing, the flight step,
// and the dud a spent shot becomes.
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/combat/shots.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/record_prefetch.h"
#include "world/regions/region.h"
#include "world/regions/shot_read_ahead.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int32_t kExpired = -1;
constexpr int32_t kSpent = -2;

// Shots are destroyed and named through the same entry points as full objects;
// those read only the heads of a record without the full flag.
dynamic* as_object(projectile* shot) { return static_cast<dynamic*>(shot); }

// Never null, so the result can go straight to a %s format.
const char* label(const projectile* o) {
    const char* text = seam_object_label(static_cast<const dynamic*>(o));
    return text ? text : "";
}

// A shot with its own tumble rate turns about its own axis in proportion to dt; the class spin
// applies only when that rate is 0.
void tumble(projectile& shot, int32_t dt) {
    placement& p = shot.placement;
    const int32_t rate = shot.head_word;  // tumble rate, 16-bit angle units a second
    if (rate != 0) {
        const vec3d& axis = shot.head_vector;
        placement turn;
        // The shift turns 16-bit angle units into 32-bit ones: rate 16384 over 500 ms is 8192, or
        // 0x20000000 after the shift, which is 45 degrees.
        placement_from_axis_angle(&turn, axis.x, axis.y, axis.z,
                                  static_cast<uint32_t>(mul_div(rate, dt, 1000)) << 16);
        mat3 turned;
        for (int c = 0; c < 3; ++c) {
            vec3d v;
            vec3d_unrotate(&v, p.axes.column(c), turn.axes);
            matrix3_set_column(&turned, c, v.x, v.y, v.z);
        }
        p.axes = turned;
        // Repeated small turns build up rounding errors, so the axes are made perpendicular and of
        // unit length again.
        mat3_orthonormalize(&p);
        return;
    }
    const int32_t* spin = shot.class_record->spin_rate;  // a fixed turn per pass
    if (spin[0]) matrix3_rotate_x(&p, static_cast<uint32_t>(spin[0]) << 16);
    if (spin[1]) matrix3_rotate_y(&p, static_cast<uint32_t>(spin[1]) << 16);
    if (spin[2]) matrix3_rotate_z(&p, static_cast<uint32_t>(spin[2]) << 16);
}

void age(projectile& shot, int32_t dt) {
    if (shot.arm_timer != 0) {
        shot.arm_timer -= dt;
        if (shot.arm_timer < 0) {
            shot.arm_timer = 0;
            refer(&shot, shot.source, nullptr);
        }
    }
    // A lifetime of 0 is not counted down, and region_shots_step then flies the shot only if it is
    // asteroid debris.
    if (shot.lifetime == 0) return;
    shot.lifetime -= dt;
    if (shot.lifetime > 0) return;
    shot.lifetime = kExpired;
    if (!(shot.flags & kShotLaserBolt) && debug_log && debug_level > 3)
        debug_log_printf("%s missed target\n", shot.launcher ? label(shot.launcher) : label(&shot));
}

// A spent shot becomes an object of the dud class and is destroyed at once.
void spend(projectile& shot) {
    // Index, record and lifetime change together so that they describe the same class. With no
    // valid dud class the shot is destroyed as what it was.
    if (dud_class >= 0 && dud_class < objdefs_count) {
        shot.class_index = static_cast<int16_t>(dud_class);
        shot.class_record = &objdefs[dud_class];
        shot.lifetime = objdefs[dud_class].lifetime;
    }
    seam_destroy(as_object(&shot), nullptr, 0, "Energy Depletion");
}

}  // namespace

void projectile_flight(projectile* shot, int32_t dt) {
    const dynamic_class& c = *shot->class_record;
    if (c.flags & kClassFixedShot) return;
    region* r = shot->region;
    // Fragments over a surface fall, gaining 0.49 m/s downward in a 50 ms step, and do not mark
    // the region as having a moved weapon.
    if ((shot->flags & kShotBlastFragment) && r && r->surface) shot->velocity.z += -9.8 * dt * 0.001;
    else if (r) r->flags |= kRegionWeaponMoved;
    tumble(*shot, dt);
    shot->frame_stamp = sim_clock;
    vec3d& at = shot->placement.origin;
    at = vec3d_add(at, vec3d_scale(shot->velocity, dt * 0.001f));
    // old_position is left alone, so old to new spans exactly this step's flight.
    scratch_position = shot->position = shot->new_position = at;
}

// The next link is read after the shot has been stepped, so a shot's record must stay readable
// through seam_destroy.
void region_shots_step(region* r, int32_t dt) {
    shot_read_ahead hints(r);
    for (projectile* shot = r->projectiles; shot; shot = static_cast<projectile*>(shot->next)) {
        // Only warms the cache for a later shot; leaving it out changes no result.
        if (const projectile* ahead = hints.at(shot)) prefetch_shot_flight_lines(ahead);
        // Both ends start at the present position, so a shot that does not fly this pass covers no
        // distance.
        shot->new_position = shot->old_position = shot->position;
        if (shot->lifetime != kSpent) {
            age(*shot, dt);
            // Debris keeps flying whatever its lifetime says.
            if (shot->lifetime > 0 || (shot->flags & kShotAsteroidDebris)) {
                scratch_position = shot->position;
                projectile_flight(shot, dt);
            }
        }
        if (shot->lifetime == kSpent && !(shot->class_record->flags & kClassFixedShot) &&
            shot->status == kStatusActive)
            spend(*shot);
    }
}
