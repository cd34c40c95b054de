// A landed craft sits on the ground: at the surface height, its up axis
// turned toward the ground's normal, taken under the craft's middle or, for
// a craft with a bounding box, from the three corners of the box that rest
// on the ground.
#include <cmath>
#include <utility>

#include "engine/gfx/math/kv_vector.h"
#include "motion/flight_math.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/surfaces/surface_steps.h"
#include "motion/update_steps.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace surface_steps {

void set_heights(dynamic& d, double z) { d.placement.origin.z = scratch_position.z = d.position.z = z; }

float height_under(dynamic& d, const vec3d& p) {
    const vec3d up = vec3d_scale(d.placement.axes.column(2), d.radius);
    return surface_height_at(d.region, vec3d_add(p, up), vec3d_sub(p, up), d.carrier);
}

}  // namespace surface_steps

using namespace surface_steps;

namespace {

// The craft's base moves onto the ground along the normal.
void reseat_along(dynamic& d, const vec3d& n, float b) {
    vec3d p = vec3d_sub(scratch_position, vec3d_scale(n, b));
    p.z = height_under(d, p);
    p.add(vec3d_scale(n, b));
    d.placement.origin = scratch_position = d.position = p;
}

// The bottom corners of the box (engine axes) in the world, numbered round
// the box from (minimum x, minimum y) of the craft's own axes.
void box_corners(const dynamic& d, const kvVector& lo, const kvVector& hi, vec3d out[4]) {
    const vec3d low = engine_to_game(lo), high = engine_to_game(hi);
    const double x0 = std::fmin(low.x, high.x), x1 = std::fmax(low.x, high.x);
    const double y0 = std::fmin(low.y, high.y), y1 = std::fmax(low.y, high.y);
    const double z0 = std::fmin(low.z, high.z);
    const vec3d local[4] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}};
    for (int i = 0; i < 4; ++i) {
        vec3d_rotate(&out[i], local[i], d.placement.axes);
        out[i] = vec3d_add(out[i], scratch_position);
    }
}

// The corner standing highest above its ground is left out: the craft rests
// on the other three. False when the ground under a corner lies more than a
// radius from the craft's height (an edge or a wall: no tilt).
bool ground_normal_from_box(dynamic& d, const kvVector& lo, const kvVector& hi, vec3d* normal) {
    vec3d c[4];
    box_corners(d, lo, hi, c);
    const double z = scratch_position.z;
    float ground[4];
    for (int i = 0; i < 4; ++i) {
        ground[i] = height_under(d, c[i]);
        if (std::fabs(ground[i] - z) > d.radius) return false;
    }
    int free_corner = 0;
    for (int i = 1; i < 4; ++i)
        if (c[i].z - ground[i] > c[free_corner].z - ground[free_corner]) free_corner = i;
    for (int i = 0; i < 4; ++i) c[i].z = ground[i];
    // The two edges that meet at the corner opposite the free one.
    const int a = (free_corner + 1) % 4, m = (free_corner + 2) % 4, e = (free_corner + 3) % 4;
    vec3d n;
    vec3d_cross(&n, vec3d_sub(c[e], c[m]), vec3d_sub(c[m], c[a]));
    if (n.z < 0.0) n = vec3d_negate(n);
    vec3d_normalize(normal, n);
    return true;
}

}  // namespace

namespace surface_steps {

void seat_on_ground(dynamic& d, int32_t dt, float h, bool below_sea, const ground_answer& ground) {
    const float b = d.base_height();
    const bool settled = d.landed && d.liftoff_timer == 0;
    // The lean the ground handling asked for in this frame, taken once.
    vec3d lean;
    if (player_ship* own = update_steps::player_record(&d)) lean = std::exchange(own->body_lean, vec3d());
    if (settled) set_heights(d, h + b);
    else if (below_sea) surface_normal = vec3d(0.0, 0.0, 1.0);
    if (!settled || !ground.found) return;
    const auto pull_toward = [&](const vec3d& n) {
        vec3d up = n;
        vec3d_normalize(&up, vec3d_add(n, lean));
        pull_up_toward(d, up, dt);
        reseat_along(d, n, b);
    };
    kvVector lo, hi;
    if (!d.model || !seam_model_bounds(d.model, &lo, &hi)) {
        pull_toward(ground.normal);
        return;
    }
    vec3d n;
    if (!ground_normal_from_box(d, lo, hi, &n)) return;
    pull_toward(n);
}

}  // namespace surface_steps
