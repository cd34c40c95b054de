// What stands first on a line of fire: between an object and its target, and
// along a gun's or turret's hardpoint.
#include "motion/collision.h"
#include "behaviours/gunnery/gunnery.h"
#include "behaviours/gunnery/gunnery_common.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

using namespace gunnery;

constexpr double kNoHitYet = 1152921504606846976.0;  // 2^60, a squared distance
constexpr float kSurfaceReach = 10000.0f;
constexpr float kSpaceReach = 1000000.0f;

double squared_distance(const vec3d& a, const vec3d& b) {
    const vec3d d = vec3d_sub(a, b);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The nearest object of the region whose model the segment from start to end
// passes through; only o itself and hidden objects are never met.
dynamic* first_in_line(dynamic* o, const vec3d& start, const vec3d& end) {
    projectile probe;
    probe.flags = kDynProjectile;
    probe.radius = 0.0f;
    probe.old_position = start;
    probe.new_position = end;
    dynamic* best = nullptr;
    double best_distance = kNoHitYet;
    for (dynamic* q = o->region ? o->region->objects : nullptr; q; q = q->next_dynamic()) {
        if (q == o || q->status == kStatusHidden) continue;
        const double e = squared_distance(q->position, start);
        if (e > best_distance) continue;  // farther than a hit already found
        if (!crash_swept_hit(q, &probe, q->old_position, true, false, 0.0f)) continue;
        best = q;
        best_distance = e;
    }
    return best;
}

vec3d to_world(const dynamic* o, const vec3d& point) {
    vec3d turned;
    vec3d_rotate(&turned, point, o->placement.axes);
    return vec3d_add(turned, o->placement.origin);
}

dynamic* hardpoint_line_target(dynamic* o, vec3d a, vec3d b) {
    a = to_world(o, a);
    b = to_world(o, b);
    const float reach = o->region && o->region->surface ? kSurfaceReach : kSpaceReach;
    vec3d along;
    vec3d_normalize(&along, vec3d_sub(b, a));
    dynamic* hit = first_in_line(o, a, vec3d_add(a, vec3d_scale(along, reach)));
    return is_full(hit) ? hit : nullptr;
}

int selected_group(const dynamic* o) {
    const int slot = o->craft_slot;
    if (slot >= 0 && slot < kPlayerShipCount && &player_ships[slot] == o) return player_ships[slot].turret_group;
    return 0;
}

}  // namespace

bool has_clear_shot(dynamic* o, dynamic* t) {
    vec3d d;
    vec3d_normalize(&d, vec3d_sub(t->position, o->position));
    const vec3d start = vec3d_add(o->position, vec3d_scale(d, o->radius));
    return first_in_line(o, start, t->position) == t;
}

dynamic* gun_line_target(dynamic* o, int n) {
    const dynamic_class& c = *o->class_record;
    if (!c.guns || n < 0 || n >= c.gun_count) return nullptr;
    vec3d a = c.guns[n].first, b = c.guns[n].second;
    // A ground vehicle's animated barrels: the n-th barrel of its selected
    // group, or the last one when the group has fewer.
    const int g = selected_group(o);
    if (g >= 0 && g < kMountGroups) {
        int seen = 0;
        for (int k = 0; k < kMountsPerGroup && seen <= n; ++k) {
            if (!o->turret_mount_present(g, k)) continue;
            for (int i = 0; i < 4 && seen <= n; ++i) {
                vec3d p, q;
                if (!model_mount_barrel_points(&o->mounts[g][k], &p, &q, i)) break;
                a = p;
                b = q;
                ++seen;
            }
        }
    }
    return hardpoint_line_target(o, a, b);
}

dynamic* turret_line_target(dynamic* o, int n) {
    const dynamic_class& c = *o->class_record;
    if (!c.turrets || n < 0 || n >= c.turret_count) return nullptr;
    return hardpoint_line_target(o, c.turrets[n].first, c.turrets[n].second);
}
