// The stages of a collision test: spheres and boxes on the swept segments,
// the closest approach of two spheres, and the model stage that meets a
// segment with the target's model.
#include <algorithm>
#include <cmath>

#include "engine/gfx/math/kv_vector.h"
#include "motion/collision.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/vec_math.h"

// Decides whether two moving objects meet during one step, running the cheap tests first.
// crash_pair_test compares boxes around the two swept segments, then the closest approach of the
// centres, and in mode 2, unless a proximity mine is involved, hands over to crash_swept_hit,
// which tests the mover's segment against the target's model in the target's own frame. Results
// also travel through shared globals: pair_contact stays true when the spheres met but the model
// was missed, and collision_point is set by the sphere stage, then overwritten by a model hit.
bool pair_contact = false;

namespace {

constexpr double kProximityReach = 250.0;

bool is_full(const projectile* o) { return o->flags & kDynFull; }

double travel(const projectile* o) { return vec3d_length(vec3d_sub(o->new_position, o->old_position)); }

double lo(double a, double b) { return a < b ? a : b; }
double hi(double a, double b) { return a > b ? a : b; }

// The mover's swept box grown by r overlaps the other's segment on every axis.
bool boxes_overlap(const projectile* mover, const projectile* other, double r) {
    const vec3d& m0 = mover->old_position;
    const vec3d& m1 = mover->new_position;
    const vec3d& o0 = other->old_position;
    const vec3d& o1 = other->new_position;
    return !(lo(m0.x, m1.x) - r > hi(o0.x, o1.x) || hi(m0.x, m1.x) + r < lo(o0.x, o1.x) ||
             lo(m0.y, m1.y) - r > hi(o0.y, o1.y) || hi(m0.y, m1.y) + r < lo(o0.y, o1.y) ||
             lo(m0.z, m1.z) - r > hi(o0.z, o1.z) || hi(m0.z, m1.z) + r < lo(o0.z, o1.z));
}

// The launcher is left out, so an idle mine gets no extra reach against the craft that laid it.
bool proximity_mine(dynamic* mine, dynamic* other) {
    return mine->is_idle_mine() && is_full(other) && other != mine->launcher;
}

// A point in the target's frame relative to ref, as an engine vector.
kvVector into_frame(const projectile* target, const vec3d& p, const vec3d& ref) {
    vec3d local;
    vec3d_unrotate(&local, vec3d_sub(p, ref), target->placement.axes);
    return game_to_engine(local);
}

double dot(const vec3d& a, const vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// Works on a's position relative to b, which turns two moving points into one segment passing the
// origin. With d0 = (10,0,0) and d1 = (-10,0,0), dd2 is 400 and t is 200 / 400 = 0.5, so the
// separation is zero halfway through the step.
vec3d closest_approach(const projectile* a, const projectile* b) {
    const vec3d d0 = vec3d_sub(a->old_position, b->old_position);
    const vec3d d1 = vec3d_sub(a->new_position, b->new_position);
    const vec3d dd = vec3d_sub(d1, d0);
    const double dd2 = dot(dd, dd);
    // No relative motion: the separation is the same throughout, and the division below would be
    // by zero.
    if (dd2 == 0.0) return d1;
    const double t = -dot(dd, d0) / dd2;
    return t > 0.0 ? vec3d_add(d0, vec3d_scale(dd, static_cast<float>(t < 1.0 ? t : 1.0))) : d1;
}

// Solves |d0 + t * dd| = reach for the earlier root, the moment of first touch. With d0 =
// (10,0,0), dd = (-20,0,0) and reach 5, c is 75, half_b is -200 and disc is 10000, giving t = (200
// - 100) / 400 = 0.25 and a separation of (5,0,0).
vec3d contact_line(const projectile* a, const projectile* b, double reach, double* when) {
    const vec3d d0 = vec3d_sub(a->old_position, b->old_position);
    const vec3d dd = vec3d_sub(vec3d_sub(a->new_position, b->new_position), d0);
    const double c = dot(d0, d0) - reach * reach;
    double t = 0.0;
    const double dd2 = dot(dd, dd), half_b = dot(d0, dd);
    // With c at or below zero the pair already starts within reach, so t stays 0.
    if (c > 0.0) {
        const double disc = half_b * half_b - dd2 * c;
        t = dd2 > 0.0 && disc >= 0.0 ? (-half_b - std::sqrt(disc)) / dd2 : -1.0;
        // Never within reach: where they came nearest.
        if (!(t >= 0.0 && t <= 1.0)) t = dd2 > 0.0 ? std::clamp(-half_b / dd2, 0.0, 1.0) : 1.0;
    }
    // The caller may pass null when it needs only the separation.
    if (when) *when = t;
    return vec3d_add(d0, vec3d_scale(dd, static_cast<float>(t)));
}

bool crash_pair_test(dynamic* a, dynamic* b, int mode, bool same_target, bool use_boxes) {
    pair_contact = false;
    double r = static_cast<double>(a->radius) + b->radius;
    const bool proximity = proximity_mine(a, b) || proximity_mine(b, a);
    if (proximity) r += kProximityReach;
    // The factors multiply: radii 10 and 5 give 15, doubled to 30, then 90 in mode 0, and 360 if
    // same_target is set as well.
    r *= 2.0;
    if (mode == 0) r *= 3.0;
    if (same_target) r *= 4.0;

    // The box stage grows the box of the one that travelled farther; when
    // neither box grown meets the other, that needs no length.
    if (!boxes_overlap(a, b, r) && !boxes_overlap(b, a, r)) return false;
    const bool a_farther = travel(a) >= travel(b);
    if (!boxes_overlap(a_farther ? a : b, a_farther ? b : a, r)) return false;

    const vec3d closest = closest_approach(a, b);
    const double gap2 = dot(closest, closest);
    if (gap2 > r * r * (1.0 + 1e-9)) return false;  // clear of the rounding of the root
    const double gap = std::sqrt(gap2);
    // Written as a negated comparison so that a NaN gap, which slips past the squared test above,
    // is rejected here.
    if (!(gap <= r)) return false;

    pair_contact = true;
    // closest is a minus b, so subtracting it from a's start gives a point on b's side, and the
    // normal below points from a towards b.
    collision_point = vec3d_sub(a->old_position, closest);
    vec3d towards;
    vec3d_normalize(&towards, vec3d_sub(collision_point, a->old_position));
    collision_normal = game_to_engine(towards);

    if (proximity || mode != 2) return true;
    if (!is_full(a) || !is_full(b)) return crash_swept_hit(a, b, a->old_position, false, use_boxes, 0.0f);
    // When both are full objects the one with the larger radius supplies the model and the other
    // the segment; equal radii leave a as the target. The reference point is the target's old
    // position in either case.
    if (b->radius <= a->radius) return crash_swept_hit(a, b, a->old_position, false, use_boxes, 0.0f);
    return crash_swept_hit(b, a, b->old_position, false, use_boxes, 0.0f);
}

bool crash_swept_hit(projectile* target, projectile* mover, const vec3d& ref, bool segment_given, bool use_boxes,
                     float margin) {
    // A target this small counts as hit without a model test, and collision_point keeps what the
    // sphere stage stored.
    if (!segment_given && target->radius < 1.0f) return true;
    vec3d start = mover->old_position;
    vec3d end = mover->new_position;
    // The flag is tested first, so the downcast to dynamic is made only for objects that carry it.
    const bool person = is_full(mover) && static_cast<dynamic*>(mover)->is_person();
    kvVector s, e;
    if (person) {
        // A person's segment is raised a little along the body's third axis, then lengthened by
        // the radius at both ends. This branch applies even when segment_given is set.
        const vec3d lift = vec3d_scale(mover->placement.axes.column(2), 0.1f);
        s = into_frame(target, vec3d_add(start, lift), ref);
        e = into_frame(target, vec3d_add(end, lift), ref);
        kvVector along = e.Sub(s);
        along.Normalize();
        s = s.Sub(along.Scale(mover->radius));
        e = e.Add(along.Scale(mover->radius));
    } else {
        // A given segment is used as it stands; otherwise it is lengthened so that the mover's
        // body counts and not just its centre.
        if (!segment_given) {
            vec3d dir;
            vec3d_normalize(&dir, vec3d_sub(end, start));
            kvVector box_min, box_max;
            if (mover->model && seam_model_bounds(mover->model, &box_min, &box_max)) {
                // The mover's extent along its travel, from the bounds of its model.
                const vec3d a = engine_to_game(box_min), b = engine_to_game(box_max);
                // Converting between coordinate systems can swap which corner is the smaller on an
                // axis, so the bounds are sorted again.
                const vec3d mn(lo(a.x, b.x), lo(a.y, b.y), lo(a.z, b.z));
                const vec3d mx(hi(a.x, b.x), hi(a.y, b.y), hi(a.z, b.z));
                vec3d local;
                // The travel direction is taken into the mover's own axes to scale the bounds.
                // Flying along local +x with bounds from -4 to 6, the start moves back 4 and the
                // end moves ahead 6.
                vec3d_unrotate(&local, dir, mover->placement.axes);
                vec3d back, ahead;
                vec3d_rotate(&back, vec3d(mn.x * local.x, mn.y * local.y, mn.z * local.z), mover->placement.axes);
                vec3d_rotate(&ahead, vec3d(mx.x * local.x, mx.y * local.y, mx.z * local.z), mover->placement.axes);
                start = vec3d_add(start, back);
                end = vec3d_add(end, ahead);
            } else {
                start = vec3d_sub(start, vec3d_scale(dir, mover->radius));
                end = vec3d_add(end, vec3d_scale(dir, mover->radius));
            }
        }
        s = into_frame(target, start, ref);
        e = into_frame(target, end, ref);
    }
    // A segment without length has no direction to test.
    if (s.x == e.x && s.y == e.y && s.z == e.z) return false;

    // Cleared so that a face left by an earlier test cannot pass for a hit in the check below.
    collision_face = -1;
    float t = 0.0f;
    if (!seam_crash_segment_mesh(target->model, t, s, e, use_boxes, margin)) return false;
    if (t > 1.0f || collision_face == -1 || !std::isfinite(t)) return false;
    vec3d hit;
    vec3d_rotate(&hit, engine_to_game(s.Add(e.Sub(s).Scale(t))), target->placement.axes);
    // The hit is an offset in the target's frame, so after rotation it is added to the target's
    // current place rather than to ref.
    const vec3d& at = (target->flags & kDynProjectile) ? target->new_position : target->position;
    collision_point = vec3d_add(hit, at);
    return true;
}

// Solves for the hit as a distance t along d and weights u and v on the two edges from c0. For the
// triangle (0,0,0), (1,0,0), (0,1,0) with o = (0.25,0.25,1) and d = (0,0,-2), det is 2, u and v
// are 0.25 and t is 0.5. t is not limited to the segment here, and u and v may be written even
// when the result is false.
bool crash_segment_triangle(const float o[3], const float d[3], const float c0[3], const float c1[3],
                            const float c2[3], float* t, float* u, float* v) {
    const float e1[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
    const float e2[3] = {c2[0] - c0[0], c2[1] - c0[1], c2[2] - c0[2]};
    const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    // A determinant near zero means the line runs parallel to the triangle or the triangle has no
    // area. Taking the absolute value accepts hits from both sides.
    if (!(std::fabs(det) > 1e-6f)) return false;
    const float inv = 1.0f / det;
    const float s[3] = {o[0] - c0[0], o[1] - c0[1], o[2] - c0[2]};
    *u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
    if (*u < 0.0f || *u > 1.0f) return false;
    const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    *v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
    if (*v < 0.0f || *u + *v > 1.0f) return false;
    *t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
    return true;
}
