// World step figures: one 100 ms step of a space region holding 200, 2,000
// and 20,000 craft through the programs' own wiring, each craft steering
// round a ring of points, against the plain loop that only commits the same
// objects' positions. The AI, collision and drawing hooks stay empty; a
// stand-in for the craft tactics points each craft at its next ring point and
// steers it there, so the flight and physics code does its full work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_fleet.h"
#include "bench/per_object_counter.h"
#include "builds/install_subsystems.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/region_pass.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int kStepMs = 100;

// One space region of n craft scattered through a 40 km cube, each headed
// its own way at 150 m/s, through the programs' wiring.
struct fleet {
    region space{};
    dynamic_class cls{};
    path_point ring[kBenchRingPoints];
    std::vector<std::unique_ptr<dynamic>> craft;

    explicit fleet(int n) {
        install_subsystems();
        sin_table_init();
        local_player = true;
        console_device = true;
        step_ms = kStepMs;
        seam_dyn_tac_craft = bench_fly_the_ring;
        game::srand(7);

        bench_fighter_class(cls, 100, 200);
        bench_ring(ring);
        auto spread = [] { return rand_float(40000.0f) - 20000.0f; };
        for (int i = 0; i < n; ++i) {
            auto d = bench_craft(cls, space);
            bench_join_ring(*d, ring, i);
            const vec3d p(spread(), spread(), spread());
            d->position = d->new_position = d->old_position = p;
            d->placement.origin = p;
            matrix3_rotate_z(&d->placement, static_cast<uint32_t>(game::rand()) << 17);
            d->velocity = vec3d_scale(d->placement.axes.column(0), 150.0f);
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
    }
};

// One world step through the shell's seam: region marks, every object's
// update, the collision hook and the purge.
void BM_WorldStep(benchmark::State& state) {
    fleet f(static_cast<int>(state.range(0)));
    for (auto _ : state) shell_seams.world_regions_step(kStepMs);
    per_object(state);
}
BENCHMARK(BM_WorldStep)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The counterpart: the same objects, each only committing its position.
void BM_CommitOnly(benchmark::State& state) {
    fleet f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (dynamic* d = f.space.objects; d; d = d->next_dynamic()) {
            scratch_position = d->position;
            d->commit_position();
        }
    }
    per_object(state);
}
BENCHMARK(BM_CommitOnly)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Where the step's time goes: the steering and the physics step alone.
void BM_FlightStepOnly(benchmark::State& state) {
    fleet f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (dynamic* d = f.space.objects; d; d = d->next_dynamic()) {
            scratch_position = d->position;
            bench_fly_the_ring(d, kStepMs);
        }
    }
    per_object(state);
}
BENCHMARK(BM_FlightStepOnly)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_CraftPhysicsOnly(benchmark::State& state) {
    fleet f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (dynamic* d = f.space.objects; d; d = d->next_dynamic()) {
            scratch_position = d->position;
            d->craft_physics(kStepMs);
            d->commit_position();
        }
    }
    per_object(state);
}
BENCHMARK(BM_CraftPhysicsOnly)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
