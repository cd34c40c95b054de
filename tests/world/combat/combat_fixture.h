// A small world for the combat tests: a class table in memory, one region,
// objects made on it, and the programs' own wiring installed; everything is
// put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builds/install_subsystems.h"
#include "motion/seams.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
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
        saved_shell_ = shell_seams;
        install_subsystems();
        sin_table_init();
        classes_.assign(kClassCount, dynamic_class{});
        names_.assign(kClassCount, object_def_name{});
        for (auto& n : names_) n.model_file = const_cast<char*>("");
        saved_objdefs_ = objdefs;
        saved_names_ = objdef_names;
        saved_count_ = objdefs_count;
        saved_dud_ = dud_class;
        objdefs = classes_.data();
        objdef_names = names_.data();
        objdefs_count = kClassCount;
        infos_.assign(kClassCount, class_info{});
        for (int i = 0; i < kClassCount; ++i) {
            info_names_.push_back("CLASS" + std::to_string(i));
            infos_[i].concrete_index = static_cast<int16_t>(i);
        }
        for (int i = 0; i < kClassCount; ++i) infos_[i].name = info_names_[i].data();
        saved_table_ = class_table;
        saved_class_count_ = class_count;
        class_table = infos_.data();
        class_count = kClassCount;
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
        objdefs = saved_objdefs_;
        objdef_names = saved_names_;
        objdefs_count = saved_count_;
        class_table = saved_table_;
        class_count = saved_class_count_;
        dud_class = saved_dud_;
        endings().clear();
        seams_reset();
        motion_seams_reset();
        combat_seams_reset();
        run_mode_reset();
        player_craft = nullptr;
        viewed_region = nullptr;
        shell_seams = saved_shell_;
    }

    static std::vector<ending>& endings() {
        static std::vector<ending> list;
        return list;
    }

    dynamic_class& cls(int i) { return classes_[i]; }

    // Frees what the test region holds and empties it.
    void clear_region() {
        region_free_objects(&space);
        space = region{};
        space.group = &group_;  // a loaded region: shots join only those
    }

    // A full object of class i, active, at the end of the test region's list;
    // the region owns it.
    dynamic* object(int i, const vec3d& at = {}) {
        dynamic* d = new dynamic;
        d->flags = kDynHeadSet | kDynProjectile | kDynFull;
        d->class_index = static_cast<int16_t>(i);
        d->class_record = d->class_record_full = &classes_[i];
        d->status = kStatusActive;
        d->position = d->placement.origin = d->new_position = d->old_position = at;
        region_add_dynamic(&space, d, space.objects_tail);
        d->region = &space;
        return d;
    }

    // A shot of class i in the region's shot list; the region owns it.
    projectile* shot(int i, const vec3d& at = {}) {
        projectile* s = new projectile;
        s->flags = kDynHeadSet | kDynProjectile;
        s->class_index = static_cast<int16_t>(i);
        s->class_record = &classes_[i];
        s->status = kStatusActive;
        s->region = &space;
        s->position = s->placement.origin = at;
        region_add_sorted(&space, s);
        return s;
    }

    region space{};

private:
    shell_seams_t saved_shell_;
    object_group group_;
    std::vector<dynamic_class> classes_;
    std::vector<object_def_name> names_;
    dynamic_class* saved_objdefs_ = nullptr;
    object_def_name* saved_names_ = nullptr;
    int saved_count_ = 0;
    int saved_dud_ = -1;
    std::vector<class_info> infos_;
    std::vector<std::string> info_names_;
    class_info* saved_table_ = nullptr;
    int16_t saved_class_count_ = 0;
};

}  // namespace combat_test
