// Appending waypoints one by one: the object's point list against the array
// that grows by one element per point (copy all, release, append).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "world/dynamic.h"

namespace {

void BM_WaypointsAppended(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        dynamic d;
        for (int i = 0; i < n; ++i) d.add_pa_point(vec3d(i, 0, 0), i);
        benchmark::DoNotOptimize(d.pa_list);
        d.free_waypoints();
    }
    state.SetComplexityN(n);
}

void BM_WaypointsGrownByOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        path_point* list = nullptr;
        int count = 0;
        for (int i = 0; i < n; ++i) {
            path_point* grown = new path_point[count + 1];
            if (list) std::copy(list, list + count, grown);
            delete[] list;
            grown[count] = path_point{vec3d(i, 0, 0), i, 0};
            list = grown;
            ++count;
        }
        benchmark::DoNotOptimize(list);
        delete[] list;
    }
    state.SetComplexityN(n);
}

BENCHMARK(BM_WaypointsAppended)->Arg(1000)->Arg(10000)->Arg(30000)->Complexity();
BENCHMARK(BM_WaypointsGrownByOne)->Arg(1000)->Arg(10000)->Arg(30000)->Complexity();

}  // namespace
