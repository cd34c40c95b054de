// Cargo tally figures: one region of 2,000 craft carrying four lots each and
// 200 cargo containers of three lots (and a tenth and ten times that for the
// trend). A server step counts the region's goods through the tally: clear
// it, then add every object of the region's list. The counterpart is one
// plain walk over the same list that only reads each object's lot count.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ai/cargo_tally.h"
#include "ai/seams.h"
#include "bench/bench_fleet.h"
#include "bench/per_object_counter.h"
#include "builds/install_subsystems.h"
#include "motion/seams.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

struct cargo_region {
    region space{};
    dynamic_class freighter{};
    dynamic_class container{};
    std::vector<std::unique_ptr<dynamic>> objects;

    explicit cargo_region(int craft) {
        install_subsystems();
        bench_fighter_class(freighter, 150, 250);
        container.category = 4;
        const int containers = craft / 10;
        for (int i = 0; i < craft + containers; ++i) {
            const bool pod = i >= craft;
            auto d = bench_craft(pod ? container : freighter, space);
            dyn_clear_cargo_tally();
            for (int k = 0; k < (pod ? 3 : 4); ++k) cargo_tally[(i * 7 + k * 53) % kFirstPeopleItem] = static_cast<int16_t>(k + 1);
            store_cargo_tally(d.get());
            region_add_dynamic(&space, d.get(), nullptr);
            objects.push_back(std::move(d));
        }
    }
    ~cargo_region() {
        for (auto& d : objects) {
            delete[] d->stock_list;
            d->stock_list = nullptr;
        }
        space.objects = space.objects_tail = nullptr;
        seams_reset();
        motion_seams_reset();
        ai_seams_reset();
    }
};

void BM_RegionCargoTallyStep(benchmark::State& state) {
    cargo_region r(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dyn_clear_cargo_tally();
        for (dynamic* d = r.space.objects; d; d = d->next_dynamic()) add_cargo_to_tally(d);
        benchmark::DoNotOptimize(cargo_tally);
    }
    per_object(state);
}
BENCHMARK(BM_RegionCargoTallyStep)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_RegionListWalkStep(benchmark::State& state) {
    cargo_region r(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int lots = 0;
        for (dynamic* d = r.space.objects; d; d = d->next_dynamic()) lots += d->cargo_lot_count;
        benchmark::DoNotOptimize(lots);
    }
    per_object(state);
}
BENCHMARK(BM_RegionListWalkStep)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
