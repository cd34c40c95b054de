// A class database and a space region for the combat tests: classes by
// category (the sixteen blast fragment classes among them), objects made in
// the region's list, and every seam put back when a test ends.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/game_sound.h"
#include "motion/seams.h"
#include "shell/run_mode.h"
#include "tests/support/writers/class_files_writer.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace combat_test {

// Class indexes: one per category the tests use, then FRAG01..FRAG16.
enum : int16_t {
    // Index 0 is left for the NONE.3D entry of the object table, so the named classes start at 1.
    kFighter = 1,  // 22
    kStation,      // 26
    kCargo,        // 4
    kCivil,        // 2, respawn time 5
    kGrenade,      // 30, blast radius 100, damage 400
    kSmokeGrenade, // 29
    kMine,         // 10
    kPerson,       // 5
    kMissile,      // 0 with the weapon flag
    kFlash,        // 39
    kAsteroid,     // 6
    kFrigate,      // 3
    // Stands for three consecutive indexes, 13 to 15, so the fragments start at 16 and end at 31,
    // which makes 32 entries with entry 0.
    kPilot,        // "ejected_pilot0.3d" to "ejected_pilot2.3d", persons
    kFirstFragment = kPilot + 3,
    kClassCount = kFirstFragment + 16
};

// The default of 0 serves the missile and the fragments; the pilots also get it here, and
// load_classes then replaces it with 5.
inline int16_t category_of(int16_t index) {
    switch (index) {
        case kFighter: return 22;
        case kStation: return 26;
        case kCargo: return 4;
        case kCivil: return 2;
        case kGrenade: return 30;
        case kSmokeGrenade: return 29;
        case kMine: return 10;
        case kPerson: return 5;
        case kFlash: return 39;
        case kAsteroid: return 6;
        case kFrigate: return 3;
        default: return 0;
    }
}

// Builds both class files in memory and passes them through the game's own loaders, so the tests
// read records that were parsed like real ones. The index i is the same in both tables.
inline void load_classes() {
    std::vector<test_support::objdef_entry> defs(kClassCount);
    std::vector<test_support::class_entry> classes;
    defs[0].model_file = "NONE.3D";
    for (int16_t i = 1; i < kClassCount; ++i) {
        test_support::class_record& r = defs[i].record;
        r.category = category_of(i);
        r.shields = 100;
        r.hull = 500;
        r.lifetime = 4000;
        std::string name = "C" + std::to_string(i);
        if (i >= kFirstFragment) {
            // Eight bytes hold "FRAG16" and its terminator; index 16 gives FRAG01 and index 31
            // gives FRAG16.
            char frag[8];
            std::snprintf(frag, sizeof frag, "FRAG%02d", i - kFirstFragment + 1);
            name = frag;
            r.shields = r.hull = 0;
        }
        defs[i].model_file = name + ".3D";
        // Index 13 gives ejected_pilot0.3d. The class name stays "C13"; just the model file and
        // the category change.
        if (i >= kPilot && i < kFirstFragment) {
            defs[i].model_file = "ejected_pilot" + std::to_string(i - kPilot) + ".3d";
            r.category = 5;
        }
        if (i == kCivil) r.respawn_time = 5;
        if (i == kGrenade || i == kMine) {
            r.weapon_range = 100;
            r.damage = 400;
        }
        if (i == kMissile) r.flags = 0x4000;
        classes.push_back({name, static_cast<int16_t>(i), i, {}, {}});
    }
    const std::string objdefs = test_support::objdefs_bytes(defs, 0);
    objdefs_load_buffer(reinterpret_cast<const uint8_t*>(objdefs.data()), objdefs.size(), "objdefs.dat");
    const std::string objclass = test_support::objclass_bytes(classes);
    class_load_buffer(reinterpret_cast<const uint8_t*>(objclass.data()), objclass.size(), "objclass.dat");
}

// Made objects are freed with the rig; the region forgets them first.
struct combat_rig {
    object_group group{};
    region space{};
    // Owns what make() creates, while the region's list merely links it. Holding pointers keeps
    // the addresses steady when the vector grows.
    std::vector<std::unique_ptr<dynamic>> made;

    // The classes come first because setup() reads objdefs. The fixed seed makes the game's random
    // draws start alike in each test.
    combat_rig() {
        load_classes();
        game::srand(1);
        race_alliance_build();
        caste_relation_build();
        space.loaded = 1;
        space.group = &group;
    }
    // Moves the head on before deleting, so the list is valid at every turn and ends empty. The
    // shots must have come from new.
    void clear_shots() {
        while (projectile* p = space.projectiles) {
            space.projectiles = static_cast<projectile*>(p->next);
            delete p;
        }
    }
    // Frees what the world made in the region (an ejected pilot): a test that
    // installs the programs' wiring calls it first, so that the gear goes
    // through the wiring's own seam.
    void free_world_made() {
        // The next link is read before the object can be deleted. Objects owned by made are
        // skipped, and so are player ship records, which belong to a global array and must not be
        // deleted.
        for (dynamic* d = space.objects; d;) {
            dynamic* next = d->next_dynamic();
            const bool ours = std::any_of(made.begin(), made.end(), [&](const auto& m) { return m.get() == d; });
            if (!ours && !(d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount)) {
                region_remove_dynamic(&space, d, 0);
                d->free_members(false);
                delete d;
            }
            d = next;
        }
    }
    // The order matters: world-made objects go while made can still tell them apart, members are
    // freed before the seams are reset, and the class tables go last because the objects point
    // into them.
    ~combat_rig() {
        clear_shots();
        free_world_made();
        space.objects = space.objects_tail = nullptr;
        for (auto& d : made) {
            d->next = nullptr;
            d->list_prev = nullptr;
            d->listed_in = nullptr;
            d->free_members(false);
        }
        // These records are global and outlive the rig, so they must drop their pointers to its
        // region and drones.
        for (player_ship& s : player_ships) {
            s.status = 0;
            s.region = nullptr;
            s.flight_state = 0;
            for (dynamic*& drone : s.drone_slots) drone = nullptr;
        }
        player_craft = nullptr;
        motion_seams_reset();
        seams_reset();
        combat_seams_reset();
        // The queue is global too; emptying it lets voices() start from nothing in the next test.
        while (voice_queue_head) {
            voice_entry* next = voice_queue_head->next;
            delete voice_queue_head;
            voice_queue_head = next;
        }
        class_free();
        objdefs_free();
    }

    // Fills an object from its loaded class record. The record pointers must be set before the
    // shields and hull, which are read through them. Systems and integrity start at 100.
    static void setup(dynamic& d, region& r, int16_t class_index) {
        d.class_index = class_index;
        d.class_record = d.class_record_full = &objdefs[class_index];
        d.flags = kDynHeadSet | kDynFull;
        d.status = kStatusActive;
        d.region = &r;
        d.shields = d.shields_max = d.class_record->shields;
        d.hull = d.hull_max = d.class_record->hull;
        for (uint8_t& h : d.system_condition) h = 100;
        d.integrity = d.integrity_max = 100;
        d.radius = 10.0f;
    }

    // The caller gets a borrowed pointer, valid until the rig is destroyed. Position and placement
    // origin are set together to agree.
    dynamic* make(int16_t class_index, const vec3d& at = vec3d()) {
        made.push_back(std::make_unique<dynamic>());
        dynamic* d = made.back().get();
        setup(*d, space, class_index);
        d->position = d->placement.origin = at;
        region_add_dynamic(&space, d, nullptr);
        return d;
    }

    // One of the player's ship records, flying in the region.
    player_ship& ship(int slot, int16_t class_index) {
        // Reuses the global record of that slot and points it at the region, but doesn't link it
        // into space.objects.
        player_ship& s = player_ships[slot];
        setup(s, space, class_index);
        s.craft_slot = static_cast<int16_t>(slot);
        s.flight_state = 1;
        return s;
    }

    int shots() const {
        int n = 0;
        for (object_head* p = space.projectiles; p; p = p->next) ++n;
        return n;
    }
};

// The voice files queued, in order.
inline std::vector<std::string> voices() {
    std::vector<std::string> out;
    for (voice_entry* v = voice_queue_head; v; v = v->next) out.push_back(v->name);
    return out;
}

}  // namespace combat_test
