// Classes from the class-file writers (a drone whose model is "MDRONE.3D",
// the player's craft kinds and a few others), a space region and a planet
// surface, the player's records by slot, and the bay crew's replies. Every
// object, record and seam is put back afterwards.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "motion/seams.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/transit_seams.h"
#include "tests/support/writers/class_files_writer.h"
#include "behaviours/assets/assets_seams.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace assets_test {

// Class (record) indexes and their categories.
enum : int16_t { kNone, kDrone, kShuttle, kFighter, kVehicle, kCloseAir, kMine, kOddCraft, kHeavy, kPerson,
                 // kClassCount stays last because it sizes the two tables below, which are indexed
                 // by these values. A new class needs an entry at the same place in both; one left
                 // off the end would silently become category 0 and a null model name.
                 kStation, kClassCount };
inline constexpr int16_t kCategories[kClassCount] = {0, 18, 20, 22, 14, 19, 10, 11, 33, 5, 26};
inline const char* const kModels[kClassCount] = {"NONE.3D",  "MDRONE.3D", "SHUTTLE.3D", "FIGHTER.3D",
                                                 "TANK.3D",  "CAS.3D",    "MINE.3D",    "ODD.3D",
                                                 "HEAVY.3D", "MARINE.3D", "STATION.3D"};

// Builds both class files in memory and hands their bytes to the real loaders, definitions first.
// Record i and class i share an index, so kFighter is record 3, class 3, "CLASS_3", category 22.
inline void load_classes() {
    std::vector<test_support::objdef_entry> defs(kClassCount);
    std::vector<test_support::class_entry> classes;
    for (int16_t i = 0; i < kClassCount; ++i) {
        defs[i].model_file = kModels[i];
        defs[i].record.category = kCategories[i];
        defs[i].record.hull = 100;
        // Index 0 gets a definition but no class, which leaves kNone as the empty entry.
        if (i) classes.push_back({std::string("CLASS_") + std::to_string(i), i, i, {}, {}});
    }
    const std::string objdefs = test_support::objdefs_bytes(defs, 0);
    objdefs_load_buffer(reinterpret_cast<const uint8_t*>(objdefs.data()), objdefs.size(), "objdefs.dat");
    const std::string objclass = test_support::objclass_bytes(classes);
    class_load_buffer(reinterpret_cast<const uint8_t*>(objclass.data()), objclass.size(), "objclass.dat");
}

// Exact comparison with no tolerance, which suits positions that were copied, not computed. A NaN
// component makes a vector differ even from itself.
inline bool same(const vec3d& a, const vec3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// One list for the whole program, reachable from the crew seam's lambda without a capture. It
// outlives each rig, so the constructor empties it.
inline std::vector<std::string>& said() {
    static std::vector<std::string> lines;
    return lines;
}

// Sets up process-wide state (class tables, player records, seams) and undoes it in the
// destructor, so only one should be alive at a time. Objects point at the two regions inside it,
// so they must not be used after it is gone.
struct rig {
    region space{};
    region ground{};

    rig() {
        // Loaded before anything else because add() and craft() pass class indexes to init.
        load_classes();
        space.index = 0;
        ground.index = 1;
        ground.surface = 1;
        player_ships_set_roles();
        said().clear();
        // Keeps a copy of the text alone; the other arguments are dropped.
        seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { said().push_back(text); };
    }
    ~rig() {
        for (region* r : {&space, &ground})
            while (dynamic* d = r->objects) {
                // Always takes the head of the list, so the loop ends only because this call
                // unlinks it.
                region_remove_dynamic(r, d, 0);
                // Player records are elements of a global array and must never be deleted. Only
                // objects made with new, as in add(), are freed here.
                if (!is_record(d)) {
                    d->free_members(false);
                    delete d;
                }
            }
        // Covers every record, including those the test never placed in a region, so nothing leaks
        // into the next test.
        for (player_ship& s : player_ships) {
            s.free_members(false);
            s.flight_state = 0;
            refer(&s, s.launcher, nullptr);
            refer(&s, s.leader, nullptr);
            s.landed = 0;
            s.own_asset_class = nullptr;
            // The regions die with the rig, so a pointer left here would dangle.
            s.region = nullptr;
        }
        // The carrier's drone slots and probes may still point at objects deleted above, so they
        // are emptied without being followed.
        for (dynamic*& d : player_ships[kSlotCarrier].drone_slots) d = nullptr;
        for (probe_slot& p : player_ships[kSlotCarrier].probes) p.object = nullptr;
        player_craft = nullptr;
        // Comes after the records' own_asset_class pointers are cleared, so none of them refers to
        // an entry of the list being emptied.
        asset_manager.Clear();
        seams_reset();
        motion_seams_reset();
        combat_seams_reset();
        transit_seams_reset();
        tactics_seams_reset();
        assets_seams_reset();
        // Class tables go last, once no object that was initialised from them remains.
        class_free();
        objdefs_free();
    }
    // A copy would run the teardown twice, and its regions would share object lists with the
    // first.
    rig(const rig&) = delete;
    rig& operator=(const rig&) = delete;

    static bool is_record(const dynamic* d) {
        // An address test: true from the first to the last element of player_ships, both included.
        // It reads nothing from the object.
        return d >= static_cast<const dynamic*>(&player_ships[0]) &&
               d <= static_cast<const dynamic*>(&player_ships[kPlayerShipCount - 1]);
    }

    // A foreign object of a class at a point.
    dynamic* add(int16_t cls, region& r, const vec3d& at = {}) {
        // The region's list is the only route to cleanup. A test that takes the object out of its
        // region must free it itself.
        auto* d = new dynamic;
        d->init(&r, cls, nullptr, 0, 1);
        // Both copies of the location are set after init and before the object joins the region,
        // so they agree from the start.
        d->position = d->placement.origin = at;
        region_add_dynamic(&r, d, nullptr);
        return d;
    }
    // One of the player's records, flying in the region.
    player_ship* craft(int slot, int16_t cls, region& r, const vec3d& at = {}) {
        // The slot is a direct, unchecked index into player_ships. The record is reused in place,
        // never allocated.
        player_ship* s = &player_ships[slot];
        s->init(&r, cls, nullptr, 0, 1);
        s->craft_slot = static_cast<int16_t>(slot);
        s->position = s->placement.origin = at;
        // Marks the craft as flying; the destructor sets it back to 0.
        s->flight_state = 1;
        region_add_dynamic(&r, s, nullptr);
        return s;
    }
    // An asset class named like the class's model file.
    static AssetClass* asset(int16_t cls) {
        auto* a = new AssetClass;
        // For kFighter this gives the name "FIGHTER.3D" and the text "CRAFT 3". snprintf cuts
        // anything too long and still ends the string.
        std::snprintf(a->name, sizeof a->name, "%s", kModels[cls]);
        std::snprintf(a->text3, sizeof a->text3, "CRAFT %d", cls);
        asset_manager.classes.push_back(a);
        // The count is held apart from the vector, so it is refreshed after each push to stay
        // equal to its size.
        asset_manager.count = static_cast<int32_t>(asset_manager.classes.size());
        return a;
    }
};

}  // namespace assets_test
