// Person tactics through the programs' own wiring: a person closing in on a
// hostile one breaks off beside it in the region step, and one told to walk
// out of its deploying craft walks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "motion/seams.h"
#include "motion/tactics/person_tactics.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/vec_math.h"

namespace {

// A region of persons small enough to step by hand. The region links raw pointers to dynamics that
// the vector owns, so the destructor unlinks them before the members are destroyed. The wiring is
// declared first and therefore goes last.
struct person_rig {
    test_support::installed_wiring wiring;
    region space{};
    dynamic_class marine{};
    std::vector<std::unique_ptr<dynamic>> objects;

    person_rig() {
        engage_table_build();
        marine.category = 5;
        marine.dock_param = 2;
        // The world step is given only a time, so the rig's region is offered through this global,
        // which the destructor clears again.
        loaded_regions = &space;
    }
    ~person_rig() {
        while (dynamic* d = space.objects) region_remove_dynamic(&space, d, 0);
        loaded_regions = nullptr;
    }
    // Returns a pointer that stays valid as more persons are added, because the vector moves the
    // owning pointers and not the objects. The side picks race and caste: 0 and 7, or 1 and 0.
    dynamic* person(bool side_a, const vec3d& at) {
        objects.push_back(std::make_unique<dynamic>());
        dynamic* d = objects.back().get();
        d->class_record = &marine;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &space;
        d->radius = 0.5f;
        // All the positions agree, so a person placed at x 30 doesn't seem to have come from the
        // origin in its first step.
        d->position = d->placement.origin = d->old_position = d->new_position = at;
        d->race = side_a ? 0 : 1;
        d->caste = side_a ? 7 : 0;
        d->destination_region = -1;
        d->movement_state = kMoveFollow;
        d->ai_countdown = 60000;  // no new decision during the test
        d->integrity = d->hull = d->hull_max = 100;
        region_add_dynamic(&space, d, nullptr);
        return d;
    }
};

TEST(PersonTacticsWiring, APersonsTacticRunsInTheWorldStep) {
    person_rig rig;
    EXPECT_EQ(seam_dyn_tac_person, dyn_tac_person);
    dynamic* d = rig.person(true, {0, 0, 0});
    dynamic* foe = rig.person(false, {30, 0, 0});
    ASSERT_TRUE(d->is_hostile_to(foe, false));
    foe->ai_order = kOrderHold;
    foe->ai_tactic = kTacticHalt;
    d->ai_order = kOrderSad;
    d->ai_tactic = kTacticPursue;
    d->target = foe;
    shell_seams.world_regions_step(100);
    EXPECT_EQ(d->ai_tactic, kTacticBreak) << "within 64 m of a hostile person";
    EXPECT_EQ(d->jink_timer, 750);
    // The foe lies 30 along x, so a break point at the person's own x isn't on the way to it.
    EXPECT_NEAR(d->break_point.x, d->position.x, 1.0);
}

}  // namespace
