/*
 * Reads tags and named meshes out of a model's node tree and turns them into hardpoints, wheels
 * and turret mounts. Access to the tree goes through seam_model_access. Hardpoints take two
 * passes, a count that sizes the list and a collection that fills it, so both passes have to match
 * the same tags. Wheels and mounts are found by mesh name: the recursive search returns true for a
 * matching node and its parent's call does the recording. Mounts are scanned once per object, on
 * the first turret_mount_present call, and answered from a bit set after that.
 */
#include "world/model_tags.h"

#include <cmath>
#include <cstring>
#include <new>

#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "world/dynamic.h"
#include "world/seams.h"
#include "world/vec_math.h"

void tag_point_to_world(vec3d* out, const kvVector& point, const kvMatrix& matrix) {
    const kvVector p = matrix.Transform(point);
    // With an identity matrix the point (1, 2, 3) comes out as (3, -1, 2).
    out->set(p.z, -p.x, p.y);
}

// Adds to *count and never clears it, since the recursion shares the counter; the caller has to
// start it at zero.
void model_tag_count(int kind, int16_t* count, const model_node* node) {
    const model_access* m = seam_model_access;
    if (!m || !node) return;
    const int tags = m->tag_count(node);
    for (int i = 0; i < tags; ++i)
        if (m->tag(node, i).kind == kind) ++*count;
    const int children = m->child_count(node);
    for (int i = 0; i < children; ++i) model_tag_count(kind, count, m->child(node, i));
}

// Writes through the cursor with no bound of its own, so the list must have room for as many
// entries as model_tag_count finds for the same kind and node. The matrix is the node's
// accumulated one, and d only supplies a label for the log.
void model_tag_collect(int kind, hardpoint** cursor, const model_node* node, const kvMatrix& matrix, const dynamic* d) {
    const model_access* m = seam_model_access;
    if (!m || !node) return;
    const int tags = m->tag_count(node);
    for (int i = 0; i < tags; ++i) {
        const model_tag_view tag = m->tag(node, i);
        if (tag.kind != kind) continue;
        hardpoint& h = **cursor;
        tag_point_to_world(&h.first, tag.first, matrix);
        tag_point_to_world(&h.second, tag.second, matrix);
        vec3d along = vec3d_sub(h.second, h.first);
        if (kind == kTagTurret || kind == kTagGun) {
            // Just off the hull, so that the shot does not start inside it.
            vec3d unit;
            vec3d_normalize(&unit, along);
            // Only the first point moves, so the vector is measured again: a tag 1.0 long is left
            // with 0.998.
            h.first.add(vec3d_scale(unit, 0.002f));
            along = vec3d_sub(h.second, h.first);
        }
        // Written as a negated test so that a NaN length is reported too. The entry is kept either
        // way, which holds the list to the size that was counted.
        if (!(vec3d_length(along) > 0.0f)) {
            const char* label = d ? seam_object_label(d) : nullptr;
            debug_log_printf("Zero Length Tag Vector in %s", label ? label : "<unkown object>");
        }
        ++*cursor;
    }
    const int children = m->child_count(node);
    for (int i = 0; i < children; ++i) {
        const model_node* child = m->child(node, i);
        // The caller's matrix already includes this node, so only the child's local matrix is
        // added here.
        model_tag_collect(kind, cursor, child, matrix.Multiply(m->local_matrix(child)), d);
    }
}

const char* model_tag_first_name(int kind, const model_node* node) {
    const model_access* m = seam_model_access;
    if (!m || !node) return nullptr;
    for (int i = 0, n = m->tag_count(node); i < n; ++i) {
        const model_tag_view t = m->tag(node, i);
        // Tags of the right kind with a null or empty name do not end the search.
        if (t.kind == kind && t.name && *t.name) return t.name;
    }
    for (int i = 0, n = m->child_count(node); i < n; ++i)
        if (const char* name = model_tag_first_name(kind, m->child(node, i))) return name;
    return nullptr;
}

// Children are not searched, and the points are not moved off the hull as model_tag_collect does
// for guns and turrets. When false is returned, the outputs are left as they were.
bool model_tag_points(const model_node* node, vec3d* first, vec3d* second, int kind, const kvMatrix& matrix) {
    const model_access* m = seam_model_access;
    if (!m || !node) return false;
    const int tags = m->tag_count(node);
    for (int i = 0; i < tags; ++i) {
        const model_tag_view tag = m->tag(node, i);
        if (tag.kind != kind) continue;
        tag_point_to_world(first, tag.first, matrix);
        tag_point_to_world(second, tag.second, matrix);
        return true;
    }
    return false;
}

model_node* dynamic_model_root(dynamic* d) {
    kvModel* model = seam_dynamic_get_model(d);
    return model ? seam_model_root(model) : nullptr;
}

void class_hardpoints_from_model(int kind, int16_t* count, hardpoint** list, dynamic* d) {
    *count = 0;
    // The old list must be null or come from new[]. Count and pointer are cleared before anything
    // can return early, so an object with no model ends up with an empty list.
    delete[] *list;
    *list = nullptr;
    const model_node* root = dynamic_model_root(d);
    if (!root || !seam_model_access) return;
    model_tag_count(kind, count, root);
    if (*count <= 0) return;
    *list = new (std::nothrow) hardpoint[*count];
    if (!*list) fatal_out_of_memory("Dyn_gen", __LINE__);
    // A separate cursor advances, so *list keeps pointing at the first entry.
    hardpoint* cursor = *list;
    model_tag_collect(kind, &cursor, root, seam_model_access->local_matrix(root), d);
}

void basis_from_direction(mat3* axes, const vec3d& direction) {
    vec3d f, second, third;
    vec3d_normalize(&f, direction);
    // Within about 8 degrees of vertical the cross product with (0, 0, 1) gets too short to give a
    // steady axis, so fixed axes are used and f itself snaps to exactly up or down. A direction of
    // (1, 0, 0) takes this first branch and gets (0, 1, 0) and (0, 0, 1) as its other axes.
    if (std::fabs(f.z) < 0.99) {
        vec3d cross;
        vec3d_cross(&cross, vec3d(0, 0, 1), f);
        vec3d_normalize(&second, cross);
        vec3d_cross(&cross, f, second);
        vec3d_normalize(&third, cross);
    } else if (f.z > 0) {
        f.set(0, 0, 1);
        second.set(0, 1, 0);
        third.set(1, 0, 0);
    } else {
        f.set(0, 0, -1);
        second.set(0, 1, 0);
        third.set(-1, 0, 0);
    }
    // Column c of the axes is local axis c.
    const vec3d cols[3] = {f, second, third};
    for (int c = 0; c < 3; ++c) {
        axes->m[c] = static_cast<float>(cols[c].x);
        axes->m[c + 3] = static_cast<float>(cols[c].y);
        axes->m[c + 6] = static_cast<float>(cols[c].z);
    }
}

// True means that this node is itself a tire, and the parent's loop then fills the mount. Wheels
// found deeper show only in *count, and the return value stays false. The search does not go below
// a tire. *count must not start below zero, as it indexes wheels.
bool dynamic::find_wheels(model_node* node, int* count) {
    const model_access* m = seam_model_access;
    if (!m || !node) return false;
    if (std::strstr(m->mesh_name(node), "tire")) return true;
    const int children = m->child_count(node);
    for (int i = 0; i < children && *count < kWheelCount; ++i) {
        model_node* child = m->child(node, i);
        if (!find_wheels(child, count)) continue;
        kvVector lo, hi;
        const float extent = m->mesh_bounds(child, &lo, &hi) ? hi.x - lo.x : 0.0f;
        wheel_mount& w = wheels[*count];
        w.angle = 0.0f;
        const double pi = 3.14159265358979323846;
        w.rotation_per_unit = static_cast<float>(180.0 / ((extent * pi) * pi));
        w.node = child;
        w.found = 1;
        ++*count;
    }
    return false;
}

namespace {

// The name and the tag have to be on the same node, which may lie anywhere in the subtree. Kinds
// other than kTagMissile look for "gun", kTagTurret included. The access table is used unchecked,
// since turret_mount_present tests it before scanning.
bool model_has_barrel_tag(const model_node* node, int kind) {
    const model_access* m = seam_model_access;
    if (!node) return false;
    const char* needed = kind == kTagMissile ? "missile" : "gun";
    if (std::strstr(m->mesh_name(node), needed)) {
        const int tags = m->tag_count(node);
        for (int i = 0; i < tags; ++i)
            if (m->tag(node, i).kind == kind) return true;
    }
    const int children = m->child_count(node);
    for (int i = 0; i < children; ++i)
        if (model_has_barrel_tag(m->child(node, i), kind)) return true;
    return false;
}

// A mount at rest: no yaw or pitch, the default pitch range, and where each
// node the turret carries sits relative to it (as many as the mount holds).
void model_mount_setup(model_mount* mount, model_node* turret, model_node* barrel, int kind) {
    const model_access* m = seam_model_access;
    mount->turret = turret;
    mount->yaw = 0.0f;
    mount->barrel = barrel;
    mount->pitch = 0.0f;
    mount->lower_limit = 0.0f;
    mount->upper_limit = 45.0f;
    model_node* carried[kMountRestOffsets];
    const int count = model_mount_descendants(turret, carried, kMountRestOffsets);
    const kvVector base = m->local_matrix(turret).GetTranslation();
    // Offset i belongs to the i-th node that model_mount_descendants yields, so code that pairs
    // them must walk the nodes in that same order.
    for (int i = 0; i < count; ++i) mount->rest_offsets[i] = m->local_matrix(carried[i]).GetTranslation().Sub(base);
    mount->offset_count = count;
    mount->present = 1;
    mount->limits_adjusted = 0;
    mount->state = 0;
    mount->tag_kind = kind;
}

// As in find_wheels, true marks the node itself and the caller records it. Each direct child of
// the turret that passes model_has_barrel_tag takes its own mount, so a turret with two gun
// barrels fills two mounts that share one turret node. Turrets nested under a turret are not
// looked for, and a full group ends the scan.
bool model_mount_scan(dynamic* d, model_node* node, int* count, int group, int kind) {
    const model_access* m = seam_model_access;
    if (*count >= kMountsPerGroup) return false;
    if (std::strstr(m->mesh_name(node), "turret")) return true;
    const int children = m->child_count(node);
    for (int i = 0; i < children; ++i) {
        model_node* turret = m->child(node, i);
        if (!model_mount_scan(d, turret, count, group, kind)) continue;
        const int barrels = m->child_count(turret);
        for (int b = 0; b < barrels && *count < kMountsPerGroup; ++b) {
            model_node* barrel = m->child(turret, b);
            if (!model_has_barrel_tag(barrel, kind)) continue;
            model_mount_setup(&d->mounts[group][*count], turret, barrel, kind);
            ++*count;
        }
    }
    return false;
}

void collect_descendants(const model_node* node, model_node** out, int max, int* count) {
    const model_access* m = seam_model_access;
    const int children = m->child_count(node);
    // The count is shared with the recursion, so it is tested again before each child to stay
    // within max.
    for (int i = 0; i < children && *count < max; ++i) {
        model_node* child = m->child(node, i);
        out[(*count)++] = child;
        collect_descendants(child, out, max, count);
    }
}

}  // namespace

int model_mount_descendants(const model_node* turret, model_node** out, int max) {
    int count = 0;
    if (turret && seam_model_access) collect_descendants(turret, out, max, &count);
    return count;
}

uint8_t dynamic::turret_mount_present(int group, int index) {
    if (group < 0 || group >= kMountGroups || index < 0 || index >= kMountsPerGroup) return 0;
    if (!mounts_filled) {
        // Set before the scan, so the scan is not repeated even when it finds no model or no
        // mounts.
        mounts_filled = 1;
        model_node* root = dynamic_model_root(this);
        if (root && seam_model_access) {
            // The order fixes what a group number means: 0 for guns, 1 for turrets, 2 for
            // missiles.
            static const int kinds[kMountGroups] = {kTagGun, kTagTurret, kTagMissile};
            for (int g = 0; g < kMountGroups; ++g) {
                int count = 0;
                model_mount_scan(this, root, &count, g, kinds[g]);
            }
        }
        mounts_present_bits = 0;
        for (int g = 0; g < kMountGroups; ++g)
            for (int k = 0; k < kMountsPerGroup; ++k)
                if (mounts[g][k].present) mounts_present_bits |= static_cast<uint16_t>(1u << (g * kMountsPerGroup + k));
    }
    // Group 1, index 0 is bit kMountsPerGroup. The bits are stored through a uint16_t, so groups
    // times mounts per group must stay within 16.
    return (mounts_present_bits >> (group * kMountsPerGroup + index)) & 1u;
}
