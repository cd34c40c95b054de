// Contact report figures: one region of 2,000 craft of two hostile sides (and
// 200 and 20,000 for the trend) in a 40 km cube. A step's reports are those
// of the craft whose AI period ends in one 100 ms step (one in 70, as the
// update's 4-10 s periods give), each rebuilding a 16-entry contact list
// through the programs' wiring. The counterpart walks the region's list once
// for each of the same craft and keeps the nearest hostile: the plain
// pairwise scan the list's one pass is measured against.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ai/seams.h"
#include "bench/bench_fleet.h"
#include "bench/per_object_counter.h"
#include "builds/install_subsystems.h"
#include "motion/seams.h"
#include "shell/run_mode.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr float kCube = 40000.0f;
constexpr int kListLength = 16;

struct fleet {
    region space{};
    dynamic_class cls{};
    std::vector<std::unique_ptr<dynamic>> craft;
    std::unique_ptr<held_ref[]> lists;

    explicit fleet(int n) : lists(std::make_unique<held_ref[]>(static_cast<size_t>(n) * kListLength)) {
        install_subsystems();
        engage_table_build();
        local_player = true;
        console_device = true;
        game::srand(11);
        bench_fighter_class(cls, 150, 250);
        cls.gun_count = 1;
        auto spread = [] { return rand_float(kCube) - kCube / 2; };
        for (int i = 0; i < n; ++i) {
            auto d = bench_craft(cls, space);
            d->race = i % 2 ? 1 : 0;  // two sides at war by the fixed caste rule
            d->caste = i % 2 ? 0 : 7;
            d->ai_order = kOrderPatrol;
            d->position = d->old_position = d->placement.origin = vec3d(spread(), spread(), spread());
            d->tracked = &lists[static_cast<size_t>(i) * kListLength];
            d->max_tracked = kListLength;
            region_add_dynamic(&space, d.get(), nullptr);
            craft.push_back(std::move(d));
        }
        loaded_regions = &space;
    }
    ~fleet() {
        space.objects = space.objects_tail = nullptr;
        loaded_regions = nullptr;
        seams_reset();
        motion_seams_reset();
        ai_seams_reset();
    }
    size_t per_step() const { return craft.size() / 70 + 1; }
};

void BM_ContactReportsStep(benchmark::State& state) {
    fleet f(static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < f.per_step(); ++k) {
            seam_report_contacts(f.craft[next].get());
            next = (next + 1) % f.craft.size();
        }
    }
    per_object(state);
}
BENCHMARK(BM_ContactReportsStep)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_NearestHostileWalkStep(benchmark::State& state) {
    fleet f(static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < f.per_step(); ++k) {
            dynamic* d = f.craft[next].get();
            dynamic* best = nullptr;
            double best2 = 1e300;
            for (dynamic* r = f.space.objects; r; r = r->next_dynamic()) {
                if (r == d || !d->is_hostile_to(r, false)) continue;
                const double dx = r->position.x - d->position.x, dy = r->position.y - d->position.y,
                             dz = r->position.z - d->position.z;
                const double d2 = dx * dx + dy * dy + dz * dz;
                if (d2 < best2) best2 = d2, best = r;
            }
            benchmark::DoNotOptimize(best);
            next = (next + 1) % f.craft.size();
        }
    }
    per_object(state);
}
BENCHMARK(BM_NearestHostileWalkStep)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
