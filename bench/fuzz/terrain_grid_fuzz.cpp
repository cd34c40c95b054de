// libFuzzer target for the bytes only the terrain's cell grid build reads: a
// site height map, a planet height map and a crater profile, made of the
// input and laid over the tables a site load reads them into, under a base
// site loaded once (the test writers' TERRA, with a planet height map and two
// climates). Each input builds one strip of the grid, the columns and rows a
// step of the viewer brings into view, with one or two craters on that
// strip's edge. Every input must be built without reading or writing out of
// bounds, undefined arithmetic or ending the program. The readers of those
// files, and the site's other fields meeting the build, are terrain_files'.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/terrain_grid_fuzz -max_total_time=600 -max_len=8192
// The input: 12 header bytes (flags; the viewer's world cell x and z, 16 bits
// each; the step in columns and rows, -4 to 4; two craters' radius and
// offsets), then the site map's bytes, 0x01, the planet map's, 0x01, the
// crater profile's. Each part repeats over its whole table; an empty one
// leaves the table zero.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/fuzz/fuzz_grid_strip.h"
#include "bench/fuzz/fuzz_input_parts.h"
#include "bench/fuzz/fuzz_work_dir.h"
#include "platform/message_box.h"
#include "scene/terrain/craters.h"
#include "scene/terrain/engine_setup.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/site_load.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/terrain_writers.h"

namespace {

constexpr size_t kHeader = 12;
constexpr int kEdgeMargin = 300;  // cells kept from the planet's wrap, so a crater stays on its strip

planet_def& base_site() {
    static planet_def* const planet = [] {
        fuzz_support::enter_work_dir("terrain_grid_fuzz");
        platform::set_message_box_handler([](const std::string&, const std::string&) {});
        test_support::terrain_files f = test_support::basic_terrain_files();
        const auto heightmap = std::find(f.defs.begin(), f.defs.end(), std::string("heightmap terrain1"));
        f.defs.insert(heightmap + 1, "gheightmap world1");
        f.raw["world1.ghm"] = test_support::planet_height_map([](int x, int z) { return uint8_t(x + 3 * z); });
        // A second climate past the first: the rows between blend the two.
        const auto range = std::find(f.types.begin(), f.types.end(), std::string("range 0 255"));
        *range = "range 0 100";
        const auto end = std::find(f.types.begin(), f.types.end(), std::string("[endclimate]"));
        f.types.insert(end + 1, {"[climate]", "name cold", "range 160 255", "scale 2.5", "water 30",
                                 "tint 200 200 220", "texhgt 10 60 120", "weather 0 40", "[endclimate]"});
        test_support::write_terrain_files(".", f);
        fs_init();
        pte2InitState();
        pte2Init();
        pte2LoadSite("TERRA", 1);
        return pte_state.current_planet;
    }();
    return *planet;
}

int step_of(uint8_t byte) { return byte % 9 - 4; }

// A crater centred `dx`, `dz` cells (each within its radius) from the strip's
// edge cell; radius 0 makes none.
void add_crater(planet_def& planet, int edge_x, int edge_z, uint8_t radius_byte, uint8_t dx, uint8_t dz) {
    const int radius = radius_byte % 64;
    if (radius == 0) return;
    const int x = edge_x + int(dx % (2 * radius + 1)) - radius, z = edge_z + int(dz % (2 * radius + 1)) - radius;
    pte2AddCraterRecord(&planet, x * double{kCellUnits} + kCellUnits / 2, z * double{kCellUnits} + kCellUnits / 2, radius);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    planet_def& planet = base_site();
    if (size < kHeader) return 0;
    const std::vector<std::string> parts = fuzz_input_parts(data + kHeader, size - kHeader, 3);
    pte_state_t& s = pte_state;
    fuzz_lay_over(s.site_heights, sizeof s.site_heights, parts[0]);
    fuzz_lay_over(s.planet_heights, sizeof s.planet_heights, parts[1]);
    fuzz_lay_over(s.crater_slots[0].data, sizeof s.crater_slots[0].data, parts[2]);
    planet.has_planet_height_map = data[0] & 1;

    const int cells = s.planet_size * kGridCells - 2 * kEdgeMargin;
    const int cell_x = kEdgeMargin + (data[1] | data[2] << 8) % cells;
    const int cell_z = kEdgeMargin + (data[3] | data[4] << 8) % cells;
    const int columns = step_of(data[5]), rows = step_of(data[6]);
    // The cells that come into view lie on the far edge of the step's direction.
    const auto edge = [](int step) { return step > 0 ? 127 : step < 0 ? -128 : 0; };
    planet.craters.clear();
    add_crater(planet, cell_x + columns + edge(columns), cell_z + rows + edge(rows), data[7], data[8], data[9]);
    if (data[0] & 2) add_crater(planet, cell_x + columns + edge(columns), cell_z + rows + edge(rows), data[10], data[11], data[9]);

    fuzz_support::stand_grid_at(cell_x * double{kCellUnits} + kCellUnits / 2, cell_z * double{kCellUnits} + kCellUnits / 2);
    fuzz_support::step_viewer_cells(columns, rows);
    return 0;
}
