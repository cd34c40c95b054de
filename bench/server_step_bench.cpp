// The dedicated server's step with a battle on: one 100 ms world step of a
// console server built from the demo tree through the programs' own wiring,
// nothing stubbed. The server's start-up as `brellis -console` does it: its
// debug log open, the world restarted from the demo scenario, Earth kept live
// by the tactical view. Into Earth come wings of four of the demo fighter
// (its model, radius and gun from the tree), Red and Blue by turns at war,
// scattered through a 40 km cube and each headed for the centre: their own
// decisions and tactics pick targets, fly attack runs and fire; shots fly,
// collide and destroy, and the purge removes the dead. Ten seconds of the
// battle run before the timing, so that every craft has made its first
// decisions and the wings have met; the timing is of the next two seconds.
// Counters: "per object" the step's CPU time divided by the craft spawned;
// "objects left" what the region holds after the timed steps, "targeting"
// how many of them have a target, "shots" the shots in flight.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/per_object_counter.h"
#include "builds/install_subsystems.h"
#include "mission/tacops/tacops_state.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/scratch_dir.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/session/spawning.h"
#include "world/vec_math.h"

namespace {

constexpr float kCube = 40000.0f;
constexpr int kWing = 4;
constexpr int kWarmUpSteps = 100;
constexpr int kTimedSteps = 20;
// The demo tree's fighter and its Blue twin, the raider (object records).
constexpr int16_t kFighter = 1;
constexpr int16_t kRaider = 5;

// The console server, made once for the run: every count restarts its world.
struct console_server {
    test_support::ScratchDir dir;

    console_server() {
        test_support::write_demo_data(dir.path());
        server_mode = true;
        console_device = true;
        local_player = false;
        std::snprintf(scenario_name, sizeof scenario_name, "%s", test_support::kDemoScenario);
        g_config.BuildDefaults("game_configMP.ini");
        install_subsystems();
        init();
        debug_log_open();
    }

    // A fresh world holding n craft (a multiple of four) in Earth.
    void battle(int n) {
        shell_seams.restart();
        game::srand(7);
        tacops_region = region_by_name("EARTHZ");
        auto spread = [] { return rand_float(kCube) - kCube / 2; };
        for (int w = 0; w < n / kWing; ++w) {
            const bool red = w % 2 == 0;
            const vec3d at(spread(), spread(), spread());
            region_spawn_wing(tacops_region, red ? 0 : 1, red ? test_support::kPatrolCaste : 6, kWing, at,
                              vec3d(0, 0, 0), red ? kFighter : kRaider, nullptr, nullptr, true, false);
        }
        for (int k = 0; k < kWarmUpSteps; ++k) world_step();
    }
};

console_server& server() {
    static console_server s;
    return s;
}

void BM_ServerStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    server().battle(n);
    for (auto _ : state) world_step();
    per_object(state);
    int left = 0, targeting = 0, shots = 0;
    for (dynamic* d = tacops_region->objects; d; d = d->next_dynamic()) {
        ++left;
        targeting += d->target != nullptr;
    }
    for (object_head* s = tacops_region->projectiles; s; s = s->next) ++shots;
    state.counters["objects left"] = left;
    state.counters["targeting"] = targeting;
    state.counters["shots"] = shots;
}
BENCHMARK(BM_ServerStep)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
