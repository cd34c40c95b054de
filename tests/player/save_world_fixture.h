// A small world for the save tests, the save benchmark and the world
// reader's fuzz target: regions of space without group files, objects of
// the test class database with links across regions, a shot in flight, a
// transit, a cached route, the player's carrier and timed events.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "shell/game_clocks.h"
#include "tests/world/world_classes.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/routes.h"
#include "world/seams.h"
#include "world/timed_events.h"

namespace save_fixture {

inline object_group& ship_group() {
    static object_group g;
    static char name[] = "SHIP.3DC";
    g.name = name;
    g.radius = 10.0f;
    return g;
}

class World {
public:
    explicit World(int regions)
        : names_(static_cast<size_t>(regions)), table_(static_cast<size_t>(regions)), groups_(static_cast<size_t>(regions)) {
        world_classes::load();
        seam_group_find_or_load = [](const char*) { return &ship_group(); };
        seam_group_file_name = [](const object_group* g) { return static_cast<const char*>(g->name); };
        for (int i = 0; i < regions; ++i) {
            names_[static_cast<size_t>(i)] = "R" + std::to_string(i);
            table_[static_cast<size_t>(i)].name = names_[static_cast<size_t>(i)].c_str();
            table_[static_cast<size_t>(i)].index = static_cast<int16_t>(i);
            // A loaded region (its group without statics): shots join only those.
            table_[static_cast<size_t>(i)].group = &groups_[static_cast<size_t>(i)];
            table_[static_cast<size_t>(i)].loaded = 1;
        }
        region_table = table_.data();
        region_count = static_cast<int16_t>(regions);
        loaded_regions = nullptr;
    }
    ~World() {
        for (region& r : table_) region_free_objects(&r);
        route_cache_clear();
        events_free(&event_queue);
        events_free(&sound_event_queue);
        // The player's ships are global and outlive the world: none may keep
        // a target, a drone or a probe among the objects just freed.
        for (player_ship& s : player_ships) {
            player_ship_reset(&s);
            std::fill(std::begin(s.drone_slots), std::end(s.drone_slots), nullptr);
            for (probe_slot& p : s.probes) p.object = nullptr;
        }
        player_craft = nullptr;
        region_table = nullptr;
        region_count = 0;
        loaded_regions = nullptr;
        world_classes::unload();
        seams_reset();
    }

    region& at(int i) { return table_[static_cast<size_t>(i)]; }

    dynamic* add(int region_index, int16_t class_index, const vec3d& p) {
        region* r = &at(region_index);
        auto* d = new dynamic;
        d->init(r, class_index, nullptr, 0, 1);
        region_add_dynamic(r, d, r->objects_tail);
        d->position = d->placement.origin = p;
        return d;
    }

    // The carrier of the player, flown, in region i.
    player_ship* carrier(int region_index) {
        player_ships_set_roles();
        player_ship* c = &player_ships[kSlotCarrier];
        region* r = &at(region_index);
        c->init(r, world_classes::kCarrier, nullptr, 0, 1);
        c->craft_slot = kSlotCarrier;
        region_add_dynamic(r, c, r->objects_tail);
        player_craft = c;
        return c;
    }

    // A shot of the ship class in flight in region i.
    projectile* shot(int region_index) {
        region* r = &at(region_index);
        auto* s = new projectile;
        s->flags = kDynHeadSet | kDynProjectile;
        s->class_index = world_classes::kShip;
        s->status = kStatusActive;
        s->region = r;
        region_add_sorted(r, s);
        return s;
    }

    hyperspace_node* transit(int region_index) {
        auto* h = new hyperspace_node;
        h->progress = 1200;
        h->duration = 5000;
        h->state = 2;
        h->entry_point = vec3d(1, 2, 3);
        h->next = at(region_index).hyperspace_nodes;
        at(region_index).hyperspace_nodes = h;
        return h;
    }

    // Objects spread over every region, each following one of another region.
    void populate(int objects) {
        const int n = region_count;
        std::vector<dynamic*> made;
        for (int i = 0; i < objects; ++i)
            made.push_back(add(i % n, i % 3 == 0 ? world_classes::kLoaded : world_classes::kShip,
                               vec3d(i * 100.0, i * 7.0, 0.5 * i)));
        for (size_t i = 0; i < made.size(); ++i) {
            refer(made[i], made[i]->target, made[(i + 1) % made.size()]);
            made[i]->shields = static_cast<int32_t>(i % 300);
            made[i]->speed = static_cast<float>(i);
        }
    }

private:
    std::vector<std::string> names_;
    std::vector<region> table_;
    std::vector<object_group> groups_;
};

}  // namespace save_fixture
