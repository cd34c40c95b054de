// Mission script figures: 500 scripted craft in one space region, each
// answering a signal every server step with a body of conditions (an object
// near it, another's region and integrity, latches, the mission phase), the
// interpreter's whole cost per step, against the world step of the same
// craft through the programs' own wiring, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_fleet.h"
#include "builds/install_subsystems.h"
#include "mission/mission_phases.h"
#include "mission/script_ids.h"
#include "mission/triggers.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/writers/mission_writer.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int kStepMs = 100;
constexpr int kScripts = 500;
constexpr int16_t kFirstId = 2048;

// One signal trigger whose body tests eight conditions and sets a flag when
// they all hold: the shape of a mission's watch over its craft.
std::vector<uint8_t> watch_script(int16_t own, int16_t other) {
    test_support::ScriptAsm s;
    const size_t block = s.block(0);
    const size_t t = s.trigger(21, {1});
    s.condition(24, other, 5000, 0);   // the other within 5 km (no branch: skip 0)
    s.condition(19, other, 0, 0);      // the other in region 0
    s.condition(27, other, 50, 0);     // the other at half integrity or less
    s.condition(4, own, 0, 0);         // present
    s.condition(10, kIdSelf, 0, 0);    // flag1
    s.condition(3, 1, 0, 0);           // mission phase 1
    s.condition(1, 0, 20000, 0);       // the player's craft near
    s.condition(5, other, 0, 4);       // the other destroyed: else skip the flag
    s.flag(2, true, kIdSelf);
    s.end_trigger(t);
    s.end_block(block);
    return s.bytes();
}

struct scripted_fleet {
    region space{};
    dynamic_class cls{};
    std::vector<std::unique_ptr<dynamic>> craft;

    scripted_fleet() {
        install_subsystems();
        sin_table_init();
        local_player = false;
        server_mode = true;
        console_device = true;
        step_ms = kStepMs;
        game::srand(7);
        bench_fighter_class(cls, 100, 200);
        auto spread = [] { return rand_float(40000.0f) - 20000.0f; };
        for (int i = 0; i < kScripts; ++i) {
            auto d = bench_craft(cls, space);
            const vec3d p(spread(), spread(), spread());
            d->position = d->new_position = d->old_position = d->placement.origin = p;
            d->velocity = vec3d(150.0, 0.0, 0.0);
            d->script_id = static_cast<int16_t>(kFirstId + i);
            std::vector<uint8_t> bytes = watch_script(d->script_id, static_cast<int16_t>(kFirstId + (i * 7 + 3) % kScripts));
            bytes.push_back(0xDD);
            d->mission_buffers[kScriptBuffer] = new uint8_t[bytes.size()];
            std::memcpy(d->mission_buffers[kScriptBuffer], bytes.data(), bytes.size());
            d->script_length = static_cast<int16_t>(bytes.size() - 1);
            d->script_triggers = d->mission_buffers[kScriptBuffer];
            region_add_dynamic(&space, d.get(), nullptr);
            script_flag_set(kLatchPresent, d->script_id);
            craft.push_back(std::move(d));
        }
        loaded_regions = &space;
        acm.records.resize(1);
        acm.records[0].id = 1;
        acm.current = 0;
    }
    ~scripted_fleet() {
        for (auto& d : craft) {
            delete[] d->mission_buffers[kScriptBuffer];
            d->mission_buffers[kScriptBuffer] = nullptr;
        }
        space.objects = space.objects_tail = nullptr;
        loaded_regions = nullptr;
        acm_free();
        script_latches_clear();
        seams_reset();
        motion_seams_reset();
    }
};

// The interpreter's share of a step: every script's conditions once.
void BM_ScriptConditionsPerStep(benchmark::State& state) {
    scripted_fleet f;
    for (auto _ : state) script_signal(1);
    state.counters["scripts"] = kScripts;
}
BENCHMARK(BM_ScriptConditionsPerStep)->Unit(benchmark::kMicrosecond);

// The counterpart: the world step of the same 500 craft.
void BM_WorldStepSameCraft(benchmark::State& state) {
    scripted_fleet f;
    local_player = true;  // every space region is live, as the scripts' region is in play
    for (auto _ : state) shell_seams.world_regions_step(kStepMs);
    local_player = false;
}
BENCHMARK(BM_WorldStepSameCraft)->Unit(benchmark::kMicrosecond);

// And an empty step: the walk over the 500 scripts finding no trigger to run.
void BM_SignalNobodyAnswers(benchmark::State& state) {
    scripted_fleet f;
    for (auto _ : state) script_signal(2);
}
BENCHMARK(BM_SignalNobodyAnswers)->Unit(benchmark::kMicrosecond);

}  // namespace
