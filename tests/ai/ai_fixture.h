// Two sides in one region for the decision tests: side A (caste 7) and side
// B (race 1, caste 0) are hostile to each other by the fixed caste rule.
#pragma once
#include <memory>
#include <vector>

#include "ai/ai.h"
#include "ai/seams.h"
#include "motion/seams.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

struct ai_scene {
    region space{};
    region surface{};
    dynamic_class fighter{};
    dynamic_class person{};
    std::vector<std::unique_ptr<dynamic>> objects;

    ai_scene() {
        engage_table_build();
        surface.surface = 1;
        fighter.category = 22;
        fighter.flags = 0x28;
        fighter.gun_count = 1;  // armed
        person.category = 5;
    }
    ~ai_scene() {
        motion_seams_reset();
        ai_seams_reset();
        seams_reset();
    }

    dynamic* add(bool side_a, const vec3d& at, dynamic_class* cls = nullptr, region* r = nullptr) {
        dynamic* d = make(side_a, at, cls, r);
        dynamic*& head = d->region->objects;
        if (!head) {
            head = d;
        } else {
            dynamic* last = head;
            while (last->next) last = last->next_dynamic();
            last->next = d;
        }
        return d;
    }
    // An object of the scene's space listed through the region's own joins,
    // as the world lists its objects; the test takes it out again.
    dynamic* join(bool side_a, const vec3d& at) {
        dynamic* d = make(side_a, at, nullptr, nullptr);
        region_add_dynamic(&space, d, nullptr);
        return d;
    }

private:
    dynamic* make(bool side_a, const vec3d& at, dynamic_class* cls, region* r) {
        objects.push_back(std::make_unique<dynamic>());
        dynamic* d = objects.back().get();
        d->class_record = cls ? cls : &fighter;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = r ? r : &space;
        d->position = d->old_position = d->new_position = at;
        d->radius = 10.0f;
        d->race = side_a ? 0 : 1;
        d->caste = side_a ? 7 : 0;
        d->destination_region = -1;
        d->ai_order = kOrderSad;
        d->order_param = -1;
        d->ai_tactic = kTacticTargetSearch;
        return d;
    }
};
