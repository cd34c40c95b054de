/*
 * Drives the terrain engine from the game's side. The frame update starts the engine if needed,
 * loads the region's site, passes on time, destruction and craters, and then pushes the camera
 * position. When that moves the cell grid it has surface objects made, and finally it lifts the
 * camera clear of the ground. The shared pte_bridge record remembers what was last sent, so
 * unchanged frames skip the work, and its refresh flags force it to be done again. Other entry
 * points ready the ground for placements, answer planet queries and record craters.
 */
#include "scene/terrain/bridge/terrain_bridge.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/bridge/surface_objects.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/craters.h"
#include "scene/terrain/engine_setup.h"
#include "scene/terrain/ground_query.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/site_load.h"
#include "scene/terrain/viewer.h"
#include "shell/fatal_error.h"
#include "shell/game_clocks.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

pte_bridge_state pte_bridge;

namespace {

constexpr float kFarEyeOffset = 25600.0f;
constexpr float kCameraClearance = 0.5f;
constexpr float kNoPlanetExtent = 33554432.0f;  // 2^25
constexpr size_t kPlanetNameMax = 39;

const char* planet_name() { return pte_state.current_planet ? pte_state.current_planet->name : ""; }

// Remembers both the region's name and the planet that resulted. pte_holds_planet_of relies on the
// pair to accept a substitute planet; without it the site would be loaded again every frame.
void load_region_site(region* r) {
    pte2LoadSite(region_name(r), pte_state.load_mode);
    std::snprintf(pte_bridge.site_region, sizeof pte_bridge.site_region, "%s", region_name(r));
    pte_bridge.site_planet = pte_state.current_planet;
    const uint32_t day = r->link_entry ? r->link_entry->body_value : 0;
    // The body's value is its day length in minutes, and 0 leaves the engine's time of day alone,
    // which also avoids a division by zero. With a day of 1500, minute 4000 becomes 1000.
    if (day != 0) {
        const uint32_t minutes = static_cast<uint32_t>(game_minute_count) + static_cast<uint32_t>(seam_script_time_offset());
        pte2SetTimeOfDay(static_cast<int>(minutes % day));
    }
    pte_state.rebuild_request = 1;
    pte_bridge.refresh_view = true;
}

// The region's destruction and craters reach the engine's planet record.
void sync_planet_record(region* r) {
    planet_def* p = pte_state.current_planet;
    // The engine's own destroyed mark keeps this from running again each frame. The name is cut to
    // 39 characters and put in upper case for the call, and the current planet is read again
    // afterwards because it may have changed or gone.
    if ((r->flags & kRegionPlanetDestroyed) && !p->destroyed) {
        char name[kPlanetNameMax + 1] = {};
        std::strncpy(name, region_name(r), kPlanetNameMax);
        for (char* c = name; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        pte2DestroyPlanet(name);
        p = pte_state.current_planet;
        if (!p) return;
    }
    // The region's list is replayed only into a record that has no craters, as after a load, so
    // none is stamped twice. Craters made later are stamped directly by pte_add_crater.
    if (p->craters.empty())
        for (const crater_node* c = r->craters; c; c = c->next)
            pte2AddCrater(p->name, c->x, c->z, static_cast<int>(c->radius));
}

// Fills key even when nothing has changed. Grid origins wrap every 256 cells, so the world cell is
// compared too: a move of exactly 256 cells would leave the origins equal.
bool grid_moved(int key[4]) {
    key[0] = pte_state.grid_origin_x;
    key[1] = pte_state.grid_origin_z;
    key[2] = pte_state.world_cell_x;
    key[3] = pte_state.world_cell_z;
    return std::memcmp(key, pte_bridge.last_grid_key, sizeof pte_bridge.last_grid_key) != 0;
}

// The viewer sits at the camera, or at the camera's focus when the camera is
// far above it.
vec3d camera_viewer(const mat3& orientation) {
    const view_state& v = views();
    const vec3d& e = v.eye_offset;
    vec3d turned;
    vec3d_rotate(&turned, e, orientation);
    // The focus is used when the turned offset rises at least 25600. An offset 40000 long that
    // rises just 10000 still puts the viewer at the camera.
    if (vec3d_length(e) < kFarEyeOffset || turned.z < kFarEyeOffset) return vec3d_sub(v.view_focus, e);
    return v.view_focus;
}


}  // namespace

bool pte_holds_planet_of(const region* r) {
    if (!r || !pte_state.current_planet) return false;
    if (strcasecmp(planet_name(), region_name(r)) == 0) return true;
    return pte_bridge.site_planet == pte_state.current_planet && strcasecmp(pte_bridge.site_region, region_name(r)) == 0;
}

double pte_half() { return pte_state.current_planet ? pte_state.current_planet->size * 256.0 * kCellUnits / 2.0 : 0.0; }

// The two conversions undo each other when given the same half. With half 1000, world (200, 50)
// becomes terrain x 1050, z 800, and comes back as (1000 - 800, 1050 - 1000).
void pte_world_to_terrain(double half, double x, double y, double* tx, double* tz) {
    *tx = half + y;
    *tz = half - x;
}

vec3d pte_terrain_to_world(double half, double tx, double height, double tz) { return vec3d(half - tz, tx - half, height); }

// Without a graphics device the engine stays stopped, yet the refresh flags are still set. A
// caller that needs the engine must check started afterwards.
void pte_start() {
    if (!pte_bridge.started && g_gfx) {
        pte2Init();
        pte_bridge.started = true;
        // Wrapped grid origins are never negative, so -1 makes the first comparison after a start
        // count as a move.
        for (int& k : pte_bridge.last_grid_key) k = -1;
    }
    pte_request_refresh();
}

void pte_shutdown() {
    if (!pte_bridge.started) return;
    pte2Shutdown();
    pte_bridge.started = false;
    pte_names_clear();
}

void pte_shutdown_if_started() {
    if (!pte_bridge.started) return;
    pte_request_refresh();
    pte_shutdown();
}

void pte_request_refresh() {
    pte_bridge.refresh_objects = true;
    pte_bridge.refresh_view = true;
}

// With a null point this just gets the planet loaded. A point already inside the loaded area
// leaves the engine's viewer where it is.
void pte_prepare_ground(region* r, const vec3d* point) {
    if (!r || !r->surface) return;
    if (!pte_bridge.started) pte_start();
    if (!pte_bridge.started) return;
    if (!pte_holds_planet_of(r)) load_region_site(r);
    if (!pte_state.current_planet || !point || pte_in_loaded_area(point->x, point->y)) return;
    const double half = pte_half();
    pte2SetViewer(half + point->y, point->z, half - point->x);
    // last_viewer still holds the camera's position, so without this flag a camera that stands
    // still would not bring the window back.
    pte_bridge.refresh_view = true;
}

// column and row are written only when the zone is found, so the caller must not read them after
// false.
bool pte_planet_mzone(const char* planet, const char* zone, int32_t* column, int32_t* row, double* half) {
    if (!pte_bridge.started) pte_start();
    const mzone_record* m = pte_find_mzone(planet, zone, half);
    if (!m) return false;
    *column = m->column;
    *row = m->row;
    return true;
}

// The order matters: the site must be loaded before time and craters are applied, and the viewer
// set before grid position and ground height are read. The planet is tested again after the sync
// because destroying it can leave none.
int pte_update_surface(region* r, const mat3& orientation, bool keep_camera_height, bool create_objects) {
    if (!r) return 0;
    if (!pte_bridge.started) {
        pte_start();
        pte_bridge.refresh_view = true;
    }
    if (!pte_holds_planet_of(r)) load_region_site(r);
    if (!pte_state.current_planet) return 0;
    pte2SetFrameTime(game_minute_count * 1000);
    sync_planet_record(r);
    if (!pte_state.current_planet) return 0;

    const double half = pte_half();
    pte_bridge.half_width = half;
    const vec3d viewer = camera_viewer(orientation);
    const double terrain[3] = {half + viewer.y, viewer.z, half - viewer.x};
    // Compares the raw bytes of the three doubles, so even the smallest change in position counts
    // as a move.
    const bool moved = std::memcmp(terrain, pte_bridge.last_viewer, sizeof terrain) != 0;
    if (pte_bridge.refresh_view || moved) {
        std::memcpy(pte_bridge.last_viewer, terrain, sizeof terrain);
        pte_bridge.refresh_view = false;
        pte2SetViewer(terrain[0], terrain[1], terrain[2]);
        int key[4];
        if (grid_moved(key)) {
            if (create_objects && !(r->flags & kRegionPlanetDestroyed)) {
                // Lets the object pass use the placement list the engine already holds instead of
                // asking for a new one.
                pte_bridge.refresh_objects = true;
                pte_create_surface_objects(r, terrain[0], terrain[2]);
            }
            std::memcpy(pte_bridge.last_grid_key, key, sizeof key);
        }
    }

    // The camera stays half a unit above the ground.
    const double ground = pte_state.ground_height + kCameraClearance;
    // With keep_camera_height the two values are equal and nothing is lifted. Otherwise a viewer
    // at 98 over a limit of 100.5 raises the focus and the render origin by the same 2.5, so the
    // view does not tilt.
    const double height = keep_camera_height ? ground : terrain[1];
    if (ground > height) {
        view_state& v = views();
        v.view_focus.z += ground - height;
        v.render_origin.z += ground - height;
    }
    return 1;
}

float pte_surface_extent() {
    if (!pte_state.current_planet) return kNoPlanetExtent;
    return static_cast<float>(0.75 * pte_state.current_planet->size * kMzoneUnits);
}

int pte_origin_x_km() { return pte_state.current_planet ? static_cast<int>(pte_state.origin_x * 0.001) : 0; }
int pte_origin_z_km() { return pte_state.current_planet ? static_cast<int>(pte_state.origin_z * 0.001) : 0; }

// The check covers a null region and a missing planet, so p is valid after it. The radius is kept
// in cells on the region's list, from which sync_planet_record can stamp the crater again after a
// reload.
void pte_add_crater(region* r, double x, double y, dynamic*, dynamic*, float radius) {
    planet_def* p = pte_state.current_planet;
    // The whole name, any case: "ARC" is not "ARCTURUS".
    if (!pte_holds_planet_of(r)) return;
    auto* c = new (std::nothrow) crater_node;
    if (!c) fatal_out_of_memory("pte_interface", __LINE__);
    const double half = pte_half();
    pte_world_to_terrain(half, x, y, &c->x, &c->z);
    c->radius = radius / kCellUnits;
    c->next = r->craters;
    r->craters = c;
    pte2AddCrater(p->name, c->x, c->z, static_cast<int>(c->radius));
}
