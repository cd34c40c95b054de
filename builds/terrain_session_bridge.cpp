/*
 * Answers questions about a planet's surface from the terrain engine's state. load_site makes a
 * region's planet the current one; the size, zone and scene lookups then read the shared
 * pte_state.current_planet, so they speak for whichever planet is current and give 0 or false
 * while there is none. install_terrain_session_bridge puts these functions, and order_sad, into
 * the seams.
 */
#include "builds/terrain_session_bridge.h"

#include <cctype>
#include <string>
#include <strings.h>

#include "ai/ai.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/site_load.h"
#include "scene/terrain/viewer.h"
#include "motion/seams.h"
#include "shell/game_clocks.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// The region's planet becomes the terrain's site, at the planet's time of
// day; a site already loaded is kept as it stands (its weather and window).
void load_site(region* r) {
    std::string name = region_name(r);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const planet_def* current = pte_state.current_planet;
    // The site is loaded again only when none is loaded or the name differs, ignoring case.
    if (!pte_state.site_loaded || !current || strcasecmp(current->name, name.c_str()) != 0)
        pte2LoadSite(name.c_str(), pte_state.load_mode);
    // The link entry's body_value serves as the length of the day in minutes. Without it the time
    // of day stays as it was, which also keeps the modulo below from dividing by zero.
    const uint32_t day = r->link_entry ? r->link_entry->body_value : 0;
    if (day == 0) return;
    const uint32_t minutes = static_cast<uint32_t>(game_minute_count) + static_cast<uint32_t>(seam_script_time_offset());
    // With 3000 minutes passed and a day of 1440, the time set is minute 120.
    pte2SetTimeOfDay(static_cast<int>(minutes % day));
}

int32_t planet_cells() { return pte_state.current_planet ? pte_state.planet_size : 0; }

bool find_mzone(const char* name, int32_t* column, int32_t* row) {
    const planet_def* planet = pte_state.current_planet;
    if (!planet || !name) return false;
    for (const mzone_record& m : planet->mzones) {
        // The first zone of that name wins; column and row are written only on a match.
        if (strcasecmp(m.name, name) != 0) continue;
        *column = m.column;
        *row = m.row;
        return true;
    }
    return false;
}

// The scene of a cell named by its template, with its objects' model names.
bool find_scene(const char* mzone, const char* scene, double* x, double* z, void (*each_object)(void*, const char*),
                void* ctx) {
    const planet_def* planet = pte_state.current_planet;
    if (!planet || !mzone || !scene) return false;
    for (const mzone_record& m : planet->mzones) {
        if (strcasecmp(m.name, mzone) != 0) continue;
        for (const scene_record& s : m.scenes) {
            if (!s.templ || strcasecmp(s.templ->name, scene) != 0) continue;
            *x = s.x;
            *z = s.z;
            for (const scene_object& o : s.templ->objects)
                if (o.object_type) each_object(ctx, o.object_type->name);
            return true;
        }
        // Only the first zone of that name is searched: a scene missing there ends the lookup.
        return false;
    }
    return false;
}

// The ground at a terrain point, where the viewer then stands.
float ground_at(double u, double v) {
    // The height is asked with the viewer already at the point, then the viewer is raised to it.
    // Callers must expect the viewer to have moved.
    pte2SetViewer(u, 0.0, v);
    const float h = pte2GroundHeightAtWorld(u, v);
    pte2SetViewer(u, h, v);
    return h;
}

}  // namespace

void install_terrain_session_bridge() {
    seam_terrain_load_site = load_site;
    seam_terrain_planet_cells = planet_cells;
    seam_terrain_mzone = find_mzone;
    seam_terrain_ground_at = ground_at;
    seam_terrain_scene = find_scene;
    seam_order_sad = order_sad;
}
