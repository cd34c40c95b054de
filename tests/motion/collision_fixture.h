// A region of objects for the collision and tactics tests, with a stand-in
// model stage and recorders for the damage and destruction the pass asks for.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "motion/collision.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"

struct hit_record {
    dynamic* target;
    int damage;
    std::string reason;
    dynamic* attacker = nullptr;
    bool bypass_shields = false;
    bool body_hit = false;
};

// Every model answers the segment test at mid-segment with the face normal
// set below (engine axes: y is the model's up).
struct model_stand_in {
    kvVector normal{0.0f, 1.0f, 0.0f};
    int calls = 0;
};
inline model_stand_in stand_in;
inline std::vector<hit_record> hits;
inline std::vector<dynamic*> destroyed;

inline bool stand_in_mesh(kvModel*, float& t_best, const kvVector&, const kvVector&, bool, float) {
    ++stand_in.calls;
    t_best = 0.5f;
    collision_face = 0;
    collision_normal = stand_in.normal;
    return true;
}

struct collision_scene {
    region space{};
    dynamic_class craft_class{};
    dynamic_class weapon_class{};
    std::vector<std::unique_ptr<dynamic>> objects;
    dynamic* last = nullptr;

    collision_scene() {
        stand_in = {};
        hits.clear();
        destroyed.clear();
        step_ms = 100;
        craft_class.category = 22;
        craft_class.flags = 0x28;  // flies, mobile
        craft_class.top_speed = 100000;
        weapon_class.category = 0;
        weapon_class.flags = 0x4000;
        weapon_class.top_speed = 100000;
        seam_crash_segment_mesh = stand_in_mesh;
        seam_take_hit = [](dynamic* d, int damage, dynamic* attacker, const char* reason, bool bypass, bool body) {
            hits.push_back({d, damage, reason, attacker, bypass, body});
        };
        seam_destroy = [](dynamic* d, dynamic*, int, const char*) { destroyed.push_back(d); };
        seam_vanish = [](dynamic* d) { destroyed.push_back(d); };
    }
    ~collision_scene() {
        motion_seams_reset();
        seams_reset();
        crash_use_grid = true;
    }

    // An object that swept from `from` to `to` this step, appended to the
    // list: a new one, or the record given (the player's craft).
    dynamic* add(const vec3d& from, const vec3d& to, float radius, dynamic_class* cls = nullptr,
                 dynamic* record = nullptr) {
        if (!record) {
            objects.push_back(std::make_unique<dynamic>());
            record = objects.back().get();
        }
        dynamic* d = record;
        d->class_record = cls ? cls : &craft_class;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &space;
        d->radius = radius;
        d->old_position = from;
        d->new_position = d->position = d->placement.origin = to;
        d->velocity = vec3d_scale(vec3d_sub(to, from), 10.0f);
        d->shields = 100;
        d->destination_region = -1;
        if (last) last->next = d;
        else space.objects = d;
        last = d;
        return d;
    }
};
