// Ground-height queries and the cell grid's paging, each against a
// counterpart measured in the same run:
// - 1,000,000 queries through the ground query at random points of the loaded
//   window, against the same number of plain bilinear samples of a float
//   array of the grid's size (the least a height lookup can do);
// - a step of one cell (256 cells built) and a re-centre (the whole grid
//   rebuilt), against building the whole grid as a renderer without paging
//   would do on every cell change.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "scene/terrain/cell_grid.h"
#include "scene/terrain/craters.h"
#include "scene/terrain/ground_query.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/site_load.h"
#include "scene/terrain/viewer.h"
#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/terrain_writers.h"

namespace {

constexpr int kQueries = 1000000;

// Loads TERRA from the test writers' basic set once for the whole run.
void load_terrain() {
    static bool loaded = false;
    if (loaded) return;
    static test_support::ScratchDir dir;
    test_support::write_terrain_files(dir.path(), test_support::basic_terrain_files());
    fs_init();
    pte2LoadObjects();
    pte2LoadScenes();
    pte2LoadPlanetTypes();
    pte2LoadCraterProfiles();
    pte2LoadSite("TERRA", 1);
    loaded = true;
}

// Random game positions inside the loaded window (the viewer stands at the origin).
std::vector<double> random_points() {
    std::vector<double> xy(2 * kQueries);
    uint32_t seed = 12345;
    for (double& v : xy) {
        seed = seed * 214013u + 2531011u;
        v = (static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0 - 0.5) * 200000.0;
    }
    return xy;
}

void BM_GroundHeightQueries(benchmark::State& state) {
    load_terrain();
    const std::vector<double> xy = random_points();
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kQueries; ++i) sum += pte_ground_height(vec3d(xy[2 * i], xy[2 * i + 1], 0.0));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GroundHeightQueries)->Unit(benchmark::kMillisecond);

void BM_PlainBilinearSamples(benchmark::State& state) {
    std::vector<float> grid(256 * 256);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<float>(i % 977);
    const std::vector<double> xy = random_points();
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kQueries; ++i) {
            const float fx = static_cast<float>(xy[2 * i] / 800.0 + 128.0), fz = static_cast<float>(xy[2 * i + 1] / 800.0 + 128.0);
            const int cx = static_cast<int>(std::floor(fx)), cz = static_cast<int>(std::floor(fz));
            const float a = fx - cx, b = fz - cz;
            auto h = [&](int x, int z) { return grid[((x & 255) << 8) | (z & 255)]; };
            sum += (h(cx, cz) * (1 - a) + h(cx + 1, cz) * a) * (1 - b) + (h(cx, cz + 1) * (1 - a) + h(cx + 1, cz + 1) * a) * b;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_PlainBilinearSamples)->Unit(benchmark::kMillisecond);

void BM_GridStepOneCell(benchmark::State& state) {
    load_terrain();
    const double middle = pte_state.planet_width / 2.0;
    pte2SetViewer(middle, 10, middle);
    int step = 0;
    for (auto _ : state) {
        // Back and forth along x: each placement enters a new cell.
        pte2SetViewer(middle + ((++step & 1) ? 800 : 0), 10, middle);
    }
    state.counters["cells"] = 256;
}
BENCHMARK(BM_GridStepOneCell)->Unit(benchmark::kMicrosecond);

void BM_GridRecentre(benchmark::State& state) {
    load_terrain();
    const double middle = pte_state.planet_width / 2.0;
    int step = 0;
    for (auto _ : state) pte2SetViewer(middle + ((++step & 1) ? 40000 : 0), 10, middle);
    state.counters["cells"] = 65536;
}
BENCHMARK(BM_GridRecentre)->Unit(benchmark::kMicrosecond);

// The counterpart: every cell change rebuilds the whole window.
void BM_GridFullRebuildPerStep(benchmark::State& state) {
    load_terrain();
    for (auto _ : state) {
        pte_state.rebuild_request = 1;
        pte2UpdateGround();
    }
    state.counters["cells"] = 65536;
}
BENCHMARK(BM_GridFullRebuildPerStep)->Unit(benchmark::kMicrosecond);

}  // namespace
