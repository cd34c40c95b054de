/*
 * Finds the start point of a surface launch and writes it into a launch_site as a base point g,
 * two model points and the frame that turns them. base_object_site works alone on the region's
 * objects. The terrain route first calls base_site_model, which may change the cell and scene
 * names, and then scene_site, which tries the base's own structure before any other. Water is
 * recorded in launch_on_water before a structure is chosen, because take_waypoint passes it on to
 * launch_site_on_water.
 */
#include "world/session/launch_sites.h"

#include <vector>

#include "platform/paths.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/model_tags.h"
#include "world/placement_helpers.h"
#include "world/random.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/session/launch_placement.h"
#include "world/tables/bases_table.h"
#include "world/tables/dock_names.h"

namespace {

constexpr int kBaseTag = 24;
constexpr int kStartWaypointTag = 12;
// The same number as kBaseTag, but this one is compared with a class record's category, not looked
// up as a tag.
constexpr int kCarrierCategory = 24;
constexpr uint32_t kClassLeavesRegion = 0x8;

bool local_game() { return local_player && !mp_client; }

bool same_text(const char* a, const char* b) { return a && b && platform::iequals(a, b); }

int start_waypoint_count(object_group* g) {
    if (!g || !g->model) return 0;
    int16_t n = 0;
    model_tag_count(kStartWaypointTag, &n, seam_model_root(g->model));
    return n;
}

// `class_index_by_name`: the class whose model file is that name; the class
// count when none is.
int class_index_by_model(const std::string& model) {
    for (int i = 0; objdef_names && i < objdefs_count; ++i)
        if (same_text(objdef_names[i].model_file, model.c_str())) return i;
    return objdefs_count;
}

// class_index has to be below objdefs_count; both callers drop the not-found value first.
object_group* class_group(int class_index) {
    const char* file = objdef_names[class_index].model_file;
    return file ? seam_group_find_or_load(file) : nullptr;
}

// The placed instances of a ".3dg" file: the model name and node placement of each.
struct site_instance {
    std::string model;
    placement at;
};

std::vector<site_instance> site_instances(const std::string& file) {
    std::vector<site_instance> out;
    // The callback captures nothing, so the vector travels through ctx; the names are copied into
    // strings.
    seam_model_instances(
        file.c_str(),
        [](void* ctx, const model_instance_place& p) {
            static_cast<std::vector<site_instance>*>(ctx)->push_back({p.model_name ? p.model_name : "", p.at});
        },
        &out);
    return out;
}

void take_waypoint(dynamic* c, object_group* g, const placement& at, int32_t pick, launch_site* site) {
    // The points stay in the model's own space, since the instance's placement supplies the
    // transform through site->frame.
    start_waypoint(g, &site->start, &site->facing, false, pick);
    site->frame = at;
    site->found = true;
    c->speed = 0.0f;
    if (launch_on_water) launch_site_on_water = 1;
}

// First pass: the base's own structure in the site model named by its record.
void base_structure(dynamic* c, const std::vector<std::string>& objects, const std::string& site_model,
                    const char* base_name, launch_site* site) {
    for (const std::string& object : objects) {
        const std::string file = object + ".3dg";
        // An empty site_model matches nothing, because file ends in .3dg.
        if (!platform::iequals(file, site_model)) continue;
        for (const site_instance& instance : site_instances(file)) {
            const int index = class_index_by_model(instance.model);
            if (index >= objdefs_count) continue;
            if (!class_tag24_is(class_by_index(index), base_name, nullptr)) continue;
            object_group* g = class_group(index);
            if (start_waypoint_count(g) > 0) take_waypoint(c, g, instance.at, 0, site);
            // The first instance with the base's tag ends the search even without a waypoint;
            // found then stays false and any_structure gets its turn.
            break;
        }
    }
}

// Second pass: a structure of each scene object with start waypoints, spread
// by pick; the last object that has one decides.
void any_structure(dynamic* c, const std::vector<std::string>& objects, int32_t pick, launch_site* site) {
    for (const std::string& object : objects) {
        std::vector<std::pair<object_group*, placement>> candidates;
        for (const site_instance& instance : site_instances(object + ".3dg")) {
            const int index = class_index_by_model(instance.model);
            if (index >= objdefs_count) continue;
            object_group* g = class_group(index);
            if (start_waypoint_count(g) > 0) candidates.emplace_back(g, instance.at);
        }
        const int m = static_cast<int>(candidates.size());
        if (m == 0) continue;
        // With three candidates, pick 7 takes candidate 1 and hands on 7 / 3 = 2 as the waypoint
        // pick, so players are spread over the structures before they are spread over waypoints. A
        // local game draws the structure at random and gets its first waypoint.
        int q = local_game() ? game::rand() % m : pick % m;
        if (q < 0) q = -q;  // a negative pick spreads the same way
        take_waypoint(c, candidates[static_cast<size_t>(q)].first, candidates[static_cast<size_t>(q)].second, pick / m,
                      site);
    }
}

}  // namespace

bool class_tag24_is(const class_info* c, const char* a, const char* b) {
    const class_variable_node* tag = c ? c->find_tag(kBaseTag) : nullptr;
    if (!tag || !tag->value || tag->value->kind != kVarString || !tag->value->value.text) return false;
    const char* text = tag->value->value.text;
    return (b && dock_name_matches(b, text)) || same_text(text, a);
}

bool base_object_site(dynamic* c, region* r, const player_start_view& player, launch_site* site) {
    for (dynamic* o = r->objects; o; o = o->next_dynamic()) {
        if (!class_tag24_is(o->class_node, player.base_name, player.launch_station)) continue;
        // Hostility in either direction rules the base out.
        if (o->is_hostile_to(c, false) || c->is_hostile_to(o, false)) continue;
        site->g = o->position;
        if (start_waypoint_count(o->group) > 0) {
            // The pick is 0, so players share the first waypoint. take_waypoint is not used, so
            // launch_site_on_water and the speed are left alone.
            start_waypoint(o->group, &site->start, &site->facing, true, 0);
            if (o->model && seam_model_access) site->frame = placement_at_node(seam_model_access->local_matrix(seam_model_root(o->model)));
        }
        // An object of this category without the leaves-region flag is treated as floating: its
        // start height is level 0, not the object's own.
        if (o->class_record && o->class_record->category == kCarrierCategory &&
            !(o->class_record->flags & kClassLeavesRegion)) {
            launch_on_water = 1;
            site->g.z = 0.0;
        }
        site->found = true;
        return true;
    }
    return false;
}

std::string base_site_model(const player_start_view& player, std::string* mzone, std::string* scene) {
    if (!player.base_name || !*player.base_name) return {};
    const lbasesmp_record* first = nullptr;
    const lbasesmp_record* taken = nullptr;
    for (const lbasesmp_record& record : lbasesmp_table) {
        if (!platform::iequals(record.name, player.base_name)) continue;
        if (!first) first = &record;
        // An exact cell and scene match wins, and an empty scene fits any record of the cell.
        // Failing that, the base's first record is used, so the cell asked for can change.
        if (record.text_1 == *mzone && (scene->empty() || record.text_2 == *scene)) {
            taken = &record;
            break;
        }
    }
    if (!taken) taken = first;
    if (!taken || taken->name.empty()) return {};
    *mzone = taken->text_1;
    *scene = taken->text_2;
    if (player.set_launch_site) player.set_launch_site(mzone->c_str(), scene->c_str());
    return taken->text_3;
}

void scene_site(dynamic* c, const std::string& mzone, const std::string& scene, const std::string& site_model,
                const char* base_name, int32_t pick, double half, launch_site* site) {
    double x = 0.0, z = 0.0;
    std::vector<std::string> objects;
    const bool known = seam_terrain_scene(
        mzone.c_str(), scene.c_str(), &x, &z,
        [](void* ctx, const char* model) { static_cast<std::vector<std::string>*>(ctx)->push_back(model ? model : ""); },
        &objects);
    // Here g keeps the cell centre that terrain_site put there.
    if (!known) return;
    const float h = seam_terrain_ground_at(x, z);
    // Turns corner-based terrain coordinates into centred region ones: half = 1024000, x = 600000
    // and z = 400000 give (624000, -424000).
    site->g = vec3d(half - z, x - half, h);
    // This has to be settled before the structure passes, since take_waypoint reads
    // launch_on_water.
    if (h < 0.0f) {
        launch_on_water = 1;
        site->g.z = 0.0;
    }
    base_structure(c, objects, site_model, base_name, site);
    if (!site->found) any_structure(c, objects, pick, site);
}
