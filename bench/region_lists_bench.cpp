// A region's object list at 1,000 to 100,000 objects: filling it, walking
// it, removing every object, purging the dead and the list check of the
// debug log; and the per-frame draw order of a group's statics. Each is
// measured against the singly linked walks they replace, copied below, in the
// same run (the old walks only up to 10,000: beyond they take minutes).
// `per_object` is the time per object added, removed, purged or sorted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "shell/debug_log.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/vec_math.h"

namespace {

// The list operations as they were: appending and removing walk from the
// head, the check walks back to the head for every element, the purge
// removes through that walk.
namespace walked {

void check(region* r) {
    if (!debug_log) return;
    int position = 0;
    for (object_head* o = r->objects; o; o = o->next, ++position) {
        int back = 0;
        for (object_head* p = r->objects; back <= position; p = p->next, ++back) {
            if (p == o->next) std::abort();
        }
    }
}

void add(region* r, dynamic* object) {
    ++r->object_count;
    object->region = r;
    object->radar_contact = -1;
    object->creation_region = r;
    object->next = nullptr;
    object_head** link = reinterpret_cast<object_head**>(&r->objects);
    while (*link) link = &(*link)->next;
    *link = object;
    check(r);
}

void remove(region* r, dynamic* object, int forget) {
    if (!object || !r->objects) return;
    object_head** link = reinterpret_cast<object_head**>(&r->objects);
    while (*link && *link != object) link = &(*link)->next;
    if (!*link) return;
    *link = object->next;
    --r->object_count;
    object->next = nullptr;
    dyn_detach_region(object, forget);
}

void purge(region* r) {
    dynamic* previous = nullptr;
    dynamic* o = r->objects;
    while (o) {
        if (o->lifetime >= 0) {
            previous = o;
            o = o->next_dynamic();
            continue;
        }
        remove(r, o, 1);
        o->free_members(false);
        delete o;
        o = previous ? previous->next_dynamic() : r->objects;
    }
    check(r);
}

void sort_statics(object_group* g, const placement& view) {
    const vec3d forward = view.axes.column(0);
    auto depth = [&](const object_head* o) {
        return vec3d_dot(vec3d(o->position.x - view.origin.x, o->position.y - view.origin.y,
                               o->position.z - view.origin.z),
                         forward);
    };
    object_head* sorted = nullptr;
    object_head* o = g->objects;
    while (o) {
        object_head* next = o->next;
        const float d = depth(o);
        object_head** link = &sorted;
        while (*link && depth(*link) >= d) link = &(*link)->next;
        o->next = *link;
        *link = o;
        o = next;
    }
    g->objects = sorted;
}

}  // namespace walked

enum Impl { kLinked, kWalked };

// The debug log for the variants that keep it open: the null device.
struct DebugLog {
    explicit DebugLog(bool open) {
        if (open) debug_log = std::fopen("/dev/null", "w");
    }
    ~DebugLog() {
        if (debug_log) std::fclose(debug_log);
        debug_log = nullptr;
    }
};

// Objects allocated one by one, as the game makes them, kept across runs of
// one size.
const std::vector<dynamic*>& pool(int n) {
    static std::map<int, std::vector<dynamic*>> pools;
    std::vector<dynamic*>& p = pools[n];
    while (static_cast<int>(p.size()) < n) {
        auto* d = new dynamic;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        p.push_back(d);
    }
    return p;
}

void unlist(region& r, const std::vector<dynamic*>& objects) {
    r.objects = r.objects_tail = nullptr;
    r.object_count = 0;
    for (dynamic* d : objects) {
        d->next = nullptr;
        d->list_prev = nullptr;
        d->listed_in = nullptr;
    }
}

void fill(Impl impl, region& r, const std::vector<dynamic*>& objects) {
    for (dynamic* d : objects) {
        if (impl == kLinked) region_add_dynamic(&r, d, nullptr);
        else walked::add(&r, d);
    }
}

void per_object(benchmark::State& state, double count) {
    state.counters["per_object"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <Impl impl, bool log_open>
void BM_Add(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<dynamic*>& objects = pool(n);
    region r;
    r.name = "BENCH";
    DebugLog log(log_open);
    for (auto _ : state) {
        state.PauseTiming();
        unlist(r, objects);
        state.ResumeTiming();
        fill(impl, r, objects);
        benchmark::DoNotOptimize(r.objects);
    }
    unlist(r, objects);
    per_object(state, n);
}

void BM_Iterate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<dynamic*>& objects = pool(n);
    region r;
    r.name = "BENCH";
    fill(kLinked, r, objects);
    for (auto _ : state) {
        int seen = 0;
        for (object_head* o = region_first_object(&r); o; o = region_next_object(&r)) ++seen;
        benchmark::DoNotOptimize(seen);
    }
    unlist(r, objects);
    per_object(state, n);
}

// In random order. In a loaded region every removal also walks the region's
// objects to make them forget the one leaving (`dyn_detach_region`).
template <Impl impl, bool loaded>
void BM_RemoveAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<dynamic*>& objects = pool(n);
    std::vector<dynamic*> order = objects;
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    region r;
    r.name = "BENCH";
    if (loaded) loaded_regions = &r;
    for (auto _ : state) {
        state.PauseTiming();
        unlist(r, objects);
        fill(impl, r, objects);
        state.ResumeTiming();
        for (dynamic* d : order) {
            if (impl == kLinked) region_remove_dynamic(&r, d, 1);
            else walked::remove(&r, d, 1);
        }
        benchmark::DoNotOptimize(r.objects);
    }
    loaded_regions = nullptr;
    unlist(r, objects);
    per_object(state, n);
}

// Every second object is dead; the purge removes and frees them.
template <Impl impl, bool log_open>
void BM_PurgeHalf(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    region r;
    r.name = "BENCH";
    DebugLog log(log_open);
    FILE* const open_log = debug_log;
    for (auto _ : state) {
        state.PauseTiming();
        debug_log = nullptr;  // filling is measured apart
        std::vector<dynamic*> objects;
        for (int i = 0; i < n; ++i) {
            auto* d = new dynamic;
            d->flags = kDynHeadSet | kDynFull;
            d->status = kStatusActive;
            d->lifetime = i % 2 ? -1 : 0;
            objects.push_back(d);
        }
        fill(impl, r, objects);
        debug_log = open_log;
        state.ResumeTiming();
        if (impl == kLinked) region_purge(&r, 1);
        else walked::purge(&r);
        state.PauseTiming();
        debug_log = nullptr;
        region_free_objects(&r);
        state.ResumeTiming();
    }
    debug_log = open_log;
    per_object(state, n / 2);
}

// One check of a list of n objects, as every append runs it while the log is open.
template <Impl impl>
void BM_CheckOnce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<dynamic*>& objects = pool(n);
    region r;
    r.name = "BENCH";
    fill(kLinked, r, objects);
    DebugLog log(true);
    for (auto _ : state) {
        if (impl == kLinked) region_check_cycle(&r);
        else walked::check(&r);
        benchmark::DoNotOptimize(r.objects);
    }
    unlist(r, objects);
    per_object(state, n);
}

// The statics of one group at random places; `moved` shuffles the list before
// each sort, otherwise it is sorted once and re-sorted as in every frame.
template <Impl impl, bool moved>
void BM_SortStatics(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<dynamic> statics(static_cast<size_t>(n));
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coordinate(-1e5, 1e5);
    for (dynamic& s : statics) s.position = vec3d(coordinate(rng), coordinate(rng), coordinate(rng));
    std::vector<object_head*> order;
    for (dynamic& s : statics) order.push_back(&s);
    object_group group;
    region r;
    r.group = &group;
    placement view;
    view.origin = vec3d(100, 200, 300);
    auto relink = [&] {
        group.objects = nullptr;
        for (object_head* o : order) {
            o->next = group.objects;
            group.objects = o;
        }
    };
    relink();
    region_sort_statics(&r, view);
    for (auto _ : state) {
        if (moved) {
            state.PauseTiming();
            std::shuffle(order.begin(), order.end(), rng);
            relink();
            state.ResumeTiming();
        }
        if (impl == kLinked) region_sort_statics(&r, view);
        else walked::sort_statics(&group, view);
        benchmark::DoNotOptimize(group.objects);
    }
    per_object(state, n);
}

void small_and_large(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(10000)->Arg(100000); }
void small(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(10000); }

}  // namespace

BENCHMARK(BM_Add<kLinked, false>)->Apply(small_and_large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Add<kWalked, false>)->Apply(small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Add<kLinked, true>)->Apply(small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Add<kWalked, true>)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate)->Apply(small_and_large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveAll<kLinked, false>)->Apply(small_and_large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveAll<kWalked, false>)->Apply(small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveAll<kLinked, true>)->Apply(small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveAll<kWalked, true>)->Apply(small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurgeHalf<kLinked, false>)->Apply(small_and_large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurgeHalf<kWalked, false>)->Apply(small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurgeHalf<kLinked, true>)->Apply(small_and_large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurgeHalf<kWalked, true>)->Apply(small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckOnce<kLinked>)->Apply(small_and_large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckOnce<kWalked>)->Apply(small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortStatics<kLinked, false>)->Apply(small_and_large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortStatics<kWalked, false>)->Apply(small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortStatics<kLinked, true>)->Apply(small_and_large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortStatics<kWalked, true>)->Apply(small)->Unit(benchmark::kMicrosecond);
