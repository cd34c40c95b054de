// libFuzzer target for the terrain engine's readers: pteObjects.ini,
// pteScene.ini, ptetypes.ini and ptedefs.ini as text, then (in a run with
// sites, when the first byte is odd) the first planet read taken as a site
// from height maps, ground tables and a crater profile made of the input's
// last part: the site load's reading, then its clock, light and weather, a
// strip of its cell grid where the viewer steps at the planet's middle (and
// at its corner too when bit 1 of the first byte is set) and the scenes
// placed. Every input must be read without reading or writing out of bounds
// and without ending the program.
// The bytes only the grid build reads (height maps and craters) have their
// own target, terrain_grid_fuzz.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/terrain_files_fuzz -max_total_time=600 -max_len=16384 -rss_limit_mb=4096
// The input is split at 0x01 bytes: objects, scenes, types, definitions, raw.
// Sites are loaded only in a run of their own, with TERRAIN_FUZZ_SITES set in
// the environment:
//   TERRAIN_FUZZ_SITES=1 bench/fuzz/terrain_files_fuzz -max_total_time=600 -max_len=16384 -rss_limit_mb=4096
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/fuzz/fuzz_grid_strip.h"
#include "bench/fuzz/fuzz_work_dir.h"
#include "scene/terrain/craters.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/site_load.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/viewer.h"
#include "platform/message_box.h"
#include "shell/files/vfs.h"

namespace {

std::vector<std::string> split(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01 && parts.size() < 5) parts.emplace_back();
        else parts.back() += static_cast<char>(data[i]);
    }
    parts.resize(5);
    return parts;
}

// Only plain names become files of the harness's own directory.
bool plain(const char* name) {
    for (const char* c = name; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '-') return false;
    return true;
}

void write(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// A load takes the first planet of the name, whatever its case: the files
// written for a later one of the same name are never read, and the first
// one's missing map ends the program, as it must.
bool first_of_its_name(size_t i) {
    for (size_t j = 0; j < i; ++j)
        if (strcasecmp(pte_state.planet_defs[j].name, pte_state.planet_defs[i].name) == 0) return false;
    return true;
}

const std::filesystem::path& work_dir() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path d = fuzz_support::enter_work_dir("terrain_files_fuzz");
        platform::set_message_box_handler([](const std::string&, const std::string&) {});
        return d;
    }();
    return dir;
}

// Writes a site input's files, by name. The directory is emptied and mounted
// again only when their names differ from the last mount's (a mount per input
// cost more than the site's reading); else they are rewritten in place.
void write_site_files(const std::map<std::string, std::string>& files) {
    static bool mounted = false;
    static std::vector<std::string> mounted_names;
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.first);
    const bool remount = !mounted || names != mounted_names;
    if (remount)
        for (const auto& entry : std::filesystem::directory_iterator(work_dir())) std::filesystem::remove(entry.path());
    for (const auto& [name, bytes] : files) write(name, bytes);
    if (!remount) return;
    fs_shutdown();
    fs_init();
    mounted = true;
    mounted_names = std::move(names);
}

// The site's reading, then the rest of its load with a strip of the grid in
// place of the load's two whole ones: the same fields meet the cell build,
// the light and the weather.
void load_sites(const std::string& raw, bool far_step) {
    std::map<std::string, std::string> files;
    std::vector<const planet_def*> planets;
    for (size_t i = 0; i < pte_state.planet_defs.size() && planets.empty(); ++i) {
        const planet_def& p = pte_state.planet_defs[i];
        if (!p.type || !first_of_its_name(i) || !plain(p.name) || !plain(p.height_map) || !plain(p.planet_height_map))
            continue;
        bool textures_plain = true;
        for (int t = 0; t < p.type->texture_count; ++t) {
            if (!plain(p.type->texture_names[t])) {
                textures_plain = false;
                break;
            }
            files[std::string(p.type->texture_names[t]) + "_ht.raw"] = raw.substr(0, 1024);
        }
        if (!textures_plain) continue;
        files[std::string(p.height_map) + ".pte"] = raw;
        if (p.has_planet_height_map) files[std::string(p.planet_height_map) + ".ghm"] = raw;
        planets.push_back(&p);
    }
    write_site_files(files);
    std::memcpy(pte_state.crater_slots[0].data, raw.data(), std::min(raw.size(), sizeof pte_state.crater_slots[0].data));
    for (const planet_def* p : planets) {
        const std::string name = p->name;
        const double middle = p->size * kMzoneUnits / 2.0;
        // On the column the step below brings into view.
        const int radius = raw.empty() ? 5 : static_cast<uint8_t>(raw[0]) % 40;
        pte2AddCrater(name.c_str(), middle + 130 * kCellUnits, middle - 3000, radius);
        if (!pte2ReadSite(name.c_str(), 1) || !pte_state.current_planet) continue;
        // The load's viewer at the planet's corner, then at its middle, each
        // with the light its grid build updates; the strip is built at the middle.
        fuzz_support::stand_grid_at(0, 0);
        pte2SetTimeOfDayMinutes(0);
        pte2UpdateLight();
        fuzz_support::stand_grid_at(middle, middle);
        pte_state.weather = 0;
        pte2SetWeather(128);
        fuzz_support::step_viewer_cells(3, -1);
        // The corner's latitudes meet the cell build too (the middle's strip
        // spans only the middle's on a large planet).
        if (far_step) {
            fuzz_support::stand_grid_at(0, 0);
            fuzz_support::step_viewer_cells(-1, 2);
        }
        pte2PlaceObjects(pte_state.current_planet_index, middle, middle, 19200, 0);
        pte2PlaceObjects(pte_state.current_planet_index, middle, middle, 300000, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const bool with_sites = std::getenv("TERRAIN_FUZZ_SITES") != nullptr;
    const bool sites = (data[0] & 1) && with_sites;
    std::vector<std::string> parts = split(data + 1, size - 1);
    // The terrain record is megabytes: made afresh for every input it cost
    // more than reading the texts, whose readers empty what they fill. A
    // site's reading and grid leave fields and tables of their own, so a site
    // starts from a fresh record and leaves one: made afresh at its end, in
    // the same input, which then frees what it allocated (libFuzzer runs an
    // input that does not again, to look for leaks).
    static bool started = false, fresh = false;  // fresh: the last input left a fresh record
    if (!started || (sites && !fresh)) pte2InitState();
    started = true;
    pte_text objects, scenes, types, defs;
    objects.content = parts[0];
    scenes.content = parts[1];
    types.content = parts[2];
    defs.content = parts[3];
    pte2ReadObjects(objects);
    pte2ReadScenes(scenes);
    pte2ReadPlanetTypes(types, defs);
    if (sites) load_sites(parts[4], (data[0] & 2) != 0);
    pte2FreePlanetDefs();
    pte2FreePlanetTypes();
    pte2FreeScenes();
    pte2FreeObjects();
    if (sites) pte2InitState();
    fresh = sites;
    return 0;
}
