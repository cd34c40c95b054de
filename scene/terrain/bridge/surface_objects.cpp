/*
 * Turns the terrain engine's placement list into live objects of a region. Each placement name is
 * resolved to a single model or to a model group, its transform is built in reusable temporary
 * dynamics, and those are handed to one creation routine. That routine looks up the region's entry
 * for the placement id and member number and makes a dynamic when the entry has none. While a
 * group is being made, shared creation state carries the race and caste of its scene and a running
 * portal count. The remaining functions renew the entries' keep-alive times and pick an object
 * near a point.
 */
#include "scene/terrain/bridge/surface_objects.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/ground_query.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "platform/paths.h"
#include "player/texts/info_texts.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region_lists.h"
#include "world/vec_math.h"

namespace {

constexpr double kPlacementRadius = 19200.0;
// A full turn is 2^32, so one degree is 2^32 / 360, rounded up. In float arithmetic 90 degrees
// comes out as exactly 0x40000000, and 360 degrees as 2^32, which wraps to 0.
constexpr uint32_t kDegreesToAngle = 11930465u;
constexpr uint32_t kClassFlag20 = 0x20;
constexpr uint32_t kHeadFlag = 0x80000000u;
constexpr int kFatalUnknownObjectExit = 1;

// The scene fields count only while scene_override is set; otherwise race and caste come from the
// placement's own region. djp_count starts again at 0 for each group.
struct creation_state {
    int scene_race = 0, scene_caste = 0;
    bool scene_override = false;
    int djp_count = 0;
};
creation_state creation;

// Temporary objects that carry a placement into the creation.
dynamic& temp_anchor() {
    // Made on first use and kept until the program ends. Every caller gets the same object, so its
    // contents hold only until the next temp_object call on it.
    static dynamic* d = new dynamic;
    return *d;
}
dynamic& temp_member() {
    static dynamic* d = new dynamic;
    return *d;
}

// The step through int64_t lets negative angles wrap: -90 gives 0xC0000000. Converting a negative
// float straight to unsigned is undefined.
uint32_t binary_angle(float degrees) { return static_cast<uint32_t>(static_cast<int64_t>(degrees * kDegreesToAngle)); }

// Rotations do not commute, so the order z, y, x is part of the result. The record's height is not
// used: the object is put on the ground under its x and z.
void place_from_record(dynamic& o, const object_placement& rec) {
    o.placement.reset();
    if (rec.angle_b != 0.0f) matrix3_rotate_z(&o.placement, binary_angle(rec.angle_b));
    if (rec.angle_a != 0.0f) matrix3_rotate_y(&o.placement, binary_angle(rec.angle_a));
    if (rec.angle_c != 0.0f) matrix3_rotate_x(&o.placement, binary_angle(rec.angle_c));
    const double half = pte_half();
    vec3d p = pte_terrain_to_world(half, rec.x, 0.0, rec.z);
    p.z = pte_ground_height(p);
    o.position = p;
    o.placement.origin = p;
}

void temp_object(dynamic& o, region* r, int class_index, object_group* group) {
    object_init(&o, r, static_cast<int16_t>(class_index), group, 1, 0, 0);
}

// Indices of 15 and up are folded to 14, while caste_of below folds its out-of-range values to 0.
// A record without a region gets index 0 in both.
int race_of(const object_placement& rec) {
    if (creation.scene_override) return creation.scene_race;
    const int race = rec.region ? race_index(rec.region->race) : 0;
    return race >= 15 ? 14 : race;
}

int caste_of(const object_placement& rec) {
    if (creation.scene_override) return creation.scene_caste;
    const int caste = rec.region ? caste_index(rec.region->caste) : 0;
    return caste >= 20 ? 0 : caste;
}

[[noreturn]] void unknown_object(const char* name) {
    char text[128];
    std::snprintf(text, sizeof text, "PTE reference to unknown object: %s\n", name);
    debug_log_printf("%s", text);
    fatal_error(text);
    // The program cannot go on without the object: a failure, not a success.
    fatal_shutdown_exit(kFatalUnknownObjectExit);
}

// The anchor holds the transform of the whole group and is not itself added to the region. Each
// usable head object of the group is copied into the second temporary with its group-relative
// placement, then created against the anchor.
void create_group_objects(region* r, const object_placement& rec, object_group* g) {
    dynamic& anchor = temp_anchor();
    temp_object(anchor, r, 0, g);
    place_from_record(anchor, rec);
    const double half = pte_half();
    if (scene_record* s = pte_find_scene_at(pte_terrain_to_world(half, rec.x, rec.height, rec.z), pte_state.current_planet);
        s && s->race[0] && s->caste[0]) {
        // The override needs both a race and a caste from the scene at this spot; with either one
        // empty, the members fall back to the placement's region.
        creation.scene_race = race_index(s->race);
        creation.scene_caste = caste_index(s->caste);
        creation.scene_override = true;
    }
    creation.djp_count = 0;
    int n = 0;
    for (object_head* o = g->objects; o; o = o->next) {
        if (!(o->flags & kHeadFlag) || !o->group || !o->group->name) continue;
        const int class_index = class_index_by_name(o->group->name);
        // A member without a known class is passed over before n is raised, so it uses up no
        // number. Members are numbered from 1 because 0 is the key of a single object. The number
        // is half of the entry's key, so the same group must give the same sequence each time for
        // its entries to be found again.
        if (class_index >= objdefs_count) continue;
        dynamic& member = temp_member();
        temp_object(member, r, class_index, o->group);
        member.placement = o->placement;
        member.head_bytes[0] = o->head_bytes[0];
        ++n;
        pte_create_surface_object(r, rec.id, n, &anchor, &member, rec);
    }
    // The override must end with the group, or later single placements would take this scene's
    // race and caste.
    creation.scene_override = false;
}

}  // namespace

// A linear search in which the first match wins. A null name or a missing table also gives
// objdefs_count, so callers must test the result against that count before indexing.
int class_index_by_name(const char* model_file) {
    for (int i = 0; objdef_names && model_file && i < objdefs_count; ++i)
        if (objdef_names[i].model_file && platform::iequals(objdef_names[i].model_file, model_file)) return i;
    return objdefs_count;
}

void placed_object_init(placed_object* p, int32_t id, int32_t k, dynamic* d, uint32_t flags) {
    p->link = nullptr;
    p->object = d;
    p->id[0] = id;
    p->id[1] = k;
    p->flags = flags;
    p->position = vec3d();
    p->keep_alive_ms = 0;
}

// Can be called repeatedly over the same area: placements whose entries already hold an object
// just have their keep-alive time renewed. The loop stops at kMaxPlacements whatever count was
// reported.
void pte_create_surface_objects(region* r, double x, double z) {
    if (!r || !pte_state.current_planet) return;
    int count = pte_state.placement_count;
    if (!pte_bridge.refresh_objects || count <= 0)
        count = pte2PlaceObjects(pte_state.current_planet->index, x, z, static_cast<float>(kPlacementRadius), 0);
    pte_bridge.refresh_objects = false;
    for (int i = 0; i < count && i < kMaxPlacements; ++i) {
        const object_placement& rec = pte_state.placements[i];
        const char* name = rec.name ? rec.name : "";
        if (debug_level >= 3) debug_log_printf("%s Height: %f\n", name, rec.height);
        // A single model is tried before a group: the name "hut" is looked up as "hut.3D" in the
        // class table, and then loaded as "hut.3DG" if no class has that file.
        const std::string single = std::string(name) + ".3D";
        const int class_index = class_index_by_name(single.c_str());
        if (class_index < objdefs_count) {
            object_group* g = seam_group_find_or_load(objdef_names[class_index].model_file);
            // A known class whose model does not load is skipped, whereas a name that is neither a
            // class nor an instance group ends the program below.
            if (!g) continue;
            dynamic& o = temp_anchor();
            temp_object(o, r, class_index, g);
            place_from_record(o, rec);
            // A single object is its own anchor and has member number 0, which selects the plain
            // ground placement in pte_create_surface_object.
            pte_create_surface_object(r, rec.id, 0, &o, &o, rec);
            continue;
        }
        const std::string group_name = std::string(name) + ".3DG";
        object_group* g = group_create_from_model(group_name.c_str());
        if (!g || !(g->group_flags & kGroupFromInstances)) unknown_object(name);
        create_group_objects(r, rec, g);
    }
}

// Three cases: an entry marked destroyed gives null, an entry with an object is kept and renewed,
// and a missing entry or one without an object gets a new dynamic. The anchor and member are read
// as patterns, so the caller may reuse them afterwards.
placed_object* pte_create_surface_object(region* r, int32_t id, int32_t k, dynamic* anchor, dynamic* member,
                                         const object_placement& rec) {
    placed_object* p = region_find_mp_entry(r, id, k);
    if (p && (p->flags & kPlacedDestroyed)) return nullptr;
    dynamic* d = nullptr;
    bool created = false;
    if (p && p->object) {
        p->keep_alive_ms = kKeepAliveMs;
        d = p->object;
    } else {
        if (!p) {
            p = new (std::nothrow) placed_object;
            if (!p) fatal_out_of_memory("pte_interface", __LINE__);
            placed_object_init(p, id, k, nullptr, 0);
            p->keep_alive_ms = kKeepAliveMs;
            // The region's list holds the entry from here on, which is how the next call with the
            // same id and k finds it.
            region_add_mp_entry(r, p);
        }
        const dynamic_class* mc = member->class_record;
        if (!mc || !(mc->flags & kClassFlag20)) p->flags |= kPlacedClassLacks20;
        d = new (std::nothrow) dynamic;
        if (!d) fatal_out_of_memory("pte_interface", __LINE__);
        d->init(r, member->class_index, nullptr, 0, mp_client ? 0 : 1);
        // Successive portals of one group take successive nodes: the first moves on by 0, the
        // second by 1, and so on.
        if (d->class_index == portal_class && d->class_node) d->class_node += creation.djp_count++;
        const char* label = objdef_names && d->class_index < objdefs_count ? objdef_names[d->class_index].model_file : "";
        debug_log_printf("%s: %d,%d\n", label, id, k);
        d->placement = member->placement;
        d->head_bytes[0] = member->head_bytes[0];
        d->velocity = vec3d();
        region_add_dynamic(r, d, nullptr);
        d->race = static_cast<uint8_t>(race_of(rec));
        d->caste = static_cast<uint8_t>(caste_of(rec));
        debug_log_printf("%s id %d,%3d created on surface ", label, id, k);
        p->object = d;
        // The link runs both ways: the entry finds its object, and pte_keep_alive reaches the
        // entry from the object.
        d->group_entry = p;
        if (mp_client) d->flags |= 0x10000000u | 0x4000u;
        created = true;
    }
    // Applied to existing objects as well as new ones, so an entry marked gone puts its status
    // back on the object at each pass. The class decides between hidden and gone.
    if (p->flags & kPlacedGone)
        d->status = d->class_record && (d->class_record->flags & kClassHiddenWreck) ? kStatusHidden : kStatusGone;
    // The position is worked out once per entry. While the flag stays set, later passes leave the
    // object where it is, even if it has moved since.
    if (!(p->flags & kPlacedPositioned) && d) {
        vec3d at;
        if (k == 0) {
            at = anchor->position;
            at.z = pte_ground_height(at);
        } else {
            transform_combine(&d->placement, member->placement, anchor->placement);
            vec3d turned;
            vec3d_rotate(&turned, member->placement.origin, anchor->placement.axes);
            at = vec3d_add(anchor->position, turned);
            // Keeps the member's height relative to the anchor but measures it from the ground
            // under the member itself. If the combined origin lies 30 above the anchor and the
            // ground there is at 90, the member stands at 120.
            at.z = pte_ground_height(at) + d->placement.origin.z - anchor->position.z;
        }
        p->position = at;
        debug_log_printf(" :object ti_tag->position: %f,%f,%f\n", at.x, at.y, at.z);
        d->placement.origin = at;
        d->position = at;
        if (created) {
            p->flags |= kPlacedCreatedHere;
            d->ground_height = static_cast<float>(at.z);
        }
        p->flags |= kPlacedPositioned;
    }
    return p;
}

// Null and objects without a placement entry are accepted and ignored, so callers can pass any
// reference unchecked.
void pte_keep_alive(dynamic* d) {
    if (d && d->group_entry) d->group_entry->keep_alive_ms = kKeepAliveMs;
}

// Renews the objects that d refers to, not d itself, so that what it targets, follows or is linked
// to has its time extended.
void pte_mark_object_refs(dynamic* d) {
    if (!d) return;
    for (dynamic* ref : {d->target.get(), d->leader.get(), d->defended.get(), d->order_target.get(),
                         d->dock_target.get(), d->tow_partner.get(), d->held_by.get(), d->tow_destination.get(),
                         d->lock_target, d->home()})
        pte_keep_alive(ref);
    for (dynamic* ref : d->links) pte_keep_alive(ref);
}

// Distance is measured from the adjusted point to the object's position, not to where the line
// meets the model. On a tie the object earlier in the region's list is kept.
dynamic* surface_pick_object(region* r, const vec3d& point, float max_distance) {
    if (!r) return nullptr;
    vec3d p = point;
    const float h = pte_ground_height(p);
    // The point drops to the ground, except over ground below zero, where a point at or above zero
    // keeps its height. With ground at -30, a point at 5 stays at 5 and one at -10 goes to -30.
    if (h >= 0.0f || p.z < 0.0) p.z = h;
    dynamic* best = nullptr;
    double best_d2 = 0.0;
    for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
        if (d == player_craft || !d->model) continue;
        const vec3d rel = vec3d_sub(p, d->position);
        vec3d q;
        // The test is made in the object's own frame, so the segment runs along the object's z
        // axis, two radii either way from its origin.
        vec3d_unrotate(&q, rel, d->placement.axes);
        const double reach = 2.0 * d->radius;
        const kvVector top = game_to_engine(vec3d(q.x, q.y, reach));
        const kvVector bottom = game_to_engine(vec3d(q.x, q.y, -reach));
        float t = 0.0f;
        if (!seam_crash_segment_mesh(d->model, t, bottom, top, !d->is_special_ready(), 0.0f)) continue;
        const double d2 = rel.x * rel.x + rel.y * rel.y + rel.z * rel.z;
        // Both sides are squared, which saves a square root for each object.
        if (max_distance != 0.0f && d2 > double{max_distance} * max_distance) continue;
        if (!best || d2 < best_d2) {
            best = d;
            best_d2 = d2;
        }
    }
    return best;
}
