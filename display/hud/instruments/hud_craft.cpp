/*
 * Derives what the instruments need from a craft or object: vectors turned into craft or camera
 * axes, class tests, surface distance and alert counts. No state is kept here; the three counters
 * live in the craft, so instruments must read them before the clear of that frame.
 */
#include "display/hud/instruments/hud_craft.h"

#include <cmath>

#include "scene/view_state.h"
#include "shell/input/flight_modes.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"

// The display velocity at the display time: the display record always takes
// the object's own velocity when `display_position` moves it, so a cache of
// it keyed by time reads the same value.
vec3d hud_display_velocity(const dynamic& d) { return d.velocity; }

// Dots the vector with each axis column, which is the transpose of the axes matrix; it undoes a
// rotation only while the columns are unit length and at right angles.
vec3d hud_in_axes(const vec3d& v, const mat3& a) {
    const vec3d f = a.column(0), s = a.column(1), u = a.column(2);
    return {v.x * f.x + v.y * f.y + v.z * f.z, v.x * s.x + v.y * s.y + v.z * s.z, v.x * u.x + v.y * u.y + v.z * u.z};
}

vec3d hud_camera_point(const placement& camera, const vec3d& world) {
    const vec3d d = vec3d_sub(world, views().render_origin);
    const float* r = camera.axes.m;
    // The camera's own origin is added after the turn, so it is an offset in camera space, not a
    // world position.
    return vec3d_add(vec3d(r[0] * d.x + r[1] * d.y + r[2] * d.z, r[3] * d.x + r[4] * d.y + r[5] * d.z,
                           r[6] * d.x + r[7] * d.y + r[8] * d.z),
                     camera.origin);
}

mat3 hud_aim_axes(const player_ship&) { return mat3{}; }

const dynamic_class* hud_class(const dynamic* d) { return d ? d->class_record : nullptr; }

bool hud_has_flight_instruments(const dynamic* d) {
    const dynamic_class* c = hud_class(d);
    return c && (c->flags & 0x20);
}

// Comes out negative when the two spheres overlap.
double hud_gap(const dynamic& a, const dynamic& b) {
    const vec3d d = vec3d_sub(a.position, b.position);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - a.radius - b.radius;
}

bool hud_in_turret_seat(player_ship& craft) {
    const dynamic_class* c = hud_class(&craft);
    return c && c->category == 17 && flight_modes.mouse_flight &&
           craft.turret_mount_present(craft.turret_group, craft.turret_index);
}

int hud_alert_count(const player_ship& craft, int which) {
    switch (which) {
        case 0: return craft.gunfire_warning;
        case 1: return craft.lock_warnings;
        case 2: return craft.shots_taken;
        default: return 0;
    }
}

void hud_alert_counts_clear(player_ship& craft) {
    craft.gunfire_warning = 0;
    craft.lock_warnings = 0;
    craft.shots_taken = 0;
}
