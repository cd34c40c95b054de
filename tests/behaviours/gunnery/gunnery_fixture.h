// A small world for the gunnery tests: classes in memory, one region whose
// objects are 10 m spheres to every line-of-fire probe, objects made on it,
// and the programs' own wiring installed; everything is put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "motion/collision.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/seams.h"
#include "tests/support/writers/class_tables.h"
#include "tests/support/installed_wiring.h"
#include "behaviours/gunnery/gunnery.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace gunnery_test {

inline constexpr float kSphere = 10.0f;

// The segment (target frame) against a sphere of kSphere about the target,
// in doubles: lines of fire run a million metres.
inline bool sphere_mesh(kvModel*, float& t_best, const kvVector& s, const kvVector& e, bool, float) {
    const double sx = s.x, sy = s.y, sz = s.z;
    const double dx = e.x - sx, dy = e.y - sy, dz = e.z - sz;
    const double dd = dx * dx + dy * dy + dz * dz;
    if (dd <= 0.0) return false;
    double t = -(sx * dx + sy * dy + sz * dz) / dd;
    t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    const double px = sx + dx * t, py = sy + dy * t, pz = sz + dz * t;
    const double miss = px * px + py * py + pz * pz;
    if (miss > double(kSphere) * kSphere) return false;
    t -= std::sqrt(double(kSphere) * kSphere - miss) / std::sqrt(dd);
    t_best = static_cast<float>(t < 0.0 ? 0.0 : t);
    collision_face = 0;
    return true;
}

class GunneryWorld : public ::testing::Test {
protected:
    static constexpr int kClassCount = 12;

    void SetUp() override {
        wiring_.emplace();
        sin_table_init();
        tables_.emplace(kClassCount);
        engage_table_build();
        clear_region();
        step_ms = 100;
        seam_group_find_or_load = [](const char*) -> object_group* { return nullptr; };
        seam_crash_segment_mesh = sphere_mesh;
    }

    void TearDown() override {
        clear_region();
        tables_.reset();
        wiring_.reset();
        player_craft = nullptr;
    }

    dynamic_class& cls(int i) { return tables_->cls(i); }
    object_def_name& name(int i) { return tables_->name(i); }

    void clear_region() {
        // The tests hang arrays of their own on the objects they make; what the
        // world made (launched missiles) owns its arrays and frees them.
        for (dynamic* d : made_) {
            d->turret_slots = nullptr, d->gun_slots = nullptr, d->tubes = nullptr, d->ordnance = nullptr;
            d->tracked = nullptr;
        }
        made_.clear();
        region_free_objects(&space);
        space = region{};
        space.group = &group_;
    }

    // A full object of class i, active, at the end of the region's list; the
    // region owns it. Every object is hostile to every other of another race.
    dynamic* object(int i, const vec3d& at = {}, uint8_t race = 0) {
        dynamic* d = new dynamic;
        d->flags = kDynHeadSet | kDynFull;
        d->class_index = static_cast<int16_t>(i);
        d->class_record = d->class_record_full = &cls(i);
        d->status = kStatusActive;
        d->race = race;
        d->radius = 5.0f;
        d->integrity = 100;
        d->position = d->placement.origin = d->new_position = d->old_position = at;
        region_add_dynamic(&space, d, space.objects_tail);
        d->region = &space;
        made_.push_back(d);
        return d;
    }

    int shots() const {
        int n = 0;
        for (object_head* s = space.projectiles; s; s = s->next) ++n;
        return n;
    }

    region space{};

private:
    std::vector<dynamic*> made_;
    std::optional<test_support::installed_wiring> wiring_;
    std::optional<test_support::scoped_class_tables> tables_;
    object_group group_;
};

// Each holds a grudge against the other: hostile whatever their races.
inline void make_hostile(dynamic* a, dynamic* b) {
    a->add_alliance(b, true);
    b->add_alliance(a, true);
}

}  // namespace gunnery_test
