// Turret and barrel nodes of an object's model turned toward its target every
// frame, a quarter of the way each step, so that the model shows where the
// shots go; the barrel points the weapon fire takes from them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "behaviours/gunnery/gunnery.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "world/model_tags.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

vec3d vec3d_cross_of(const vec3d& a, const vec3d& b) {
    vec3d out;
    vec3d_cross(&out, a, b);
    return out;
}

vec3d unit(const vec3d& v) {
    vec3d out;
    vec3d_normalize(&out, v);
    return out;
}

// The mount group and index a player's ground vehicle selected; group 0 for
// every other object.
int selected_group(const dynamic* d) {
    const int slot = d->craft_slot;
    if (slot >= 0 && slot < kPlayerShipCount && &player_ships[slot] == d) return player_ships[slot].turret_group;
    return 0;
}

}  // namespace

// n counts the matching tags from 0, so an n of 2 passes over two and takes the third. With too
// few tags the result is false and nothing is written.
bool model_mount_barrel_points(model_mount* m, vec3d* first, vec3d* second, int n) {
    const model_access* access = seam_model_access;
    if (!m->barrel || !access) return false;
    const int tags = access->tag_count(m->barrel);
    for (int i = 0; i < tags; ++i) {
        const model_tag_view tag = access->tag(m->barrel, i);
        if (tag.kind != m->tag_kind) continue;
        if (n-- > 0) continue;
        const kvMatrix local = access->local_matrix(m->barrel);
        tag_point_to_world(first, tag.first, local);
        tag_point_to_world(second, tag.second, local);
        if (!m->limits_adjusted) {
            // A barrel raised at rest counts its elevation against the limits.
            m->limits_adjusted = 1;
            if (first->z != second->z) {
                const vec3d along = unit(vec3d_sub(*second, *first));
                const vec3d level = unit(vec3d(second->x - first->x, second->y - first->y, 0.0));
                const float cosine = std::clamp(vec3d_dot(along, level), -1.0f, 1.0f);
                const float e = std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
                // Pitch counts from the rest pose, so a barrel resting at 45 degrees turns limits
                // of -10 and 60 into -55 and 15.
                m->lower_limit -= e;
                m->upper_limit -= e;
            }
        }
        return true;
    }
    return false;
}

// Moves yaw and pitch a quarter of the way to the given angles, in degrees: a goal of 40 from 0
// gives 10, then 17.5. Only pitch has limits.
void model_mount_turn(model_mount* m, float pitch, float yaw) {
    const model_access* access = seam_model_access;
    if (yaw == 0.0f && pitch == 0.0f) return;
    if (!m->turret || !access) return;
    m->yaw += (yaw - m->yaw) / 4.0f;
    kvMatrix turret = access->local_matrix(m->turret);
    // Only the position is kept and the turn is rebuilt from identity, because m->yaw is the whole
    // angle; turning the old matrix would add it up step after step.
    const kvVector at = turret.GetTranslation();
    turret.Identity();
    turret.SetTranslation(at);
    turret.RotateY(m->yaw);
    seam_node_set_local_matrix(m->turret, turret);
    m->pitch += (pitch - m->pitch) / 4.0f;
    if (m->pitch < m->lower_limit) m->pitch = m->lower_limit;
    if (m->pitch > m->upper_limit) m->pitch = m->upper_limit;
    // The nodes the turret carries turn with it about their rest offsets; the
    // walk reads no more offsets than the set-up stored.
    model_node* carried[kMountRestOffsets];
    const int count = std::min(model_mount_descendants(m->turret, carried, kMountRestOffsets),
                               std::clamp(m->offset_count, 0, kMountRestOffsets));
    for (int i = 0; i < count; ++i) {
        kvMatrix local;
        local.RotateY(m->yaw);
        local.SetTranslation(m->rest_offsets[i].MulMatrix(turret));
        seam_node_set_local_matrix(carried[i], local);
    }
    if (m->barrel) {
        kvMatrix barrel = access->local_matrix(m->barrel);
        barrel.RotateX(-m->pitch);
        seam_node_set_local_matrix(m->barrel, barrel);
    }
}

void aim_turret_mount(dynamic* o, dynamic* t, int g, int k) {
    if (!o->turret_mount_present(g, k)) return;
    model_mount& m = o->mounts[g][k];
    bool aimed = false;
    for (int i = 0; i < 4; ++i) {
        if (!t) {
            // The yaw goal is 0.1 rather than 0 because model_mount_turn ignores a goal of 0 and
            // 0. Four calls leave 0.75 to the fourth power, about 32 percent, of the way to rest.
            model_mount_turn(&m, 0.0f, 0.1f);
            continue;
        }
        vec3d a, b;
        if (!model_mount_barrel_points(&m, &a, &b, i)) continue;
        // The barrel points were just read, so the limits already include the rest elevation.
        // Limits of -5 and 60 become -60 and 0, and that 0 keeps the swap from happening twice.
        if (a.z < 0.0 && m.upper_limit > 0.0f) {
            // A mount below the object's horizontal plane aims downward.
            m.lower_limit = -m.upper_limit;
            m.upper_limit = 0.0f;
        }
        // The first barrel with points steers the whole mount; the others share its yaw and pitch.
        if (aimed || !m.present || !m.turret || !m.barrel) continue;
        aimed = true;
        const vec3d d = unit(vec3d_sub(b, a));
        vec3d p, seen;
        vec3d_rotate(&p, a, o->placement.axes);
        // The target as seen from the barrel, turned back into the object's own frame, where d
        // already is.
        vec3d_unrotate(&seen, vec3d_sub(vec3d_sub(t->position, o->position), p), o->placement.axes);
        const vec3d h = unit(vec3d(seen.x, seen.y, 0.0));
        // The cross product of two unit vectors gives the sine of the angle between them. With a
        // level barrel 30 degrees off, the goal lies 50 away and a quarter of it, 12.5, is turned
        // now. Passing m.pitch back leaves the pitch alone.
        model_mount_turn(&m, m.pitch, m.yaw + 100.0f * static_cast<float>(vec3d_cross_of(h, d).z));
        const vec3d v = unit(vec3d(seen.x, 0.0, seen.z));
        vec3d c = vec3d_cross_of(v, d);
        // With the turret turned backward the same pitch error shows the opposite sign.
        if (std::fabs(m.yaw) >= 90.0f) c = vec3d_scale(c, -1.0f);
        model_mount_turn(&m, m.pitch + 100.0f * static_cast<float>(c.y), m.yaw);
        while (m.yaw > 180.0f) m.yaw -= 360.0f;
        while (m.yaw < -180.0f) m.yaw += 360.0f;
    }
}

// Returns 1 with the points of barrel g, counted from 0 across the group's mounts, 0 when the
// group cannot be used, and -1 when it has too few barrels; only 1 writes the points. With two
// barrels per mount, a g of 3 is the second barrel of the second mount.
int selected_barrel_points(dynamic* shooter, int g, vec3d* first, vec3d* second) {
    const int group = selected_group(shooter);
    if (group < 0 || group >= kMountGroups) return 0;
    if (!shooter->turret_mount_present(group, 0) || shooter->mounts[group][0].state != 0) return 0;
    int remaining = g;
    for (int k = 0; k < kMountsPerGroup; ++k) {
        if (!shooter->turret_mount_present(group, k)) continue;
        for (int i = 0; i < 4; ++i) {
            vec3d a, b;
            if (!model_mount_barrel_points(&shooter->mounts[group][k], &a, &b, i)) break;
            if (remaining-- > 0) continue;
            *first = a;
            *second = b;
            return 1;
        }
    }
    return -1;
}
