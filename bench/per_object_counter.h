// The "per object" counter of a benchmark whose first argument is the number
// of objects: the time of one iteration divided by that number.
#pragma once
#include <benchmark/benchmark.h>

inline void per_object(benchmark::State& state) {
    state.counters["per object"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
