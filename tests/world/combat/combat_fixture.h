// A small world for the combat tests: a class table in memory, one region,
// objects made on it, and the programs' own wiring installed; everything is
// put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "motion/seams.h"
#include "shell/seams.h"
#include "tests/support/writers/class_tables.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace combat_test {

struct ending {
    object_head* object;
    dynamic* killer;
    std::string reason;
};

class CombatWorld : public ::testing::Test {
protected:
    static constexpr int kClassCount = 12;

    void SetUp() override {
        wiring_.emplace();
        sin_table_init();
        tables_.emplace(kClassCount);
        saved_dud_ = dud_class;
        dud_class = -1;
        clear_region();
        // Objects made here carry no model group: no files to load.
        seam_group_find_or_load = [](const char*) -> object_group* { return nullptr; };
        seam_destroy = [](dynamic* d, dynamic* killer, int, const char* reason) {
            endings().push_back({d, killer, reason ? reason : ""});
            d->status = kStatusGone;
        };
    }

    void TearDown() override {
        clear_region();
        tables_.reset();
        dud_class = saved_dud_;
        endings().clear();
        wiring_.reset();
        player_craft = nullptr;
        viewed_region = nullptr;
    }

    static std::vector<ending>& endings() {
        static std::vector<ending> list;
        return list;
    }

    dynamic_class& cls(int i) { return tables_->cls(i); }

    // Frees what the test region holds and empties it.
    void clear_region() {
        // The region frees every object but the player's records: objects made
        // here that a test made one of the player's craft are still ours.
        for (dynamic* d = space.objects; d; d = d->next_dynamic())
            if (std::find(made_.begin(), made_.end(), d) != made_.end()) d->craft_slot = -1;
        made_.clear();
        region_free_objects(&space);
        space = region{};
        space.group = &group_;  // a loaded region: shots join only those
    }

    // A full object of class i, active, at the end of the test region's list;
    // the region owns it.
    dynamic* object(int i, const vec3d& at = {}) {
        dynamic* d = new dynamic;
        d->flags = kDynHeadSet | kDynFull;
        d->class_index = static_cast<int16_t>(i);
        d->class_record = d->class_record_full = &tables_->cls(i);
        d->status = kStatusActive;
        d->position = d->placement.origin = d->new_position = d->old_position = at;
        region_add_dynamic(&space, d, space.objects_tail);
        d->region = &space;
        made_.push_back(d);
        return d;
    }

    // A shot of class i in the region's shot list; the region owns it.
    projectile* shot(int i, const vec3d& at = {}) {
        projectile* s = new projectile;
        s->flags = kDynHeadSet | kDynProjectile;
        s->class_index = static_cast<int16_t>(i);
        s->class_record = &tables_->cls(i);
        s->status = kStatusActive;
        s->region = &space;
        s->position = s->placement.origin = at;
        region_add_sorted(&space, s);
        return s;
    }

    region space{};

private:
    std::vector<dynamic*> made_;
    std::optional<test_support::installed_wiring> wiring_;
    object_group group_;
    std::optional<test_support::scoped_class_tables> tables_;
    int saved_dud_ = -1;
};

}  // namespace combat_test
