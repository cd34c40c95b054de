// The radar contact table and the target picks on a region of 5,000 objects
// of which 250 show on the radar: the table's rebuild, and one frame's
// target work (the position refresh, a target-key step, the ahead pick and
// the nearest hostile) on the current table; both against a plain walk of
// the region's object list in the same run, which every rebuild contains.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_selection.h"
#include "shell/run_mode.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

constexpr int kObjects = 5000;
constexpr int kShown = 250;

struct Scene {
    object_def_name defs[3];
    region space;
    std::vector<std::unique_ptr<dynamic>> objects;

    Scene() {
        game::srand(0);
        alliance_init();
        defs[1].type_code = 0x1000 | 0x20;  // a craft in space: shown
        defs[2].type_code = 0x400 | 0x20;   // a ground craft: not in space
        objdef_names = defs;
        objdefs_count = 3;
        player_ships_start_up();
        player_ship& carrier = player_ships[kSlotCarrier];
        carrier.region = &space;
        carrier.view_mode_bits = 0x63fd | 0x1000;
        player_craft = &carrier;
        local_player = true;
        seam_radar_anchor = radar_anchor;
        dynamic* last = nullptr;
        for (int i = 0; i < kObjects; ++i) {
            auto d = std::make_unique<dynamic>();
            d->flags = kDynHeadSet | kDynFull;
            d->status = kStatusActive;
            d->region = &space;
            d->scan_progress = kScanFullyKnown;
            d->class_index = (i % (kObjects / kShown)) == 0 ? 1 : 2;
            d->caste = i % 2 ? 6 : 0;  // half hostile to the player
            d->position = vec3d(1000.0 + i, (i % 7) * 100.0 - 300.0, (i % 5) * 50.0);
            if (last)
                last->next = d.get();
            else
                space.objects = d.get();
            last = d.get();
            objects.push_back(std::move(d));
        }
        loaded_regions = &space;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_RadarRebuild(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        radar_contact_count = -1;
        benchmark::DoNotOptimize(radar_build_contacts(&s.space));
    }
    if (radar_contact_count != kShown) state.SkipWithError("the table does not hold the 250 contacts");
}
BENCHMARK(BM_RadarRebuild);

void BM_TargetSelectionFrame(benchmark::State& state) {
    Scene& s = scene();
    radar_contact_count = -1;
    radar_build_contacts(&s.space);
    for (auto _ : state) {
        radar_contacts_refresh();
        radar_cycle_target(kCycleNext);
        radar_get_ahead_target();
        benchmark::DoNotOptimize(radar_select_nearest(kNearestNotShips));
    }
}
BENCHMARK(BM_TargetSelectionFrame);

// The plain walk: every object of the list, its flags and its distance.
void BM_PlainRegionScan(benchmark::State& state) {
    Scene& s = scene();
    const vec3d at = player_craft->position;
    for (auto _ : state) {
        double sum = 0.0;
        for (dynamic* d = s.space.objects; d; d = d->next_dynamic())
            if (d->flags & kDynHeadSet) sum += vec3d_sub(d->position, at).x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainRegionScan);

}  // namespace
