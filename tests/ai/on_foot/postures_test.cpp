// Postures and gaits on the person's side: what is allowed, a jump's
// take-off, captions, eye heights and footsteps.
#include <cmath>

#include "tests/ai/on_foot/gear_fixture.h"

#include "audio/game_sound.h"
#include "motion/persons/persons_seams.h"
#include "motion/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/state_codes.h"

namespace {

// Checks how a person on foot turns a requested posture or step direction into the posture and
// gait of its gear manager, and what follows from them: take-off velocity, captions, eye height
// and footsteps. A test sets fields on the person, calls set_posture, fp_walk or fp_run, and reads
// the result back from the manager they share. The equip seam is replaced by a counter, so a
// holster request sent that way shows here and does not touch the gear.
int g_holsters = 0;

class PostureTest : public GearTest {
protected:
    void SetUp() override {
        GearTest::SetUp();
        cls_.category = 5;
        person_.class_record = &cls_;
        person_.status = kStatusActive;
        person_.flags = kDynFull;
        person_.region = &surface_;
        surface_.surface = 1;
        person_.landed = 1;
        person_.item_mgr = &load();
        person_.item_mgr->SetPosture(kPostureStand);
        g_holsters = 0;
        seam_equip_item = [](dynamic*, int, int) {
            ++g_holsters;
            return -1;
        };
        seam_gear_current_item = [](dynamic* d) { return int32_t{d->item_mgr->GetItemInHand()}; };
    }
    void TearDown() override {
        // The manager belongs to the fixture, so the person must let go of it before the base
        // class tears down.
        person_.item_mgr = nullptr;
        persons_seams_reset();
        motion_seams_reset();
        GearTest::TearDown();
    }
    void hold(int slot) {
        inventory_[300 + slot] = 1;
        person_.item_mgr->Equip(slot);
        // Drawing takes time and the hand counts as empty until it ends, so the helper waits; a
        // posture set earlier would not see the weapon.
        advance_until([&] { return person_.item_mgr->GetItemInHand() == slot; });
    }
    int posture() const { return person_.item_mgr->GetPosture(); }

    region surface_{};
    dynamic_class cls_{};
    dynamic person_;
};

TEST_F(PostureTest, AHeavyWeaponInHandTurnsProneIntoCrouch) {
    // Slot 19 counts as heavy: lying down with it in hand is softened to a crouch.
    hold(19);
    person_.set_posture(kPostureProne);
    EXPECT_EQ(posture(), kPostureCrouch);
}

TEST_F(PostureTest, ADisabledPersonWithAHeavyWeaponOnlyHolstersIt) {
    hold(19);
    person_.disabled = 1;
    person_.set_posture(kPostureProne);
    EXPECT_EQ(posture(), kPostureStand);
    // The holstering shows in the manager's own draw state, not in g_holsters, and the person
    // stays standing while the weapon goes away.
    EXPECT_EQ(person_.item_mgr->DrawState(), kDrawHolstering);
}

TEST_F(PostureTest, ADisabledGroundedPersonGoesProneWhateverItIsAsked) {
    person_.disabled = 1;
    person_.set_posture(kPostureCrouch);
    EXPECT_EQ(posture(), kPostureProne);
    EXPECT_EQ(person_.posture_timer, 5000);
}

TEST_F(PostureTest, AJumpNeedsTheGroundAndAnOrdinaryPosture) {
    person_.landed = 0;
    person_.set_posture(kPostureJump);
    EXPECT_EQ(posture(), kPostureStand);
    // Back on the ground, so that the refusals while swimming or flying can only come from the
    // posture.
    person_.landed = 1;
    for (int p : {kPostureSwim, kPostureFly}) {
        person_.item_mgr->SetPosture(p);
        person_.set_posture(kPostureJump);
        EXPECT_EQ(posture(), p);
    }
}

// The last two numbers are the expected speeds ahead and to the right. The y axis points left, so
// the check negates the second: a step left is -2 to the right and gives a velocity.y of +2.
struct takeoff_case {
    int from, gait;
    uint8_t direction;
    double ahead, right;
};

class Takeoff : public PostureTest, public testing::WithParamInterface<takeoff_case> {};

TEST_P(Takeoff, TheGaitSetsTheJumpsVelocity) {
    const takeoff_case c = GetParam();
    person_.item_mgr->SetPosture(c.from);
    person_.item_mgr->SetGait(c.gait);
    person_.step_direction = c.direction;
    person_.set_posture(kPostureJump);
    EXPECT_EQ(posture(), kPostureJump);
    EXPECT_FALSE(person_.landed);
    // Identity axes: x ahead, y left.
    EXPECT_NEAR(person_.velocity.x, c.ahead, 1e-6);
    EXPECT_NEAR(person_.velocity.y, -c.right, 1e-6);
    EXPECT_NEAR(person_.velocity.z, 6.0, 1e-6);
}

// The starting posture matters as well as the gait: walking gives 4 ahead when standing but 1 when
// crouched. In the last row the gait is idle, yet step direction 6 still sends the jump backwards
// at 4.
INSTANTIATE_TEST_SUITE_P(Gaits, Takeoff,
                         testing::Values(takeoff_case{kPostureStand, kGaitWalk, 0, 4.0, 0.0},
                                         takeoff_case{kPostureCrouch, kGaitWalk, 0, 1.0, 0.0},
                                         takeoff_case{kPostureCrouch, kGaitRun, 4, 6.0, 0.0},
                                         takeoff_case{kPostureStand, kGaitStepLeft, 1, 0.0, -2.0},
                                         takeoff_case{kPostureStand, kGaitIdle, 6, -4.0, 0.0}));

TEST_F(PostureTest, AJumpFromTheSeabedFloatsAndHolsters) {
    person_.movement_state = kMoveOnSeabed;
    person_.set_posture(kPostureJump);
    EXPECT_EQ(person_.movement_state, kMoveFloating);
    // Leaving the seabed asks for empty hands exactly once, through the equip seam.
    EXPECT_EQ(g_holsters, 1);
}

TEST_F(PostureTest, AFloatingPersonInSpaceThatWalksOrStopsFlies) {
    person_.landed = 0;
    person_.in_space = 1;
    char caption[40] = "x";
    person_.step_direction = 0;
    person_.fp_walk(caption);
    EXPECT_EQ(posture(), kPostureFly);
    EXPECT_STREQ(caption, "FLY");
    // The requested step ahead is dropped: 255 stands for no step, so no walking direction is left
    // over once the person flies.
    EXPECT_EQ(person_.step_direction, 255);
}

struct walk_case {
    int posture;
    uint8_t direction;
    const char* caption;
    int gait;
};

class Walks : public PostureTest, public testing::WithParamInterface<walk_case> {};

TEST_P(Walks, TheStepDirectionPicksTheGaitByPosture) {
    const walk_case c = GetParam();
    person_.item_mgr->SetPosture(c.posture);
    // Starting from idle makes sure that a gait found afterwards was chosen by fp_walk.
    person_.item_mgr->SetGait(kGaitIdle);
    person_.step_direction = c.direction;
    char caption[40] = {};
    person_.fp_walk(caption);
    EXPECT_STREQ(caption, c.caption);
    EXPECT_EQ(person_.item_mgr->GetGait(), c.gait);
}

// Two rows are easy to get wrong. A crouched person without a step gets the walk gait, not idle,
// and a prone one has no side step, so direction 1 crawls with the walk gait.
INSTANTIATE_TEST_SUITE_P(Directions, Walks,
                         testing::Values(walk_case{kPostureStand, 0, "WALK", kGaitWalk},
                                         walk_case{kPostureStand, 2, "WALK", kGaitWalkBack},
                                         walk_case{kPostureStand, 255, "STAND ", kGaitIdle},
                                         walk_case{kPostureCrouch, 3, "CROUCH", kGaitStepRight},
                                         walk_case{kPostureCrouch, 255, "CROUCH", kGaitWalk},
                                         walk_case{kPostureProne, 1, "CRAWL", kGaitWalk},
                                         walk_case{kPostureProne, 2, "CRAWL", kGaitWalkBack}));

TEST_F(PostureTest, RunningBackwardsIsItsOwnGait) {
    char caption[40] = {};
    person_.step_direction = 6;
    person_.fp_run(caption);
    EXPECT_EQ(person_.item_mgr->GetGait(), kGaitRunBack);
    EXPECT_STREQ(caption, "RUN ");
    // The body has no backward run, so the forward one plays while the gait still says backwards.
    EXPECT_EQ(person_.animation, anim("Run"));
}

TEST_F(PostureTest, TheEyeSitsByPostureAndGait) {
    kvItemMgr& g = *person_.item_mgr;
    g.SetPosture(kPostureCrouch);
    EXPECT_FLOAT_EQ(person_.fp_eye_height(), 0.6f);
    g.SetGait(kGaitRun);
    EXPECT_FLOAT_EQ(person_.fp_eye_height(), 1.2f);
    // The gait goes back to idle so that the swimming height is not measured with the run still
    // set.
    g.SetGait(kGaitIdle);
    g.SetPosture(kPostureSwim);
    EXPECT_FLOAT_EQ(person_.fp_eye_height(), 0.3f);
}

TEST_F(PostureTest, FootstepsAlternateFeetAtTheGaitsPace) {
    player_ship& own = player_ships[kSlotOnFoot];
    own.craft_slot = kSlotOnFoot;
    own.item_mgr = person_.item_mgr;
    own.item_mgr->SetGait(kGaitWalk);
    own.footstep_ms = 0;
    // The countdown is at zero, so a step falls at once and the full 575 ms is loaded, without
    // taking off the 10 ms passed in. After 574 ms one is left and the foot stays; the last one
    // changes it.
    own.fp_footsteps(10);
    EXPECT_EQ(own.footstep_ms, 575);
    const uint8_t foot = own.footstep_foot;
    own.fp_footsteps(574);
    EXPECT_EQ(own.footstep_foot, foot);
    own.fp_footsteps(1);
    EXPECT_NE(own.footstep_foot, foot);
    own.item_mgr->SetGait(kGaitIdle);
    own.footstep_ms = 0;
    own.fp_footsteps(10);
    EXPECT_EQ(own.footstep_ms, 0);  // standing still makes no steps
    // player_ships is global and outlives this test, so the borrowed manager and the slot are
    // cleared before the fixture goes.
    own.item_mgr = nullptr;
    own.craft_slot = -1;
}

}  // namespace
