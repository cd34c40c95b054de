// A space region and a planet surface with classes made in place for the
// travel tests: objects are linked into a region's list, the player's craft
// records are used by slot, and every seam and record is put back afterwards.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "world/alliance.h"
#include "behaviours/orders/orders_seams.h"
#include "behaviours/travel/travel_seams.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "shell/debug_log.h"

namespace travel_test {

// The debug log into a scratch file for the time of a test.
struct log_capture {
    // The previous value of debug_log is not saved, so the stream is null once the capture ends;
    // two captures at once would share one pointer.
    log_capture() { debug_log = std::tmpfile(); }
    ~log_capture() {
        std::fclose(debug_log);
        debug_log = nullptr;
    }
    std::string text() const {
        std::fflush(debug_log);
        // Reading starts from the beginning and runs to the end of the file, which leaves the
        // position there, so later log lines are appended and a second call returns the whole text
        // again.
        std::rewind(debug_log);
        std::string out;
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, debug_log)) out.append(buf, n);
        return out;
    }
};

inline constexpr uint32_t kCrewed = 0x80;  // crew skill from the first system's health
inline constexpr uint32_t kFlies = 0x08;

// The vectors own the classes and objects, while the regions and the objects themselves link to
// them by plain pointers. Members are destroyed in reverse order, so objects go before the class
// records they point to.
struct scene {
    region space{};
    region surface{};
    region elsewhere{};
    dynamic_class craft{};    // category 22, crewed, jumps and accelerates
    dynamic_class station{};  // 26
    dynamic_class person{};   // 5
    std::vector<std::unique_ptr<dynamic_class>> classes;
    std::vector<std::unique_ptr<dynamic>> objects;
    // Slots handed out by player_craft_at, so the destructor knows which of the shared
    // player_ships records to clear.
    std::vector<int> used_slots;

    scene() {
        race_alliance_build();
        caste_relation_build();
        engage_table_build();
        surface.surface = 1;
        space.index = 0;
        surface.index = 1;
        elsewhere.index = 2;
        craft.category = 22;
        craft.flags = kCrewed;
        craft.acceleration = 0.5f;
        craft.top_speed = 1000;
        craft.cruise_speed = 500;
        craft.transit_time = 8000;
        craft.jump_recharge = 30000;
        craft.dock_param = 600000;
        station.category = 26;
        person.category = 5;
    }
    ~scene() {
        for (region* r : {&space, &surface, &elsewhere}) {
            while (hyperspace_node* n = r->hyperspace_nodes) {
                // The head moves on before the delete, because next can't be read from a freed
                // node.
                r->hyperspace_nodes = n->next;
                delete n;
            }
        }
        for (int slot : used_slots) {
            // These records outlive the scene, so a link left in one would point at a freed object
            // in the next test. The scene's objects still exist here, since members are destroyed
            // after this body.
            player_ship& s = player_ships[slot];
            s.region = nullptr;
            s.next = nullptr;
            s.flight_state = 0;
            refer(&s, s.launcher, nullptr);
            refer(&s, s.tow_partner, nullptr);
            refer(&s, s.held_by, nullptr);
            s.target = nullptr;
            // The qualified name reaches the base class's target, which is cleared separately from
            // the target named above.
            refer(&s, s.dynamic::target, nullptr);
            s.hyperspace = nullptr;
            s.craft_slot = -1;
            s.status = 0;
            s.flags = 0;
        }
        transit_mode = 0;
        motion_seams_reset();
        transit_seams_reset();
        transit_moves_seams_reset();
        combat_seams_reset();
        travel_seams_reset();
        orders_seams_reset();
        seams_reset();
    }

    dynamic_class* make_class(int16_t category, uint32_t flags = 0) {
        // The vector holds pointers, so a class record keeps its address when later calls make the
        // vector grow.
        classes.push_back(std::make_unique<dynamic_class>());
        classes.back()->category = category;
        classes.back()->flags = flags;
        return classes.back().get();
    }

    // Appends at the tail, so adding A and then B lists A before B. The object must not already be
    // in the list: relinking a lone A would make its next point to itself, and the following walk
    // would not end.
    static void link(dynamic* d, region* r) {
        d->region = r;
        d->next = nullptr;
        if (!r->objects) {
            r->objects = d;
        } else {
            dynamic* last = r->objects;
            while (last->next) last = last->next_dynamic();
            last->next = d;
        }
    }

    static void set_up(dynamic* d, dynamic_class* cls, const vec3d& at) {
        d->class_record = d->class_record_full = cls;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        // All the positions start equal, so the object begins with no movement between its old and
        // new place.
        d->position = d->old_position = d->new_position = d->placement.origin = at;
        d->radius = 10.0f;
        // Matches none of the scene's region indexes, which are 0 to 2.
        d->destination_region = -1;
        d->movement_state = kMoveFollow;
        d->system_condition[0] = 100;
        d->integrity = 100;
    }

    dynamic* add(dynamic_class* cls, const vec3d& at = {}, region* r = nullptr) {
        objects.push_back(std::make_unique<dynamic>());
        dynamic* d = objects.back().get();
        set_up(d, cls, at);
        link(d, r ? r : &space);
        return d;
    }

    // One of the player's craft records, in the region's list.
    player_ship* player_craft_at(int slot, dynamic_class* cls, const vec3d& at = {}, region* r = nullptr) {
        // The slot indexes the array directly and must be in range. Use a slot once per scene,
        // since a second call would link the same record again.
        player_ship* s = &player_ships[slot];
        set_up(s, cls, at);
        s->craft_slot = static_cast<int16_t>(slot);
        s->flight_state = 1;
        link(s, r ? r : &space);
        used_slots.push_back(slot);
        return s;
    }
};

}  // namespace travel_test
