// Collision pass and AI decision figures: one region of 200, 2,000 and 20,000
// craft of two hostile sides. The collision pass finds its pairs through the
// grid of candidates, against the plain test of every pair in the same run;
// the shot search finds each shot's target through the grid of boxes, against
// the walk of the list for each shot; the AI step runs the decisions of one
// 100 ms step (each craft decides once per 4-10 s) with the hostile search by
// place, against the walk of the list; the server step runs everything
// through the programs' wiring, with and without the searches by place.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ai/ai.h"
#include "bench/bench_fleet.h"
#include "bench/per_object_counter.h"
#include "builds/install_subsystems.h"
#include "motion/collision.h"
#include "motion/seams.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/random.h"
#include "world/regions/object_grid.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int kStepMs = 100;
constexpr float kCube = 40000.0f;  // the same 40 km cube whatever the count

// Every model answers the segment test (the craft carry no model here).
bool any_model_hits(kvModel*, float& t, const kvVector&, const kvVector&, bool, float) {
    t = 0.5f;
    return true;
}

struct battle {
    region space{};
    dynamic_class cls{};
    std::vector<std::unique_ptr<dynamic>> craft;

    explicit battle(int n) {
        install_subsystems();
        seam_crash_segment_mesh = any_model_hits;
        sin_table_init();
        engage_table_build();
        local_player = true;
        console_device = true;
        step_ms = kStepMs;
        game::srand(11);
        bench_fighter_class(cls, 150, 250);
        cls.gun_count = 1;
        auto spread = [] { return rand_float(kCube) - kCube / 2; };
        for (int i = 0; i < n; ++i) {
            auto d = bench_craft(cls, space);
            d->shields = 100;
            d->race = i % 2 ? 1 : 0;  // two sides at war by the fixed caste rule
            d->caste = i % 2 ? 0 : 7;
            d->ai_order = kOrderPatrol;
            d->ai_tactic = kTacticTargetSearch;
            const vec3d p(spread(), spread(), spread());
            d->position = d->old_position = d->placement.origin = p;
            matrix3_rotate_z(&d->placement, static_cast<uint32_t>(game::rand()) << 17);
            d->velocity = vec3d_scale(d->placement.axes.column(0), 150.0f);
            d->new_position = vec3d_add(p, vec3d_scale(d->velocity, kStepMs * 0.001f));
            region_add_dynamic(&space, d.get(), nullptr);
            craft.push_back(std::move(d));
        }
        loaded_regions = &space;
    }
    ~battle() {
        space.objects = space.objects_tail = nullptr;
        loaded_regions = nullptr;
        crash_use_grid = crash_shots_use_grid = object_grid_enabled = true;
        seams_reset();
        motion_seams_reset();
    }
};

void collision_pass(benchmark::State& state, bool grid) {
    battle b(static_cast<int>(state.range(0)));
    crash_use_grid = grid;
    for (auto _ : state) crash_update(&b.space);
    per_object(state);
}

void BM_CollisionPassGrid(benchmark::State& state) { collision_pass(state, true); }
BENCHMARK(BM_CollisionPassGrid)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The counterpart: every pair tested.
void BM_CollisionPassPlain(benchmark::State& state) { collision_pass(state, false); }
BENCHMARK(BM_CollisionPassPlain)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// One shot in flight per two craft, 150 m long, through the same cube.
void shot_search(benchmark::State& state, bool grid) {
    battle b(static_cast<int>(state.range(0)));
    std::vector<projectile> shots(b.craft.size() / 2);
    for (size_t k = 0; k < shots.size(); ++k) {
        projectile& p = shots[k];
        p.old_position = vec3d(rand_float(kCube) - kCube / 2, rand_float(kCube) - kCube / 2, rand_float(kCube) - kCube / 2);
        p.new_position = vec3d_add(p.old_position, vec3d(150.0, 0.0, 0.0));
        p.radius = 1.0f;
        p.damage = 10;
        p.next = k + 1 < shots.size() ? &shots[k + 1] : nullptr;
    }
    b.space.projectiles = shots.empty() ? nullptr : &shots[0];
    crash_shots_use_grid = grid;
    for (auto _ : state) crash_update(&b.space);
    b.space.projectiles = nullptr;
    per_object(state);
}

void BM_ShotSearchGrid(benchmark::State& state) { shot_search(state, true); }
BENCHMARK(BM_ShotSearchGrid)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
void BM_ShotSearchPlain(benchmark::State& state) { shot_search(state, false); }
BENCHMARK(BM_ShotSearchPlain)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The decisions of one step: the craft whose AI period ends in it (one in 70
// on average, as the update's 4-10 s periods give), inside the object step of
// the region as the update runs them.
void ai_step(benchmark::State& state, bool grid) {
    battle b(static_cast<int>(state.range(0)));
    object_grid_enabled = grid;
    size_t next = 0;
    const size_t per_step = b.craft.size() / 70 + 1;
    for (auto _ : state) {
        object_grid_begin(&b.space);
        for (size_t k = 0; k < per_step; ++k) {
            craft_ai(b.craft[next].get());
            next = (next + 1) % b.craft.size();
        }
        object_grid_end();
    }
    per_object(state);
}
void BM_AiStep(benchmark::State& state) { ai_step(state, true); }
BENCHMARK(BM_AiStep)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
// The counterpart: every search walks the region's list.
void BM_AiStepPlain(benchmark::State& state) { ai_step(state, false); }
BENCHMARK(BM_AiStepPlain)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The whole server step through the programs' wiring: every object's update
// with its decision and tactics, the collision pass and the purge.
void server_step(benchmark::State& state, bool grid) {
    battle b(static_cast<int>(state.range(0)));
    object_grid_enabled = crash_shots_use_grid = grid;
    for (auto _ : state) shell_seams.world_regions_step(kStepMs);
    per_object(state);
}
void BM_ServerStep(benchmark::State& state) { server_step(state, true); }
BENCHMARK(BM_ServerStep)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
// The counterpart: the hostile and shot searches walk the list.
void BM_ServerStepPlain(benchmark::State& state) { server_step(state, false); }
BENCHMARK(BM_ServerStepPlain)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
