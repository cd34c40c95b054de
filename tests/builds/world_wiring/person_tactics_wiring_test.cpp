// Person tactics through the programs' own wiring: a person closing in on a
// hostile one breaks off beside it in the region step, and a person with a
// point to walk back to walks there on foot; one holding its position
// stands until the hold is lifted.
#include <gtest/gtest.h>

#include "tests/ai/on_foot/gear_fixture.h"

#include <memory>
#include <vector>

#include "motion/seams.h"
#include "motion/tactics/person_tactics.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/posture_codes.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/vec_math.h"

namespace {

struct person_rig {
    test_support::installed_wiring wiring;
    region space{};
    dynamic_class marine{};
    std::vector<std::unique_ptr<dynamic>> objects;

    person_rig() {
        engage_table_build();
        marine.category = 5;
        marine.arrival_range = 2.0f;
        loaded_regions = &space;
    }
    ~person_rig() {
        while (dynamic* d = space.objects) region_remove_dynamic(&space, d, 0);
        loaded_regions = nullptr;
    }
    dynamic* person(bool side_a, const vec3d& at) {
        objects.push_back(std::make_unique<dynamic>());
        dynamic* d = objects.back().get();
        d->class_record = &marine;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &space;
        d->radius = 0.5f;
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
    refer(d, d->target, foe);
    shell_seams.world_regions_step(100);
    EXPECT_EQ(d->ai_tactic, kTacticBreak) << "within 64 m of a hostile person";
    EXPECT_EQ(d->jink_timer, 750);
    EXPECT_NEAR(d->break_point.x, d->position.x, 1.0);
}

class PersonSteeringWiring : public GearTest {
protected:
    void SetUp() override {
        GearTest::SetUp();
        rig_ = std::make_unique<person_rig>();
        shell_seams.sin_table_init();  // the turns need the program's sine table
    }
    void TearDown() override {
        if (person_) person_->item_mgr = nullptr;
        player_ship_reset(&player_ships[17]);
        rig_.reset();
        GearTest::TearDown();
    }
    // A person with its gear, standing on a planet surface that a player's
    // craft flying over keeps live.
    dynamic* standing_person() {
        rig_->space.surface = 1;
        rig_->marine.max_yaw_rate = 180.0f;
        player_ship& shuttle = player_ships[17];
        shuttle.region = &rig_->space;
        shuttle.flight_state = 1;
        person_ = rig_->person(true, {0, 0, 0});
        person_->landed = 1;
        person_->model = body_.get();
        person_->item_mgr = &load();
        person_->item_mgr->SetPosture(kPostureStand);
        return person_;
    }
    std::unique_ptr<person_rig> rig_;
    dynamic* person_ = nullptr;
};

TEST_F(PersonSteeringWiring, APersonWalksToItsSteeringPointOverTheWorldSteps) {
    dynamic* d = standing_person();
    // Its beam has run out: it walks back to where it was beamed from, ahead
    // and to its left.
    dynamic leader;
    refer(d, d->leader, &leader);
    d->beam_timer = 1;
    d->ai_order = kOrderSad;
    d->ai_tactic = kTacticBreak;
    d->break_point = vec3d(20, 8, 0);
    const float start = vec3d_length(vec3d_sub(d->break_point, d->position));
    for (int i = 0; i < 5; ++i) shell_seams.world_regions_step(100);
    EXPECT_EQ(d->item_mgr->GetGait(), kGaitRun);
    EXPECT_FLOAT_EQ(d->walk_speed, 9.0f);
    EXPECT_LT(vec3d_length(vec3d_sub(d->break_point, d->position)), start - 3.0f);
    EXPECT_GT(d->placement.axes.column(0).y, 0.0) << "turned toward the point";
    EXPECT_NEAR(d->position.z, 0.0, 1e-6) << "on the ground";
}

// A person told to hold its position stands in the world step while it has
// no destination region; lifted, it walks after the one it pursues.
TEST_F(PersonSteeringWiring, APersonHoldingItsPositionStandsUntilTheHoldIsLifted) {
    dynamic* d = standing_person();
    dynamic* post = rig_->person(true, {200, 0, 0});
    post->ai_order = kOrderHold;
    post->ai_tactic = kTacticHalt;
    d->ai_order = kOrderSad;
    d->ai_tactic = kTacticPursue;
    refer(d, d->target, post);
    d->hold_position = 1;
    for (int i = 0; i < 5; ++i) shell_seams.world_regions_step(100);
    EXPECT_EQ(d->ai_tactic, kTacticPursue);
    EXPECT_NEAR(d->position.x, 0.0, 1e-6) << "standing";
    EXPECT_EQ(d->walk_speed, 0.0f);

    d->hold_position = 0;
    for (int i = 0; i < 5; ++i) shell_seams.world_regions_step(100);
    EXPECT_GT(d->position.x, 3.0) << "walking after the one it pursues";
}

}  // namespace
