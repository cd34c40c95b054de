/*
 * Switches pte_state to another planet in two steps. The read marks the old site unloaded, finds
 * the planet and copies its definition, type, maps and tables into the state; the build then
 * places the viewer, requests the grid and sets the weather. The build relies on what the read
 * stored, so it runs only after a read that returned true. Reloading and destroying a planet go
 * through the same path and put the viewer at a given place afterwards.
 */
#include "scene/terrain/site_load.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "scene/terrain/cell_grid.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_files.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/detail_grid.h"
#include "scene/terrain/viewer.h"

namespace {

// The planet whose name equals the text without regard to case, else the first.
int planet_index_named(const char* name) {
    // Index 0 is also the answer when nothing matches, so the caller must first make sure the list
    // is not empty, as pte2ReadSite does.
    for (size_t i = 0; i < pte_state.planet_defs.size(); ++i)
        if (strcasecmp(pte_state.planet_defs[i].name, name) == 0) return static_cast<int>(i);
    return 0;
}

void read_site_map(const char* base, const char* extension, uint8_t* dst, size_t capacity) {
    const std::string file = std::string(base) + extension;
    if (!pte2ReadInto(file.c_str(), dst, capacity)) pte2MissingFile(file.c_str());
}

// A table of a ground texture; a missing one is reported and the record
// keeps what it held.
void read_ground_table(int record, const char* suffix, uint8_t* dst) {
    const std::string file = std::string(pte_state.ground_textures[record].name) + suffix;
    if (pte2ReadInto(file.c_str(), dst, 32 * 32)) return;
    char text[128];
    std::snprintf(text, sizeof text, "%i Cannot find file %s", record, file.c_str());
    pte2Message(text);
}

}  // namespace

// Needs the texture count and the type's names in place, since the table file names are built from
// them. A gaseous type has no ground and is skipped.
void pte2LoadGroundTextures() {
    pte_state_t& s = pte_state;
    if (!s.current_type || s.current_type->gaseous) return;
    const int n = s.ground_texture_count;
    pte_copy_name(s.ground_textures[n].name, "rock2");
    pte_copy_name(s.ground_textures[n + 1].name, "rock1");
    pte_copy_name(s.ground_textures[n + 2].name, "mud1");
    s.special_textures[0] = 255;
    // Entries 1 to 3 hold the record numbers of the three names added above: with n = 20 they are
    // 20 for rock2, 21 for rock1 and 22 for mud1. These three get no height or feature tables
    // here.
    for (int i = 1; i <= 3; ++i) s.special_textures[i] = static_cast<uint8_t>(n + i - 1);
    for (int i = 0; i < n; ++i) {
        read_ground_table(i, "_ht.raw", s.ground_textures[i].heights);
        read_ground_table(i, "_fm.raw", s.ground_textures[i].features);
    }
}

void pte2ReleaseSite() {
    pte_state.site_loaded = false;
    terrain_detail.built = false;  // the next rebuild brings the new site's
}

// The old site is released before anything can fail, so after a false result site_loaded stays
// false.
bool pte2ReadSite(const char* name, uint8_t load_mode) {
    pte_state_t& s = pte_state;
    s.load_mode = load_mode;
    pte2ReleaseSite();
    if (s.planet_defs.empty()) return false;
    ++s.site_loads;

    std::string wanted = name ? name : "";
    for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    s.current_planet_index = planet_index_named(wanted.c_str());
    planet_def& p = s.planet_defs[static_cast<size_t>(s.current_planet_index)];
    if (!p.type) {  // no planet types at all: there is nothing to show
        s.current_planet = nullptr;
        return false;
    }
    s.current_planet = &p;
    s.current_type = p.type;
    const planet_type& t = *p.type;
    pte_copy_name(s.site_name, p.name);
    s.planet_size = p.size;
    s.planet_width = p.size * kMzoneUnits;
    for (int i = 0; i < 3; ++i) s.tint[i] = p.tint[i];
    // The count and names must be set before pte2LoadGroundTextures below, which appends its three
    // names at this count.
    s.ground_texture_count = t.texture_count;
    for (int i = 0; i < t.texture_count; ++i) {
        pte_copy_name(s.ground_textures[i].name, t.texture_names[i]);
        s.ground_textures[i].value = t.texture_values_a[i];
    }
    s.has_climates = t.climate_count > 0;
    // A type without climates gets 255 in each channel.
    for (int i = 0; i < 3; ++i) s.climate_tint[i] = s.has_climates ? t.climates[0].tint[i] : 255;

    // A length of zero or less is replaced, so the stored day length is always positive.
    s.day_length = p.day_length > 0 ? p.day_length : 1440;
    if (t.gaseous) {
        // A gaseous planet has no map to read, so the previous site's heights are wiped rather
        // than left standing.
        std::memset(s.site_heights, 0, sizeof s.site_heights);
    } else {
        s.water_level = p.water_level;
        s.cloud_layer_present = t.has_cloud_map != 0;
        s.water_pass_present = t.has_water_map != 0;
        read_site_map(p.height_map, ".pte", s.site_heights, sizeof s.site_heights);
        if (p.has_planet_height_map) read_site_map(p.planet_height_map, ".ghm", s.planet_heights, sizeof s.planet_heights);
        pte2LoadGroundTextures();
        pte2BuildClimateTables();
        pte2NegateHeightMaps();
    }
    return true;
}

// Runs in two passes: first with the viewer at the corner (0, 0), then at the middle, half the
// planet's width along both axes.
void pte2BuildSite() {
    pte_state_t& s = pte_state;
    s.rebuild_request = 1;
    pte2SetViewer(0, 0, 0);
    // With load mode 0 the clock, the light and the ground are not updated here; the rebuild
    // request is still made.
    if (s.load_mode) {
        pte2SetTimeOfDayMinutes(0);
        pte2UpdateLight();
    }
    s.built = true;
    if (s.load_mode) pte2UpdateGround();
    // Requested again because the viewer moves to the middle below, away from the corner used for
    // the first pass.
    s.rebuild_request = 1;
    s.grid_origin_x = s.grid_origin_z = 0;
    s.site_loaded = true;
    pte2SetViewer(s.planet_width / 2.0, 10.0, s.planet_width / 2.0);
    s.weather = 0;
    pte2SetWeather(128);
}

void pte2LoadSite(const char* name, uint8_t load_mode) {
    if (pte2ReadSite(name, load_mode)) pte2BuildSite();
}

// The viewer is set after the load because the build leaves it at the planet's middle.
void pte2ReloadSite(const char* name, double x, double y, double z, uint8_t load_mode) {
    pte2LoadSite(name, load_mode);
    pte2SetViewer(x, y, z);
}

// The type is changed before the reload, so the read picks up the destroyed form. The viewer's
// position is passed by value and so is taken before the load moves the viewer. For a planet that
// is not current only its definition changes.
void pte2DestroyPlanet(const char* name) {
    // By exact name: a lookup by containment could destroy another planet.
    planet_def* p = pte2FindPlanetDefNamed(name);
    if (!p) return;
    p->type = pte2FindPlanetType("destroyed");
    p->destroyed = 1;
    pte_copy_name(p->planet_bitmap, "ptype18");
    if (p == pte_state.current_planet) {
        const std::string current = p->name;
        pte2ReloadSite(current.c_str(), pte_state.origin_x, pte_state.viewer_y, pte_state.origin_z, pte_state.load_mode);
    }
}
