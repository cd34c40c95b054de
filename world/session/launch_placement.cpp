/*
 * Puts an object into its region and gives it a matching speed and velocity. In space it goes to a
 * station or carrier, or to a transit arrival point when there is none. On a surface a launch_site
 * is filled first, from a base object or from the terrain, and its two points are then turned into
 * region coordinates for place_look_at. The launch_on_water and mzone_start_ globals carry the
 * water state and the scripted start point between these steps. Velocity is worked out last,
 * because it depends on the new axes and the final speed.
 */
#include "world/session/launch_placement.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/model_tags.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/session/launch_sites.h"
#include "world/tables/dock_names.h"
#include "world/vec_math.h"

uint8_t launch_on_water = 0;
uint8_t launch_site_on_water = 0;
float mzone_start_x = -1.0f, mzone_start_y = -1.0f;
int32_t mzone_start_altitude = 0;
int32_t mzone_start_heading = 0;

namespace {

constexpr int kStartWaypointTag = 12;
constexpr int kCarrierCategory = 24;
constexpr double kCell = 204800.0;
constexpr float kFeet = 0.3048f;
constexpr uint8_t kStateLocalOnly = 0x40;
constexpr uint8_t kStateWaiting = 0x20;

bool local_game() { return local_player && !mp_client; }

vec3d normalised(const vec3d& v) {
    vec3d out;
    vec3d_normalize(&out, v);
    return out;
}

vec3d cross(const vec3d& a, const vec3d& b) {
    vec3d out;
    vec3d_cross(&out, a, b);
    return out;
}

model_node* group_root(const object_group* g) { return g && g->model ? seam_model_root(g->model) : nullptr; }

// The start waypoints of a model tree, through the model's own transform or none.
std::vector<hardpoint> start_waypoints(model_node* root, bool use_model_transform) {
    int16_t n = 0;
    model_tag_count(kStartWaypointTag, &n, root);
    // The count sizes the buffer that the collector fills through cursor; zero or less gives an
    // empty vector, which callers read as no waypoint.
    std::vector<hardpoint> points(static_cast<size_t>(n > 0 ? n : 0));
    if (points.empty()) return points;
    hardpoint* cursor = points.data();
    const kvMatrix transform =
        use_model_transform && seam_model_access ? seam_model_access->local_matrix(root) : kvMatrix();
    model_tag_collect(kStartWaypointTag, &cursor, root, transform, nullptr);
    return points;
}

// The launch object of a space region: the station the player state names
// (or, in a local game with no name, the first station); else a carrier.
dynamic* launch_object(region* r, const char* station, bool try_only) {
    for (dynamic* o = r->objects; o; o = o->next_dynamic()) {
        if (!o->class_record || !o->is_station()) continue;
        if ((o->state_bits & kStateLocalOnly) && !local_game()) continue;
        const char* label = seam_object_label_plain(o);
        if (station && *station && label && dock_name_matches(station, label)) return o;
        // Without a name, a networked game matches no station here and goes on to the carriers,
        // unless this is a try.
        if (local_game() && (!station || !*station)) return o;
    }
    if (try_only) return nullptr;
    for (dynamic* o = r->objects; o; o = o->next_dynamic())
        if (o->class_record && o->class_record->category == kCarrierCategory) return o;
    return nullptr;
}

// Beside the launch object: spread over heights and distances by `pick`.
void place_beside(dynamic* c, dynamic* s, int32_t pick) {
    // Picks 0 to 31 give 32 different heights. Pick 5 gives k = 21, so 3750 up and 15000 out; pick
    // 20 gives 36, wrapped to 4, so 9000 down and 12000 out.
    int32_t k = pick + 16;
    if (k > 31) k -= 32;
    const float dz = static_cast<float>(k - 16) * 750.0f;
    const float dd = static_cast<float>(k & 7) * 3000.0f;
    s->scan_progress = kScanFullyKnown;
    vec3d p = s->position;
    // The outward direction runs from the linked object to s, or from the region's origin without
    // a link. It is taken before p is shifted, so the height offset does not tilt it.
    const vec3d d = s->links[0] ? normalised(vec3d_sub(p, s->links[0]->position)) : normalised(p);
    const vec3d a = vec3d_scale(d, 2.0f * s->radius);
    const vec3d b = vec3d_scale(cross(vec3d(0, 0, 1), d), 2.0f * s->radius);
    p.z += dz;
    p = vec3d_add(p, vec3d_scale(d, dd));
    // The craft stands at p + a + b and looks at p + 2a + 2b, which turns its nose away from s.
    place_look_at(c, vec3d_add(vec3d_add(p, b), a), vec3d_add(p, vec3d_add(vec3d_scale(b, 2), vec3d_scale(a, 2))));
    c->speed = c->is_carrier() ? 500.0f : 20.0f;
}

// The player on foot stands at the launch object's first start waypoint.
void place_on_foot(dynamic* c, dynamic* s) {
    seam_detach_contact(c);
    const std::vector<hardpoint> points = start_waypoints(s->model ? seam_model_root(s->model) : nullptr, true);
    if (!points.empty()) {
        vec3d e, f;
        vec3d_rotate(&e, points[0].first, s->placement.axes);
        vec3d_rotate(&f, points[0].second, s->placement.axes);
        place_look_at(c, vec3d_add(e, s->position), vec3d_add(f, s->position));
    } else {
        // Without a waypoint the player stands one radius from the centre, against the direction
        // of column 0, and faces the object.
        place_look_at(c, vec3d_sub(s->position, vec3d_scale(s->placement.axes.column(0), s->radius)), s->position);
    }
    c->speed = 0.0f;
}

bool place_in_space(dynamic* c, region* r, bool try_only, int32_t pick, const player_start_view& player) {
    dynamic* s = launch_object(r, player.launch_station, try_only);
    // The craft may already be in the region's object list, so the carrier search can return the
    // player's own ship; that counts as no launch object.
    if (s && s != player_craft) {
        if (player_craft->state_bits & kStateWaiting) seam_mp_send_docked(s);
        if (static_cast<player_ship*>(c)->is_on_foot)
            place_on_foot(c, s);
        else
            place_beside(c, s, pick);
        return true;
    }
    if (try_only) return false;
    vec3d p, q;
    seam_transit_arrival_point(player_craft, r, &p, &q);
    place_look_at(c, p, q);
    c->speed = !local_game() ? 0.0f : c->is_carrier() ? 500.0f : 20.0f;
    return true;
}

// The terrain's site of the region; false when the terrain does not know
// the planet (reported, nothing placed).
bool terrain_site(dynamic* c, region* r, int32_t pick, const player_start_view& player, launch_site* site) {
    seam_terrain_load_site(r);
    const int32_t size_cells = seam_terrain_planet_cells();
    if (size_cells <= 0) {
        char text[160];
        std::snprintf(text, sizeof text, "Restart: PTE ERROR: planet %s not supported", region_name(r));
        fatal_error(text);
        return false;  // nothing to place by without the planet's grid
    }
    // A cell is 800 * 256 = 204800 wide, the value of kCell, so ten cells give half = 1024000.
    const double half = static_cast<float>(size_cells * 800.0 * 256.0 * 0.5);
    std::string mzone = player.mzone_name ? player.mzone_name : "";
    std::string scene = player.scene_name ? player.scene_name : "";
    // This may replace both names with those of the base record, so it has to run before the cell
    // is looked up.
    const std::string site_model = base_site_model(player, &mzone, &scene);
    int32_t column = 0, row = 0;
    // An unknown cell still counts as success: the site keeps its default g and found stays false.
    if (!seam_terrain_mzone(mzone.c_str(), &column, &row)) return true;
    // Rows run toward negative x and columns toward positive y. With half = 1024000, row 2 and
    // column 3 give the corner (614400, -409600) and the centre (512000, -307200).
    const double x0 = -(row * kCell - half);
    const double y0 = column * kCell - half;
    site->g = vec3d((x0 + (x0 - kCell)) / 2.0, (y0 + (y0 + kCell)) / 2.0, 0.0);
    if (mzone_start_x < 0.0f || mzone_start_y < 0.0f) {
        scene_site(c, mzone, scene, site_model, player.base_name, pick, half, site);
        return true;
    }
    site->start = vec3d(-mzone_start_y, mzone_start_x, 0);
    fixed_point co, si;
    // Multiplying by 65536 widens the 16-bit angle to 32 bits: 16384 becomes 0x40000000, still a
    // quarter turn.
    fixed_sincos(&co, &si, static_cast<uint32_t>(mzone_start_heading) * 65536u);
    site->facing = vec3d_add(site->start, vec3d_scale(normalised(vec3d(double(co), double(si), 0)), 1000.0f));
    // The terrain counts from the grid's corner, so half + y0 is column * 204800 and half - x0 is
    // row * 204800, with the script's offsets added.
    float h = seam_terrain_ground_at(half + y0 + mzone_start_x, half - x0 + mzone_start_y);
    site->g = vec3d(x0, y0, h);
    if (mzone_start_altitude != 0) {
        // Ground below zero counts as water, so a positive altitude is measured from level 0: 1000
        // feet over ground at -50 gives 304.8.
        if (mzone_start_altitude > 0 && h < 0.0f) h = 0.0f;
        h += static_cast<float>(mzone_start_altitude) * kFeet;
        site->g.z = h;
        c->template_bits |= 0x01;
        c->landed = 0;
        c->template_value = h;
    }
    site->frame = placement();
    site->found = true;
    return true;
}

// A planet surface: the player's base in the region, else the terrain: the
// scripted start point in its grid cell, a scene's structure or the cell's
// centre.
void place_on_surface_region(dynamic* c, region* r, int32_t pick, const player_start_view& player) {
    seam_set_planet_record(c, r->link_entry);
    launch_site site;
    // The terrain is asked just when no base object fits. If it fails too, the object stays where
    // it is, though the caller still goes on to set its velocity.
    if (!base_object_site(c, r, player, &site) && !terrain_site(c, r, pick, player, &site)) return;
    c->shot_speed = c->class_record ? static_cast<float>(c->class_record->cruise_speed) : 0.0f;
    c->hold_altitude = -1.0f;
    vec3d p0(0, 0, 0), l(100.0, 0, 0);
    if (site.found) {
        vec3d_rotate(&p0, site.start, site.frame.axes);
        p0 = vec3d_add(p0, site.frame.origin);
        vec3d_rotate(&l, site.facing, site.frame.axes);
        l = vec3d_add(l, site.frame.origin);
    }
    const vec3d along = normalised(vec3d_sub(l, p0));
    // Both points are offsets from g. The object is moved one radius forward along its facing,
    // while the look point is not.
    place_look_at(c, vec3d_add(vec3d_add(site.g, p0), vec3d_scale(along, c->radius)), vec3d_add(site.g, l));
    if (launch_on_water) {
        c->template_bits |= 0x01;
        c->landed = 0;
    }
}

}  // namespace

int start_waypoint(object_group* g, vec3d* first, vec3d* second, bool use_model_transform, int32_t pick) {
    const std::vector<hardpoint> points = start_waypoints(group_root(g), use_model_transform);
    const int n = static_cast<int>(points.size());
    if (n == 0) return 1;  // every caller checks for a waypoint first
    // The remainder keeps the sign of pick: with three waypoints, 7 gives 1 and -7 gives -1, which
    // the next line makes 1.
    int i = local_game() ? 0 : pick % n;
    if (i < 0) i = -i;  // a negative pick spreads the same way
    *first = points[static_cast<size_t>(i)].first;
    *second = points[static_cast<size_t>(i)].second;
    debug_log_printf("Starting at WP #%d (%f,%f,%f) near %s, \n", i, first->x, first->y, first->z,
                     g && g->name ? g->name : "");
    return 1;
}

bool restart_planet_launch(dynamic* c, region* r, bool try_only, int32_t pick) {
    seam_recentre_on_foot_mouse();
    const player_start_view player = seam_player_start();
    if (!r->surface) {
        if (!place_in_space(c, r, try_only, pick, player)) return false;
    } else if (!(player.launch_station && platform::iequals(player.launch_station, "MFB"))) {
        place_on_surface_region(c, r, pick, player);
    }
    const player_ship* ship = static_cast<player_ship*>(c);
    if (c->craft_slot >= 0 && (ship->is_vehicle || ship->is_on_foot)) c->speed = 0.0f;
    c->velocity = vec3d_scale(c->placement.axes.column(0), c->speed);
    return true;
}
