// A mothership with real launch bays for the bay tests: the class files come
// from the writers, the station and whatever it launches are made by the
// world model and live in the region's list until the scene goes.
#pragma once
#include <string>
#include <vector>

#include "tests/support/writers/class_files_writer.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace bays_test {

// Record indexes, which are also the concrete class indexes and the
// 1-based class numbers of the class file.
enum : int16_t {
    kStation = 1, kFighter, kCruiser, kShuttle, kMarine, kSurfaceMarine, kCarrier, kTransport, kMissile, kClassCount
};
// The station's bays in order: what each launches.
inline const std::vector<int16_t> kStationBays = {kFighter, kFighter,   kCruiser, kShuttle,
                                                  kMarine,  kCarrier,   kTransport, kSurfaceMarine};

inline void load_classes() {
    using test_support::class_record;
    using test_support::class_var;
    std::vector<test_support::objdef_entry> defs(kClassCount);
    auto rec = [&defs](int16_t index, const char* model, int16_t category, uint32_t flags) -> class_record& {
        defs[index].model_file = model;
        defs[index].record.category = category;
        defs[index].record.flags = flags;
        return defs[index].record;
    };
    defs[0].model_file = "NONE.3D";
    class_record& station = rec(kStation, "STATION.3D", 26, 0);
    station.bay_count = static_cast<int16_t>(kStationBays.size());
    station.range_high = 40000.0f;
    station.shields = 500;
    station.hull = 2000;
    rec(kFighter, "FIGHTER.3D", 22, 0x28).top_speed = 300;
    rec(kCruiser, "CRUISER.3D", 23, 0x28 | 0x200000).top_speed = 100;
    rec(kShuttle, "SHUTTLE.3D", 20, 0x28).top_speed = 200;
    rec(kMarine, "MARINE.3D", 7, 0);
    rec(kSurfaceMarine, "TROOPER.3D", 8, 0);
    rec(kCarrier, "CARRIER.3D", 24, 0x28).top_speed = 80;
    rec(kTransport, "TRANSPORT.3D", 21, 0x28).top_speed = 150;
    rec(kMissile, "MISSILE.3D", 3, 0x4000);
    const std::string objdefs_file = test_support::objdefs_bytes(defs, 0);
    objdefs_load_buffer(reinterpret_cast<const uint8_t*>(objdefs_file.data()), objdefs_file.size(), "objdefs.dat");

    std::vector<std::pair<int16_t, int16_t>> loadout;
    for (int16_t c : kStationBays) loadout.push_back({1, c});
    const std::vector<test_support::class_entry> classes = {
        {"STATION", kStation, kStation, {}, {{4, class_var::loadout(loadout)}}},
        {"FIGHTER", kFighter, kFighter, {}, {}},
        {"CRUISER", kCruiser, kCruiser, {}, {}},
        {"SHUTTLE", kShuttle, kShuttle, {}, {}},
        {"MARINE", kMarine, kMarine, {}, {}},
        {"TROOPER", kSurfaceMarine, kSurfaceMarine, {}, {}},
        {"CARRIER", kCarrier, kCarrier, {}, {}},
        {"TRANSPORT", kTransport, kTransport, {}, {}},
        {"MISSILE", kMissile, kMissile, {}, {}},
    };
    const std::string objclass = test_support::objclass_bytes(classes);
    class_load_buffer(reinterpret_cast<const uint8_t*>(objclass.data()), objclass.size(), "objclass.dat");
    // The bay hardpoints come from the model in the game; here they stand
    // side by side along the station's flank.
    dynamic_class& c = objdefs[kStation];
    c.bays = new hardpoint[kStationBays.size()];
    for (size_t i = 0; i < kStationBays.size(); ++i)
        c.bays[i] = {vec3d(0, 100.0 + 20.0 * i, 0), vec3d(0, 200.0 + 20.0 * i, 0)};
}

inline void unload_classes() {
    class_free();
    objdefs_free();
}

struct scene {
    region space{};
    region surface{};

    scene() {
        load_classes();
        race_alliance_build();
        caste_relation_build();
        engage_table_build();
        space.name = "SPACE";
        surface.name = "GROUND";
        surface.surface = 1;
        space.next_loaded = &surface;
        loaded_regions = &space;
    }
    ~scene() {
        region_free_objects(&space);
        region_free_objects(&surface);
        loaded_regions = nullptr;
        unload_classes();
    }
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    // An object of the class made by the world model at the end of the region's list:
    // side A (race 0, caste 7) or the hostile side B (race 1, caste 0).
    dynamic* spawn(int16_t cls, bool side_a, const vec3d& at, region* r = nullptr) {
        region* in = r ? r : &space;
        auto* d = new dynamic;
        d->init(in, cls, nullptr, 0, 0);
        d->race = side_a ? 0 : 1;
        d->caste = side_a ? 7 : 0;
        d->position = d->placement.origin = d->old_position = d->new_position = at;
        region_add_dynamic(in, d, nullptr);
        return d;
    }
    // The objects of the region launched from the mothership's bays, in bay order.
    static std::vector<dynamic*> launched(const dynamic* d) {
        std::vector<dynamic*> out;
        for (int i = 0; i < d->bay_count; ++i)
            if (d->bays[i].craft) out.push_back(d->bays[i].craft);
        return out;
    }
    static int bay_of(const dynamic* d, int16_t cls, int nth = 0) {
        for (int i = 0; i < d->bay_count; ++i)
            if (d->bays[i].class_index == cls && nth-- == 0) return i;
        return -1;
    }
};

}  // namespace bays_test
