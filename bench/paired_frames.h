// Our drawing against its raw GL counterpart in one benchmark: rounds of a
// few frames of each, alternating, each frame timed by the wall clock. On a
// shared machine the load changes from second to second; alternating puts
// both sides under the same load, so their ratio holds where separate runs
// of each disagree.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline double median_ms(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// ours() and raw() each draw and finish one frame; between_rounds() (if
// given) puts back what the raw frames changed behind the device's back.
// Reports the medians of both sides and their ratio as counters.
template <class Ours, class Raw, class Between>
void paired_frames(benchmark::State& state, Ours ours, Raw raw, Between between_rounds, int frames_per_round = 4) {
    using clock = std::chrono::steady_clock;
    auto timed = [](auto& draw) {
        const auto t0 = clock::now();
        draw();
        return std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    };
    // Untimed warm-up of both sides: programs are compiled at their first draw.
    for (int i = 0; i < 10; ++i) {
        ours();
        between_rounds();
        raw();
        between_rounds();
    }
    std::vector<double> ours_ms, raw_ms;
    for (auto _ : state) {
        for (int i = 0; i < frames_per_round; ++i) ours_ms.push_back(timed(ours));
        between_rounds();
        for (int i = 0; i < frames_per_round; ++i) raw_ms.push_back(timed(raw));
        between_rounds();
    }
    const double o = median_ms(ours_ms), r = median_ms(raw_ms);
    state.counters["ours_ms"] = o;
    state.counters["raw_ms"] = r;
    state.counters["ratio"] = r > 0 ? o / r : 0;
}

}  // namespace bench
