// A small class database for the dynamic tests: records and classes whose
// hardpoint counts, loadouts and mounts exercise the set-up of new objects.
#pragma once
#include <string>
#include <vector>

#include "tests/support/writers/class_files_writer.h"
#include "world/class_db.h"

namespace world_classes {

// Class (record) indexes.
enum : int16_t {
    // Numbering starts at 1 because a concrete index of 0 marks an abstract class. kRecordCount
    // comes out as 19, which counts slot 0 as well, so it sizes the record array directly; new
    // records go before it.
    kShip = 1, kGroundUnit, kStation, kMissileA, kMissileB, kLoaded, kTubesNoTag, kTubesFromModel,
    kCarrier, kFighterP, kFighterQ, kTurrets3, kBig, kGunsFromModel, kCockpit, kMixedBays, kManyTurrets, kPerson, kRecordCount
};

// Both files are built in memory and go through the real loaders, so the tests meet the same
// parsing as game data. class_load_buffer drops the previous class table first, so a repeated call
// starts with fresh classes.
inline void load() {
    using test_support::class_record;
    using test_support::class_var;
    std::vector<test_support::objdef_entry> defs(kRecordCount);
    // Returns a reference into defs, which stays valid because defs has its full size from the
    // start. Category 22 is a default that some records overwrite after the call.
    auto rec = [&defs](int16_t index, const char* model) -> class_record& {
        defs[index].model_file = model;
        defs[index].record.category = 22;
        return defs[index].record;
    };
    defs[0].model_file = "NONE.3D";
    class_record& ship = rec(kShip, "SHIP.3D");
    ship.shields = 300;
    ship.hull = 900;
    ship.reload_ms = 750;
    ship.cruise_speed = 100;
    ship.launch_speed = 2000;
    // 65541 needs more than 16 bits; cut to its low half it would read 5.
    ship.damage = 0x10005;
    ship.lifetime = 5000;
    rec(kGroundUnit, "TANK.3D").category = 14;
    rec(kStation, "STATION.3D").category = 26;
    rec(kMissileA, "MA.3D").flags = 0x4000;
    rec(kMissileB, "MB.3D").flags = 0x4000;
    rec(kLoaded, "LOADED.3D").tube_count = 3;
    rec(kTubesNoTag, "TUBES.3D").tube_count = 3;
    rec(kTubesFromModel, "TFM.3D").tube_count = -1;
    rec(kCarrier, "CARRIER.3D").bay_count = 2;
    rec(kFighterP, "FP.3D");
    rec(kFighterQ, "FQ.3D");
    rec(kTurrets3, "T3.3D").turret_count = -1;
    class_record& big = rec(kBig, "BIG.3D");
    big.tube_count = 2;
    big.bay_count = 1;
    big.turret_count = -1;
    big.gun_count = 2;
    rec(kGunsFromModel, "GUNS.3D").gun_count = -1;
    rec(kCockpit, "COCKPIT.3D");
    rec(kMixedBays, "MIXED.3D").bay_count = 1;
    rec(kManyTurrets, "MANY.3D").turret_count = -1;
    rec(kPerson, "MARINE.3D").category = 7;
    const std::string objdefs = test_support::objdefs_bytes(defs, 0);
    objdefs_load_buffer(reinterpret_cast<const uint8_t*>(objdefs.data()), objdefs.size(), "objdefs.dat");

    // Class numbers of objclass.dat are 1-based table positions.
    const int16_t a = 4, b = 5, fighters = 10, p = 11, q = 12;
    // An entry holds a name, an id, a record index, parent class numbers and tagged variables.
    // FIGHTERS has record index 0, so the loader treats it as abstract and links FIGHTER_P and
    // FIGHTER_Q beneath it. From FIGHTER_P on, the class number is one more than the record index:
    // class 11 uses record 10. BIG lists its tags out of numeric order, and MIXED has a negative
    // number in its loadout.
    const std::vector<test_support::class_entry> classes = {
        {"SHIP", 1, kShip, {}, {}},
        {"GROUND_UNIT", 2, kGroundUnit, {}, {}},
        {"STATION", 3, kStation, {}, {}},
        {"MISSILE_A", 4, kMissileA, {}, {}},
        {"MISSILE_B", 5, kMissileB, {}, {}},
        {"LOADED", 6, kLoaded, {}, {{3, class_var::loadout({{4, a}, {3, b}})}}},
        {"TUBES_NO_TAG", 7, kTubesNoTag, {}, {}},
        {"TUBES_FROM_MODEL", 8, kTubesFromModel, {}, {}},
        {"CARRIER", 9, kCarrier, {}, {{4, class_var::loadout({{4, fighters}})}}},
        {"FIGHTERS", 10, 0, {}, {}},
        {"FIGHTER_P", 11, kFighterP, {fighters}, {}},
        {"FIGHTER_Q", 12, kFighterQ, {fighters}, {}},
        {"TURRETS3", 13, kTurrets3, {}, {{2, class_var::mounts({a, b})}}},
        {"BIG", 14, kBig, {},
         {{3, class_var::loadout({{2, a}})},
          {4, class_var::loadout({{1, p}})},
          {2, class_var::mounts(std::vector<int16_t>(12, a))},
          {1, class_var::mounts({a, b})}}},
        {"GUNS", 15, kGunsFromModel, {}, {{1, class_var::mounts({a, b})}}},
        {"COCKPIT", 16, kCockpit, {}, {}},
        {"MIXED", 17, kMixedBays, {}, {{4, class_var::loadout({{3, p}, {-2, q}, {1, q}})}}},
        {"MANY", 18, kManyTurrets, {}, {{2, class_var::mounts(std::vector<int16_t>(64, a))}}},
        {"PERSON", 19, kPerson, {}, {}},
    };
    const std::string objclass = test_support::objclass_bytes(classes);
    // The loader copies names and values out of the bytes, so the local string may go when this
    // function returns.
    class_load_buffer(reinterpret_cast<const uint8_t*>(objclass.data()), objclass.size(), "objclass.dat");
}

inline void unload() {
    class_free();
    objdefs_free();
}

}  // namespace world_classes
