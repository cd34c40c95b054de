// Object groups made from models: the group of an instance list, the group
// standing for one model, bounds from a model's node tree, and the model
// instances of objects made on first use.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "shell/fatal_error.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/seams.h"

// The first match in table order wins, ignoring case. A null objdef_names gives -1, just as a
// missing model does.
int class_record_of_model(const char* model_file) {
    for (int i = 0; objdef_names && i < objdefs_count; ++i) {
        const char* file = objdef_names[i].model_file;
        if (file && platform::iequals(file, model_file)) return i;
    }
    return -1;
}

namespace {

// Radius of an instance-list group: float bits 0x4E7FFC00, so that it is
// never culled by distance.
constexpr float kSceneRadius = 1073676288.0f;
constexpr int kBoundsPoints = 10;
constexpr uint8_t kBoundsFailed = 1;
constexpr uint8_t kBoundsValid = 2;
constexpr uint16_t kGroupPointsOwnBlock = 0x0040;

char* copy_text(const char* s) {
    const size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (!copy) fatal_out_of_memory("Group", __LINE__);
    std::memcpy(copy, s, n);
    return copy;
}

object_group* registered(const char* name) {
    for (object_group* g = loaded_groups_head; g; g = g->next)
        if (g->name && platform::iequals(g->name, name)) return g;
    return nullptr;
}

struct scene_static {
    ::placement at;
    object_group* child;
};

// Instances whose model has no class record are left out, so the group may hold fewer objects than
// the model has instances. They are gathered in a vector first because static_block is allocated
// in one piece, to the exact count.
void collect_instance(void* ctx, const model_instance_place& p) {
    auto* list = static_cast<std::vector<scene_static>*>(ctx);
    const int record = p.model_name ? class_record_of_model(p.model_name) : -1;
    if (record < 0) return;
    list->push_back({p.at, group_find_or_load(objdef_names[record].model_file)});
}

struct box {
    kvVector min, max;
    bool any = false;
    // The first vertex sets both corners, so the origin is not drawn into the box: (2, 5, -1) and
    // then (4, 1, 0) give min (2, 1, -1) and max (4, 5, 0).
    void grow(const kvVector& v) {
        if (!any) {
            min = max = v;
            any = true;
            return;
        }
        if (v.x < min.x) min.x = v.x;
        if (v.y < min.y) min.y = v.y;
        if (v.z < min.z) min.z = v.z;
        if (v.x > max.x) max.x = v.x;
        if (v.y > max.y) max.y = v.y;
        if (v.z > max.z) max.z = v.z;
    }
};

struct vertex_walk {
    box* b;
    const kvMatrix* m;
};

void grow_vertex(void* ctx, const kvVector& v) {
    auto* w = static_cast<vertex_walk*>(ctx);
    w->b->grow(v.MulMatrix(*w->m));
}

// Deep trees are cut off rather than allowed to exhaust the stack.
constexpr int kMaxNodeDepth = 64;

// m already includes the node's own local matrix. A node at depth 64 still adds its vertices, but
// its children are not visited. The product handed to a child is a temporary that lives until that
// call returns, so vertex_walk can hold its address.
void grow_node(const model_access& a, const model_node* node, const kvMatrix& m, box* b, int depth) {
    vertex_walk w{b, &m};
    seam_node_vertices(node, grow_vertex, &w);
    if (depth >= kMaxNodeDepth) return;
    for (int i = 0; i < a.child_count(node); ++i) {
        const model_node* c = a.child(node, i);
        if (c) grow_node(a, c, m.Multiply(a.local_matrix(c)), b, depth + 1);
    }
}

vec3d to_vec3d(const kvVector& v) { return vec3d(v.x, v.y, v.z); }

}  // namespace

// A registered name gives back the existing group. A failed seam_model_instances gives null, while
// an empty instance list still makes a group, with no objects in it.
object_group* group_create_from_model(const char* name) {
    if (object_group* g = registered(name)) return g;
    std::vector<scene_static> statics;
    if (!seam_model_instances(name, collect_instance, &statics)) return nullptr;
    auto* g = new (std::nothrow) object_group{};
    if (!g) fatal_out_of_memory("Group", __LINE__);
    g->group_flags = kGroupFromInstances;
    g->radius = kSceneRadius;
    if (!statics.empty()) {
        g->static_block = new (std::nothrow) dynamic[statics.size()];
        if (!g->static_block) fatal_out_of_memory("Group", __LINE__);
        g->static_block_count = static_cast<int16_t>(statics.size());
    }
    for (size_t i = 0; i < statics.size(); ++i) {
        dynamic* o = &g->static_block[i];
        o->flags = kDynHeadSet;
        o->group = statics[i].child;
        o->placement = statics[i].at;
        o->position = statics[i].at.origin;
        // Linking at the head reverses the order: instances 0, 1, 2 become the list 2, 1, 0. These
        // objects are elements of static_block and can only be deleted with the whole array.
        o->next = g->objects;
        g->objects = o;
        ++g->object_count;
    }
    g->name = copy_text(name);
    return group_register(g);
}

object_group* group_wrap_model(const char* name, kvModel* model, float radius) {
    auto* g = new (std::nothrow) object_group{};
    if (!g) fatal_out_of_memory("Group", __LINE__);
    std::string stored = name;
    // Drops one trailing capital C: "shipC" is stored as "ship", while "shipc" stays as it is.
    // object_create_instance looks the model up by the stored name.
    if (!stored.empty() && stored.back() == 'C') stored.pop_back();
    g->name = copy_text(stored.c_str());
    g->model = model;
    g->radius = radius;
    return group_register(g);
}

// Worked out once per group: the first call's transform settles the box, and a later call with
// another transform gets the same answer. A group without vertices is marked as computed too and
// gives false from then on.
bool group_node_bounds(object_group* g, const kvMatrix& transform) {
    if (g->group_flags & kGroupBoundsComputed) return (g->group_flags & kGroupBoundsValid) != 0;
    box b;
    model_node* root = g->model ? seam_model_root(g->model) : nullptr;
    if (root && seam_model_access && !seam_model_empty(g->model))
        grow_node(*seam_model_access, root, transform, &b, 0);
    if (b.any) {
        if (!g->points) {
            g->points = new (std::nothrow) vec3d[kBoundsPoints];
            if (!g->points) fatal_out_of_memory("Group", __LINE__);
            g->group_flags &= static_cast<uint16_t>(~kGroupPointsOwnBlock);
        }
        g->points[0] = to_vec3d(b.min);
        g->points[1] = to_vec3d(b.max);
        g->group_flags |= kGroupBoundsValid;
    }
    g->group_flags |= kGroupBoundsComputed;
    return (g->group_flags & kGroupBoundsValid) != 0;
}

bool object_bounds(object_head* o, vec3d* min, vec3d* max) {
    uint8_t& state = o->head_bytes[0];
    vec3d& lo = o->motion[0];
    vec3d& hi = o->motion[1];
    if (state == kBoundsValid) {
        *min = lo;
        *max = hi;
        return true;
    }
    if (state == kBoundsFailed) return false;
    // Marked as failed before the work starts, so each early return below leaves that state and
    // the object is not tried again. The caller's min and max are then left untouched.
    state = kBoundsFailed;
    object_group* g = o->group;
    if (!g) return false;
    kvMatrix root_transform;
    model_node* root = o->model ? seam_model_root(o->model) : nullptr;
    if (root && seam_model_access) root_transform = seam_model_access->local_matrix(root);
    if (!group_node_bounds(g, root_transform) || !g->points) return false;
    // Model axes to game axes: (z, -x, y). The negated axis swaps which
    // corner holds its least value.
    const vec3d& a = g->points[0];
    const vec3d& b = g->points[1];
    // Corners (1, 2, 3) and (4, 6, 8) give lo (3, -4, 2) and hi (8, -1, 6).
    lo = vec3d(a.z, -b.x, a.y);
    hi = vec3d(b.z, -a.x, b.y);
    state = kBoundsValid;
    *min = lo;
    *max = hi;
    return true;
}

void object_create_instance(object_head* o) {
    if (o->model || !o->group || !o->group->model || !o->group->name) return;
    auto* d = static_cast<dynamic*>(o);
    const bool full = (o->flags & kDynFull) != 0;
    const char* texture = nullptr;
    if (full && (platform::iequals(o->group->name, "officer_mcmdr.3d") ||
                 platform::iequals(o->group->name, "officer_fcmdr.3d")))
        texture = seam_mp_craft_player_name(d);
    kvModel* m = seam_model_by_name(o->group->name, texture);
    // The object stays without a model here, so the next call tries again.
    if (!m) return;
    o->model = m;
    if (full && d->is_person() && d->item_mgr) seam_gear_set_model(d->item_mgr, m);
    seam_model_finish(m);
}

void object_release_instance(object_head* o) {
    if (!o->model) return;
    seam_model_delete(o->model);
    // Cleared so that a second release does nothing and object_create_instance can make a new
    // instance.
    o->model = nullptr;
}
