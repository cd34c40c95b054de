// Combat figures: one 100 ms server step of a space region holding 2,000
// craft that fire their guns at each other, with 250, 500 and 1,000 shots in
// flight, through the programs' own wiring, against the same step with the
// guns silent (the counterpart: every craft still runs its update). The
// craft tactics are a stand-in that asks for gunfire in turn, so that the
// same number of shots leaves every step and the shots in flight hold level.
// The collision pass is not built yet and stays out of the figures.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "builds/install_subsystems.h"
#include "motion/seams.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/class_db.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/random.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/region_pass.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int kStepMs = 100;
constexpr int kCraft = 2000;
constexpr int kShotLifetimeMs = 1000;  // range 1,000 m at 1,000 m/s
enum : int16_t { kCraftClass = 1, kShotClass = 2, kClassCount = 3 };

int shots_per_step = 0;
int next_gunner = 0;

// The tactics stand-in: the next few craft in turn ask for gunfire.
void take_turns(dynamic* d, int32_t) {
    const int index = d->counters_a[0];
    const int from = next_gunner, to = next_gunner + shots_per_step;
    if ((index >= from && index < to) || index + kCraft < to) scratch_fire_request = 1;
}

struct battle {
    region space{};
    object_group group{};
    dynamic_class classes[kClassCount]{};
    object_def_name names[kClassCount]{};
    class_info infos[kClassCount]{};
    hardpoint muzzle{{5, 0, 0}, {6, 0, 0}};
    std::vector<std::unique_ptr<dynamic>> craft;
    std::vector<gun_mount> guns;

    explicit battle(int shots_in_flight) {
        install_subsystems();
        sin_table_init();
        server_mode = true;
        local_player = false;
        console_device = true;
        step_ms = kStepMs;
        game::srand(7);
        seam_group_find_or_load = [](const char*) -> object_group* { return nullptr; };
        seam_dyn_tac_craft = take_turns;
        seam_fire_requested = [](dynamic* d) {
            dyn_fire_mount(d->region, kFireGun, 0, d->target, d, 0, nullptr, 0.0f, -1);
        };
        // A shot lives through lifetime / step - 1 whole steps before the purge.
        shots_per_step = shots_in_flight / (kShotLifetimeMs / kStepMs - 1);
        next_gunner = 0;

        for (int i = 0; i < kClassCount; ++i) {
            names[i].model_file = const_cast<char*>("");
            infos[i].concrete_index = static_cast<int16_t>(i);
            classes[i].beam_kind_cache = 0;  // no muzzle beams
            classes[i].gun_beam_scale_cache = classes[i].turret_beam_scale_cache = 1.0f;
        }
        dynamic_class& c = classes[kCraftClass];
        c.category = 22;
        c.flags = 0x08 | 0x20 | 0x80;
        c.weapon_range = 1000;
        c.reload_ms = 200;
        c.gun_count = 1;
        c.guns = &muzzle;
        classes[kShotClass].top_speed = 1000;
        classes[kShotClass].lifetime = 5000;
        classes[kShotClass].damage = 10;
        objdefs = classes;
        objdef_names = names;
        objdefs_count = kClassCount;
        class_table = infos;
        class_count = kClassCount;

        space.group = &group;
        guns.resize(kCraft);
        auto spread = [] { return rand_float(40000.0f) - 20000.0f; };
        for (int i = 0; i < kCraft; ++i) {
            auto d = std::make_unique<dynamic>();
            d->class_index = kCraftClass;
            d->class_record = d->class_record_full = &c;
            d->region = &space;
            d->status = kStatusActive;
            d->flags = kDynHeadSet | kDynProjectile | kDynFull;
            d->radius = 10.0f;
            d->integrity = d->integrity_max = 100;
            for (uint8_t& s : d->system_condition) s = 100;
            d->counters_a[0] = static_cast<int16_t>(i);
            guns[i].shot_class = kShotClass;
            d->gun_slots = &guns[i];
            const vec3d p(spread(), spread(), spread());
            d->position = d->new_position = d->old_position = d->placement.origin = p;
            matrix3_rotate_z(&d->placement, static_cast<uint32_t>(game::rand()) << 17);
            region_add_dynamic(&space, d.get(), nullptr);
            craft.push_back(std::move(d));
        }
        for (int i = 0; i < kCraft; ++i) refer(craft[i].get(), craft[i]->target, craft[(i + 1) % kCraft].get());
        loaded_regions = &space;
        for (int i = 0; i < kShotLifetimeMs / kStepMs + 1; ++i) step();  // fill the sky
    }

    void step() {
        region_update_dynamics(kStepMs, &space, false);
        next_gunner = (next_gunner + shots_per_step) % kCraft;
    }

    int shots() const {
        int n = 0;
        for (const object_head* s = space.projectiles; s; s = s->next) ++n;
        return n;
    }

    ~battle() {
        for (auto& d : craft) d->gun_slots = nullptr;
        space.objects = space.objects_tail = nullptr;
        region_free_objects(&space);
        loaded_regions = nullptr;
        objdefs = nullptr;
        objdef_names = nullptr;
        objdefs_count = 0;
        class_table = nullptr;
        class_count = 0;
        seams_reset();
        motion_seams_reset();
    }
};

// One server step of the region with this many shots in flight.
void BM_CombatStep(benchmark::State& state) {
    battle b(static_cast<int>(state.range(0)));
    for (auto _ : state) b.step();
    state.counters["shots in flight"] = b.shots();
}
BENCHMARK(BM_CombatStep)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The counterpart: the same 2,000 craft with their guns silent.
void BM_QuietStep(benchmark::State& state) {
    battle b(0);
    for (auto _ : state) b.step();
    state.counters["shots in flight"] = b.shots();
}
BENCHMARK(BM_QuietStep)->Unit(benchmark::kMicrosecond);

}  // namespace
