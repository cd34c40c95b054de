/*
 * Keeps the map's one shared view, the global tacops, and steps it between a free view and three
 * surface modes of rising detail: planet map, MZONE map and scene. Zooming in or setting a range
 * first pushes the present view on a newest-first history, then changes mode, camera and range;
 * going back pops nodes until the range grows. A reset drops that history and returns to free
 * mode, so opening resets first and picks the craft to track afterwards. A non-null tacops_region
 * is what marks the screen as open. The view and its history hold raw object pointers, which
 * tacops_forget_object clears.
 */
#include "mission/tacops/tacops_state.h"

#include "mission/seams.h"

#include <cstdio>
#include <new>

#include "audio/game_sound.h"
#include "display/hud/layouts/lower_frames.h"
#include "display/targeting/radar_contacts.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/space/planet_sphere.h"
#include "menus/orders/recent_lists.h"
#include "motion/transit/transit_sequences.h"
#include "shell/fatal_error.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/window_proc.h"
#include "world/combat/shots.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

tacops_state_t tacops;

namespace {

// 63 sets the six lowest bits, so labels, world, planet picture, grid and routes start on. The
// target view (0x40) and long labels (0x80) start off, and since 0x100 and 0x200 are clear,
// waypoint heights and route ranges show.
constexpr int32_t kInitialDisplayFlags = 63;
constexpr int32_t kInitialContactFilter = 0x7F7FFD;

void free_history() {
    while (tacops_view_node* n = tacops.history) {
        tacops.history = n->next;
        delete n;
    }
}

// The oldest nodes past the cap go (the history is newest first).
void trim_history() {
    // Walks to node 64 and deletes whatever hangs behind it. As this runs after each push, at most
    // one node goes at a time.
    int depth = 0;
    for (tacops_view_node* n = tacops.history; n; n = n->next) {
        if (++depth < kTacopsHistoryCap) continue;
        while (tacops_view_node* old = n->next) {
            n->next = old->next;
            delete old;
        }
        return;
    }
}

void clear_mzone() {
    tacops.mzone = nullptr;
    tacops.mzone_valid = false;
}

}  // namespace

bool tacops_on_surface() { return tacops_region && tacops_region->surface != 0; }

// 102400 is half of kMzoneSize, so a planet 4 cells wide gives 409600 and its map runs from
// -409600 to 409600 on both axes.
double tacops_planet_half() {
    const planet_def* p = pte_state.current_planet;
    return p ? p->size * 102400.0 : 0.0;
}

void tacops_top_down() {
    tacops.heading = 0;
    tacops.pitch = kTacopsTopDownPitch;
}

void tacops_move_camera(const vec3d& to) {
    tacops.camera.x = to.x;
    tacops.camera.y = to.y;
}

void tacops_stop_sounds() {
    seam_hide_weather();
    sound_rain(0.0f);
    sound_wind(0.0f);
}

void tacops_open() {
    tacops_stop_sounds();
    tacops.mzone_valid = false;
    tacops.mouse.buttons = mouse_buttons;
    strike_camera_mode = 0;
    pte_request_refresh();
    std::snprintf(tacops.link_text, sizeof tacops.link_text, "%s", msgtree_lookup("TACOPS_TACLINK_LOCAL"));
    tacops_click_mode = kTacopsNoOrder;
    tacops_close_requested = false;
    // A region chosen beforehand is kept, otherwise the player's is taken. With neither,
    // tacops_region stays null and the screen does not open.
    if (!tacops_region && player_craft) tacops_region = player_craft->region;
    if (!tacops_region) return;
    views().watched_object = nullptr;
    tacops.tracked = nullptr;
    // The full reset clears tracked, so it has to run before the player's craft is tracked below.
    tacops_reset(true);
    tacops.mouse.world_point = tacops.camera;
    if (tacops_region->surface && player_craft) {
        tacops.tracked = player_craft;
        // The history is empty here, so this stores the kTacopsZoomMax view as its first node, and
        // zooming out can return to it. A craft of radius 10 gives a range of 40.
        tacops_set_zoom(player_craft->radius * 4.0f);
    }
}

void tacops_close() {
    free_history();
    // Clearing the region comes before the craft switch, so a map reset made during transit finds
    // the screen closed and leaves the pilot's screen flash running.
    tacops_region = nullptr;
    views().watched_region = nullptr;
    radar_contact_count = -1;
    planet_texture_cache_reset();
    if (local_player && player_craft && player_craft->craft_slot >= 0) transit_switch_craft(player_craft->craft_slot);
}

// A partial reset keeps camera, angles, range and tracked object once they have been initialised;
// both kinds return to free mode and drop the cell, the history and the pick list.
void tacops_reset(bool full) {
    clear_mzone();
    pte_request_refresh();
    strike_camera_mode = 0;
    tacops.map_clock = 0;
    tacops.view_mode = kTacopsFree;
    if (full || !tacops.initialised) {
        views().watched_object = nullptr;
        tacops.heading = 0;
        tacops.pitch = kTacopsTopDownPitch;
        tacops.roll = 0;
        tacops.tracked = nullptr;
        tacops.camera = vec3d{};
        tacops.zoom = kTacopsZoomMax;
        tacops.initialised = true;
    }
    tacops.mouse.ignore_until_released = true;
    free_history();
    tacops.pick_count = 0;
    // With a count of -1 the loop over the radar contacts in tacops_draw_units runs zero times.
    radar_contact_count = -1;
    menu_view_seen = -1;
    views().view_slot = kViewNone;
    // Only the open screen's flash: menus and transit reset the map while it
    // is closed, and the pilot's view keeps its hit and jump flashes.
    if (tacops_region) screen_flash_ms = 0;
    g2d_clear_screen();
}

void tacops_init() {
    free_history();
    recent_lists_clear();
    tacops_display_flags = kInitialDisplayFlags;
    tacops_radar_filter = kInitialContactFilter;
    tacops.tracked = nullptr;
    // Makes the next tacops_reset a full one even when it is called with false.
    tacops.initialised = false;
    tacops.camera = vec3d{};
    tacops.mouse = tacops_mouse_state{};
    tacops_panel_page = 0;
    tacops_click_mode = kTacopsNoOrder;
    tacops_close_requested = false;
    tacops_selected_slot = 0;
    tacops.target_distance = 1.0f;
    tacops.target_heading = tacops.target_pitch = tacops.target_roll = 0;
    tacops.zoom = kTacopsZoomMax;
    tacops.map_clock = 0;
    tacops.pick_count = 0;
    clear_mzone();
}

void tacops_forget_object(dynamic* d) {
    if (!d) return;
    if (tacops_object == d) tacops_object = nullptr;
    if (tacops.tracked == d) tacops.tracked = nullptr;
    // Walks by the address of each link, so removing the newest node needs no special case. The
    // link moves on only when a node is kept, which handles several matching nodes in a row.
    for (tacops_view_node** link = &tacops.history; *link;) {
        tacops_view_node* n = *link;
        if (n->tracked == d) {
            *link = n->next;
            delete n;
        } else {
            link = &n->next;
        }
    }
}

// While one object stays tracked, only the first push is stored: further zoom steps add nothing,
// and a single step back leaves them all.
void tacops_view_push() {
    if (tacops.tracked && tacops.history && tacops.history->tracked == tacops.tracked) return;
    tacops_view_node* n = new (std::nothrow) tacops_view_node;
    if (!n) fatal_out_of_memory("Tacops", __LINE__);
    n->camera = tacops.camera;
    n->heading = tacops.heading;
    n->pitch = tacops.pitch;
    n->roll = tacops.roll;
    n->view_mode = tacops.view_mode;
    n->zoom = tacops.zoom;
    n->viewed = tacops.tracked ? tacops.tracked->region : tacops_region;
    n->tracked = tacops.tracked;
    n->mzone = tacops.mzone;
    n->mzone_valid = tacops.mzone_valid;
    n->next = tacops.history;
    tacops.history = n;
    trim_history();
}

int tacops_history_depth() {
    int n = 0;
    for (const tacops_view_node* p = tacops.history; p; p = p->next) ++n;
    return n;
}

// Pops views until one has a larger range than the starting one, so a step back widens the view
// when the history allows. From 1600 with nodes of 800 and 204800, the 800 is passed over and
// 204800 is restored. If no node is wider, the oldest one stays in force.
void tacops_view_back() {
    const float before = tacops.zoom;
    while (tacops_view_node* n = tacops.history) {
        tacops.history = n->next;
        tacops.zoom = n->zoom;
        tacops.camera = n->camera;
        tacops.heading = n->heading;
        tacops.pitch = n->pitch;
        tacops.roll = n->roll;
        tacops.tracked = n->tracked;
        tacops.mzone = n->mzone;
        tacops.mzone_valid = n->mzone_valid;
        tacops.view_mode = n->view_mode;
        if (tacops.view_mode == kTacopsFree || tacops.view_mode == kTacopsPlanetMap) {
            tacops.map_clock = 0;
            clear_mzone();
        }
        if (tacops.view_mode == kTacopsPlanetMap || tacops.view_mode == kTacopsMzoneMap) tacops.tracked = nullptr;
        delete n;
        if (tacops.zoom > before) break;
    }
    // Recentres on the restored cell; keep_zoom leaves the restored range alone and avoids pushing
    // a new node.
    if (tacops.view_mode == kTacopsMzoneMap && tacops.mzone) tacops_zoom_to_mzone(tacops.mzone, true);
}

void tacops_set_zoom(float range) {
    tacops_view_push();
    if (tacops.view_mode != kTacopsFree) {
        // Outside free mode the range picks the mode: 1600 gives the scene and 102400 the MZONE
        // map, while 409600 leaves the mode unchanged.
        if (range <= kMzoneZoom) tacops.view_mode = range <= 25600.0f ? kTacopsScene : kTacopsMzoneMap;
        if (tacops.view_mode == kTacopsPlanetMap || tacops.view_mode == kTacopsMzoneMap) tacops_top_down();
        if (tacops.view_mode == kTacopsPlanetMap) clear_mzone();
    }
    tacops.zoom = range;
}

void tacops_zoom_out() {
    if (tacops.view_mode == kTacopsPlanetMap) return;
    // At the widest range there is nothing left to widen, so the view resets. Below it the history
    // is preferred, and doubling serves only when that is empty.
    if (tacops.zoom >= kTacopsZoomMax)
        tacops_reset(true);
    else if (tacops.history)
        tacops_view_back();
    else
        tacops.zoom *= 2.0f;
}

void tacops_zoom_in() {
    const vec3d at = tacops.mouse.world_point;
    const int mode = tacops.view_mode;
    if (mode == kTacopsPlanetMap || mode == kTacopsMzoneMap) {
        if (!tacops_inside_planet_map(at.x, at.y, mode == kTacopsPlanetMap)) return;
        // The push precedes the camera move and the clearing of the cell, so the node keeps the
        // view as it was before the step.
        tacops_view_push();
        tacops_move_camera(at);
        // The planet map shows x at half scale.
        if (mode == kTacopsPlanetMap) tacops.camera.x *= 2.0;
        clear_mzone();
        // Uses the saved mode, since view_mode changes here and the next line still needs the mode
        // zoomed from.
        tacops.view_mode = mode + 1;
        tacops.zoom = mode == kTacopsPlanetMap ? kMzoneZoom : 12800.0f;
        return;
    }
    if (tacops.zoom <= kTacopsZoomMin) {
        tacops.zoom = kTacopsZoomMin;
        return;
    }
    tacops_view_push();
    tacops_move_camera(at);
    tacops.zoom *= 0.5f;
}

void tacops_zoom_to_mzone(mzone_record* cell, bool keep_zoom) {
    if (!cell || !pte_state.current_planet) return;
    const double h = tacops_planet_half();
    tacops.mzone = cell;
    tacops.mzone_valid = true;
    if (!keep_zoom) tacops_set_zoom(kMzoneZoom);
    // Row 0 lies at the highest x and column 0 at the lowest y. With 4 cells, half is 409600, so
    // row 0, column 0 centres on x 307200, y -307200.
    const vec3d centre{h - cell->row * kMzoneSize - kMzoneSize / 2, cell->column * kMzoneSize - h + kMzoneSize / 2, 0};
    tacops_move_camera(centre);
    tacops.mouse.drag_anchor = {centre.x, centre.y, tacops.camera.z};
}

void tacops_zoom_to_scene(const vec3d& centre) {
    if (!pte_state.current_planet) return;
    // The range is set before the camera moves, so the history node records the old position.
    tacops_set_zoom(kSceneZoom);
    tacops_move_camera(centre);
    tacops.mouse.drag_anchor = {centre.x, centre.y, tacops.camera.z};
}

void tacops_home() {
    if (tacops.view_mode == kTacopsFree) {
        tacops_top_down();
        tacops.tracked = nullptr;
    }
    if (!tacops_on_surface() || !pte_state.current_planet) {
        tacops.camera = vec3d{};
        tacops.zoom = kTacopsZoomMax;
        return;
    }
    // Free view, planet map and MZONE map all go to the planet map; only the scene goes on to the
    // steps below.
    if (tacops.view_mode <= kTacopsMzoneMap) {
        tacops.zoom = pte_surface_extent();
        tacops.view_mode = kTacopsPlanetMap;
        tacops.map_clock = 0;
        tacops.camera = {-0.01 * tacops.zoom, 0.0, 0.0};
        return;
    }
    // The popped nodes do not move the camera, so the cell looked up at the end is the one under
    // the scene.
    const vec3d remembered = tacops.camera;
    while (tacops.history && tacops.view_mode > kTacopsMzoneMap) {
        tacops_view_node* n = tacops.history;
        tacops.history = n->next;
        tacops.view_mode = n->view_mode;
        delete n;
    }
    if (tacops.view_mode != kTacopsMzoneMap) {
        tacops.camera = remembered;
        if (!tacops.history) tacops_view_push();
        tacops.view_mode = kTacopsMzoneMap;
        tacops.zoom = kMzoneZoom;
    }
    clear_mzone();
    if (mzone_record* cell = pte_find_mzone_at(remembered, pte_state.current_planet))
        tacops_zoom_to_mzone(cell, true);
}

// Strips the dashes in the caller's own buffer, so "AB-1" becomes "AB1"; name must be writable and
// not null. An unknown name keeps the viewed region, but the view is still reset.
void tacops_select_by_name(char* name) {
    char* out = name;
    for (const char* in = name; *in; ++in)
        if (*in != '-') *out++ = *in;
    *out = 0;
    if (region* r = region_by_name(name)) tacops_region = region_load(r, 1, 1);
    tacops_reset(true);
}

void tacops_save_view() {
    tacops.mouse.world_point = tacops.camera;
    planet_texture_cache_reset();
}

int tacops_next_view_mode(int mode) { return mode < kTacopsScene ? mode + 1 : mode; }

mzone_record* tacops_mzone_by_index(int index) {
    planet_def* p = pte_state.current_planet;
    if (!p || index < 0 || index >= static_cast<int>(p->mzones.size())) return nullptr;
    return &p->mzones[static_cast<size_t>(index)];
}

// The planet map draws x at half scale, so its x limit is halved as well: with a half width of
// 409600, x must lie within 204800 either way. Points exactly on the edge count as outside.
bool tacops_inside_planet_map(double x, double y, bool planet_map_mode) {
    if (!pte_state.current_planet) return false;
    const double h = tacops_planet_half();
    const double xr = planet_map_mode ? h / 2 : h;
    return x > -xr && x < xr && y > -h && y < h;
}
