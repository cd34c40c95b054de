// libFuzzer target for the terrain renderer's map readers and the builds that
// index by what they read: "trans.raw" and "transcoast.raw" (any length, read
// into their 128 x 128 tables), a ground texture's height and feature tables,
// and the nine patches round the viewer with any textures, transition tiles,
// rotations and layer counts (one of the nine keeping its layers); then the
// detail grid, its normals (one input in 32) and the batches of a grid of
// those patches. Every input must be handled without reading or writing out
// of bounds.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/terrain_render_fuzz -max_total_time=600 -max_len=40000
// The input: the transition map's bytes, 0x01, the coast map's, 0x01, the
// ground tables (2048 bytes used), 0x01, the patch bytes (8 per patch).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/fuzz/fuzz_input_parts.h"
#include "bench/fuzz/fuzz_work_dir.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/detail_grid.h"
#include "scene/terrain/render/patch_grid.h"
#include "scene/terrain/render/terrain_render.h"
#include "platform/message_box.h"
#include "shell/files/vfs.h"

namespace {

constexpr size_t kParts = 4;

void enter_work_dir() {
    static const bool done = [] {
        fuzz_support::enter_work_dir("terrain_render_fuzz");
        platform::set_message_box_handler([](const std::string&, const std::string&) {});
        pte2InitState();
        // Mounted once over the two maps, which each input rewrites in place:
        // a mount per input cost more than reading them.
        std::ofstream("trans.raw", std::ios::binary).flush();
        std::ofstream("transcoast.raw", std::ios::binary).flush();
        fs_init();
        return true;
    }();
    (void)done;
}

uint8_t byte_at(const std::string& s, size_t i) { return s.empty() ? 0 : static_cast<uint8_t>(s[i % s.size()]); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_work_dir();
    const std::vector<std::string> parts = fuzz_input_parts(data, size, kParts);
    std::ofstream("trans.raw", std::ios::binary) << parts[0];
    std::ofstream("transcoast.raw", std::ios::binary) << parts[1];
    // A short map leaves the rest of its table as it was: zero, not the last input's.
    std::memset(terrain_detail.transition_map, 0, sizeof terrain_detail.transition_map);
    std::memset(terrain_detail.coast_map, 0, sizeof terrain_detail.coast_map);
    pte2LoadTransitionMaps();
    // A 5 x 5 patch grid (6 x 6 vertices) whose patches come from the input.
    terrain_render_state& r = terrain_render;
    r.grid_rows = r.grid_cols = 6;
    r.vertex_count = 36;
    r.patch_count = 25;
    for (int v = 0; v < 36; ++v) r.vertices[size_t(v)].y = float(byte_at(parts[3], size_t(v * 3))) * 10.0f;
    for (int p = 0; p < 25; ++p) {
        terrain_patch& tp = r.patches[size_t(p)];
        tp = terrain_patch{};
        tp.visible = 1;
        const int v = p + p / 5;
        tp.corner[2] = v, tp.corner[3] = v + 6, tp.corner[1] = v + 7, tp.corner[0] = v + 1;
        const size_t at = size_t(p) * 8;
        tp.texture[0] = byte_at(parts[3], at);
        tp.layer_count = static_cast<uint8_t>(byte_at(parts[3], at + 1) % 6);
        tp.flat = byte_at(parts[3], at + 2) & 1;
        for (int s = 1; s <= tp.layer_count; ++s) {
            tp.texture[s] = byte_at(parts[3], at + 2 + size_t(s));
            tp.mask_tile[s] = byte_at(parts[3], at + 3 + size_t(s));
            tp.rotation[s] = byte_at(parts[3], at + 4 + size_t(s));
        }
    }
    const int nine[9] = {6, 7, 8, 11, 12, 13, 16, 17, 18};
    for (int k = 0; k < 9; ++k) r.near_index[k] = nine[k];
    // Each layer of a near patch is one more pass over its samples: of the
    // nine, only the one the patch bytes' last byte picks keeps its layers.
    const int layered = nine[byte_at(parts[3], parts[3].size() - 1) % 9];
    for (int k : nine)
        if (k != layered) r.patches[size_t(k)].layer_count = 0;
    // The ground tables of the textures the nine patches name, the only ones
    // the grid reads: one height table and one feature table for all.
    uint8_t tables[2048];
    fuzz_lay_over(tables, sizeof tables, parts[2]);
    for (int k : nine) {
        const terrain_patch& tp = r.patches[size_t(k)];
        for (int layer = 0; layer <= tp.layer_count; ++layer) {
            ground_texture& g = pte_state.ground_textures[tp.texture[layer]];
            std::memcpy(g.heights, tables, sizeof g.heights);
            std::memcpy(g.features, tables + sizeof g.heights, sizeof g.features);
        }
    }
    pte2BuildDetailGrid();
    // The normals index nothing the input chooses and cost more than all the
    // rest: one input in 32 computes them (not the inputs without patch
    // bytes, which read as zeros).
    if ((byte_at(parts[3], 0) & 31) == 31) pte2ComputeDetailNormals();
    int gx = 0, gz = 0;
    pte2DetailGroundHeight(float(byte_at(parts[3], 1)) * 10.0f, float(byte_at(parts[3], 2)) * 10.0f, &gx, &gz);
    pte2BuildBatches();
    return 0;
}
