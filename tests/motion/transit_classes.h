// Classes for the launch and docking tests: a fighter, a shuttle, a ground
// vehicle, the marine and commander persons, and a station with its dock text.
#pragma once
#include <string>
#include <vector>

#include "tests/support/writers/class_files_writer.h"
#include "world/class_db.h"

namespace transit_classes {

// Numbering starts at 1 because entry 0 of the definitions is the empty model; kCount comes out as
// 7 and sizes the table with that entry included.
enum : int16_t { kFighterA = 1, kShuttleA, kMarine, kVehicleA, kStarbase, kCommander, kCount };

// Builds both files as bytes in memory and passes them to the real loaders, so the tests need no
// data files. The definitions go in first, since the classes name them by index.
inline void load() {
    using test_support::class_var;
    std::vector<test_support::objdef_entry> defs(kCount);
    defs[0].model_file = "NONE.3D";
    const struct {
        int16_t index;
        const char* model;
        int16_t category;
    } records[] = {{kFighterA, "FA.3D", 22},       {kShuttleA, "SA.3D", 22},     {kMarine, "MARINE_SFORCE.3D", 5},
                   {kVehicleA, "ATV.3D", 14},      {kStarbase, "SB.3D", 26},     {kCommander, "OFFICER_MCMDR.3D", 5}};
    // Every class gets the same hull and shields; the records differ in model and category.
    for (const auto& r : records) {
        defs[r.index].model_file = r.model;
        defs[r.index].record.category = r.category;
        defs[r.index].record.hull = 1000;
        defs[r.index].record.shields = 400;
    }
    const std::string objdefs = test_support::objdefs_bytes(defs, 0);
    objdefs_load_buffer(reinterpret_cast<const uint8_t*>(objdefs.data()), objdefs.size(), "objdefs.dat");
    // The third value of each row is the index into the definitions loaded above. The station
    // alone carries a class variable, its dock text.
    const std::vector<test_support::class_entry> classes = {
        {"FIGHTER_A", 1, kFighterA, {}, {}},
        {"SHUTTLE_A", 2, kShuttleA, {}, {}},
        {"MARINE_SFORCE", 3, kMarine, {}, {}},
        {"ATV_A", 4, kVehicleA, {}, {}},
        {"STARBASE", 5, kStarbase, {}, {{24, class_var::string("KORIN STATION")}}},
        {"COMMANDER", 6, kCommander, {}, {}},
    };
    const std::string objclass = test_support::objclass_bytes(classes);
    class_load_buffer(reinterpret_cast<const uint8_t*>(objclass.data()), objclass.size(), "objclass.dat");
}

inline void unload() {
    // Released in the reverse order of loading, classes before the definitions they refer to.
    class_free();
    objdefs_free();
}

}  // namespace transit_classes
