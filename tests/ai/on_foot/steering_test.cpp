// A computer-run person walking to its steering point: the gait and speed
// it picks beside a standing or walking leader, far away, in water and at a
// supply platform; the dead stop; the turn toward the point, out of a
// collision and along a detour; and the weapon tilted in the hand.
#include <cmath>

#include "tests/ai/on_foot/gear_fixture.h"

#include "ai/on_foot/on_foot_seams.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/model_tags.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

constexpr int kPlatformClass = 3;

class Steering : public GearTest {
protected:
    void SetUp() override {
        GearTest::SetUp();
        sin_table_init();
        cls_.category = 5;
        cls_.max_yaw_rate = cls_.max_pitch_rate = cls_.max_roll_rate = 180.0f;
        surface_.surface = 1;
        for (dynamic* d : std::initializer_list<dynamic*>{&person_, &leader_, &platform_}) {
            d->class_record = &cls_;
            d->flags = kDynFull;
            d->status = kStatusActive;
            d->region = &surface_;
            d->landed = 1;
            d->movement_state = kMoveFollow;
        }
        person_.item_mgr = &load();
        person_.item_mgr->SetPosture(kPostureStand);
        person_.model = body_.get();
        refer(&person_, person_.leader, &leader_);
        platform_.class_index = kPlatformClass;
        platform_.class_record = &platform_cls_;
        saved_platform_class_ = supply_platform_class;
        supply_platform_class = kPlatformClass;
        scratch_position = person_.position;
    }
    void TearDown() override {
        supply_platform_class = saved_platform_class_;
        person_.item_mgr = nullptr;
        person_.free_waypoints();
        on_foot_seams_reset();
        seams_reset();
        GearTest::TearDown();
    }
    // The point at body coordinates (x ahead, y to the second axis), the
    // distance the tactics would leave with it.
    void point_at(double ahead, double side) {
        scratch_destination = vec3d(ahead, side, 0.0);
        person_.dist_to_goal = vec3d_length(vec3d_sub(scratch_destination, scratch_position));
    }
    void steer() { person_.fp_steer(40); }
    // Each frame's commit squares the axes up again after the turns.
    void turn_one_frame() {
        person_.fp_turn_to_target(0.04f);
        mat3_orthonormalize(&person_.placement);
    }
    int gait() const { return person_.item_mgr->GetGait(); }
    vec3d forward() const { return person_.placement.axes.column(0); }

    region surface_{};
    dynamic_class cls_{}, platform_cls_{};
    dynamic person_, leader_, platform_;
    int saved_platform_class_ = -1;
};

TEST_F(Steering, BesideAStandingLeaderItSidestepsAndFarAwayItRuns) {
    // The body's second axis points left, so a point at side +5 lies to the left.
    const struct {
        double ahead, side;
        bool in_water;
        int gait;
        float speed;
        vec3d velocity;
    } cases[] = {
        {0.0, 5.0, false, kGaitStepLeft, 1.0f, {0, 1, 0}},
        {0.0, -5.0, false, kGaitStepRight, 1.0f, {0, -1, 0}},
        {-5.0, 1.0, false, kGaitWalkBack, 1.0f, {-1, 0, 0}},
        {15.0, 0.0, false, kGaitRun, 9.0f, {9, 0, 0}},
        {15.0, 0.0, true, kGaitRun, 3.0f, {3, 0, 0}},
        {1.0, 0.0, false, kGaitIdle, 0.0f, {0, 0, 0}},  // within the near distance: it stands
    };
    for (const auto& c : cases) {
        person_.movement_state = c.in_water ? kMoveFloating : kMoveFollow;
        person_.step_direction = 255;
        person_.walk_speed = 0.0f;
        person_.steer_timer = 0;
        person_.velocity = vec3d(5, 5, 5);
        point_at(c.ahead, c.side);
        steer();
        EXPECT_EQ(gait(), c.gait) << c.ahead << "," << c.side;
        EXPECT_FLOAT_EQ(person_.walk_speed, c.speed) << c.ahead << "," << c.side;
        EXPECT_NEAR(person_.velocity.x, c.velocity.x, 1e-5);
        EXPECT_NEAR(person_.velocity.y, c.velocity.y, 1e-5);
        EXPECT_NEAR(person_.velocity.z, c.velocity.z, 1e-5);
        EXPECT_EQ(person_.speed, 0.0f);
        person_.item_mgr->SetGait(kGaitIdle);
    }
}

TEST_F(Steering, ANewSideIsTakenOnlyAfterAStopAndAGaitChangeWaitsForItsTimer) {
    point_at(0.0, 5.0);
    steer();
    ASSERT_EQ(gait(), kGaitStepLeft);
    EXPECT_GE(person_.steer_timer, 1000);
    EXPECT_LT(person_.steer_timer, 2000);
    // The point moves to the right: the person stops first, at once.
    point_at(0.0, -5.0);
    steer();
    EXPECT_EQ(gait(), kGaitIdle);
    EXPECT_EQ(person_.step_direction, 255);
    EXPECT_EQ(person_.walk_speed, 0.0f);
    // The new side waits for the timer the stop started.
    steer();
    EXPECT_EQ(gait(), kGaitIdle);
    person_.steer_timer = 0;
    steer();
    EXPECT_EQ(gait(), kGaitStepRight);
    EXPECT_FLOAT_EQ(person_.walk_speed, 1.0f);
}

TEST_F(Steering, AWalkingLeaderIsFollowedJustFasterAndARunningOneAtARun) {
    point_at(6.0, 0.0);
    leader_.speed = 2.5f;
    steer();
    EXPECT_EQ(gait(), kGaitWalk);
    EXPECT_FLOAT_EQ(person_.walk_speed, 2.525f);
    EXPECT_NEAR(person_.velocity.x, 2.525, 1e-5);

    person_.steer_timer = 0;
    leader_.speed = 9.0f;
    point_at(15.0, 0.0);
    steer();
    EXPECT_EQ(gait(), kGaitRun);
    EXPECT_FLOAT_EQ(person_.walk_speed, 9.0f);
}

TEST_F(Steering, OnADeckInSpaceAFarPointIsSprintedTo) {
    surface_.surface = 0;
    person_.in_space = 1;
    cls_.arrival_range = 100.0f;
    point_at(200.0, 0.0);  // 200 + the class's arrival range of 100 is past 250
    steer();
    EXPECT_EQ(gait(), kGaitRun);
    EXPECT_FLOAT_EQ(person_.walk_speed, 128.0f);
}

TEST_F(Steering, AtItsSupplyPlatformSlotThePersonStopsAndRests) {
    refer(&person_, person_.next_hop(), &platform_);
    person_.platform_slot = 2;
    platform_.position = vec3d(10, 0, 0);
    person_.target_offset = vec3d(-9.8, 0, 0);  // the approach point is 0.2 ahead
    person_.arrival_offset = vec3d(1, 0, 0);
    point_at(50.0, 0.0);
    steer();
    EXPECT_NEAR(person_.dist_to_goal, 0.2, 1e-5);
    EXPECT_NEAR(scratch_destination.x, 11.0, 1e-9);  // the final point
    EXPECT_EQ(gait(), kGaitIdle);
    EXPECT_EQ(person_.walk_speed, 0.0f);
    EXPECT_EQ(person_.gesture, 16);  // the rest begins with the holster step

    // Without a platform slot, a next hop is walked to at 4 m/s.
    person_.gesture = 0;
    person_.platform_slot = -1;
    person_.steer_timer = 0;
    point_at(6.0, 0.0);
    steer();
    EXPECT_EQ(gait(), kGaitWalk);
    EXPECT_FLOAT_EQ(person_.walk_speed, 4.0f);
    refer(&person_, person_.next_hop(), nullptr);
}

TEST_F(Steering, TheDeadStopKeepsOnlyAFallOverAPlanet) {
    const struct {
        int surface, landed;
        double vertical;
    } cases[] = {{1, 0, -5.0}, {1, 1, 0.0}, {0, 0, 0.0}};
    for (const auto& c : cases) {
        surface_.surface = static_cast<uint8_t>(c.surface);
        person_.landed = static_cast<int8_t>(c.landed);
        person_.velocity = vec3d(3, 4, -5);
        person_.walk_speed = 2.0f;
        person_.speed = 2.0f;
        person_.fp_reset_motion();
        EXPECT_EQ(person_.velocity.x, 0.0);
        EXPECT_EQ(person_.velocity.y, 0.0);
        EXPECT_EQ(person_.velocity.z, c.vertical) << c.surface << c.landed;
        EXPECT_EQ(person_.walk_speed, 0.0f);
        EXPECT_EQ(person_.speed, 0.0f);
        EXPECT_EQ(gait(), kGaitIdle);
    }
    // Falling over a planet, steering is only the stop.
    surface_.surface = 1;
    person_.landed = 0;
    person_.velocity = vec3d(3, 4, -5);
    point_at(20.0, 0.0);
    steer();
    EXPECT_EQ(person_.velocity.x, 0.0);
    EXPECT_EQ(person_.velocity.z, -5.0);
    EXPECT_EQ(gait(), kGaitIdle);
}

TEST_F(Steering, APointBehindGivesTheHalfTurnTowardItsSideAndTheTurnSettlesOnIt) {
    for (double side : {2.0, -2.0}) {
        person_.placement.reset();
        person_.yaw_rate = 0.0f;
        point_at(-10.0, side);
        person_.fp_turn_to_target(0.04f);
        // The first step turns the nose toward the side the point is on.
        EXPECT_GT(vec3d_dot(forward(), vec3d(0, side, 0)), 0.0f) << side;
        for (int i = 0; i < 400; ++i) turn_one_frame();
        vec3d to;
        vec3d_normalize(&to, vec3d(-10.0, side, 0.0));
        EXPECT_GT(vec3d_dot(forward(), to), 0.999f) << side;
        EXPECT_NEAR(person_.placement.axes.column(2).z, 1.0, 1e-4);
    }
}

TEST_F(Steering, ACollisionTurnEndsSquareToTheEvasionDirection) {
    person_.movement_state = kMoveAvoidCollisionTurn;
    person_.evade_direction = vec3d(0, 1, 0);
    point_at(10.0, 0.0);
    int frames = 0;
    while (person_.movement_state == kMoveAvoidCollisionTurn && frames < 400) {
        turn_one_frame();
        ++frames;
    }
    EXPECT_EQ(person_.movement_state, kMoveAvoidCollision);
    EXPECT_GT(frames, 1);
    EXPECT_GT(vec3d_dot(forward(), vec3d(0, 1, 0)), 0.99f);
}

TEST_F(Steering, ADetourIsWalkedWaypointByWaypointAndThenForgotten) {
    person_.movement_state = kMoveAvoidFollow;
    const vec3d points[] = {{5, 0, 40}, {5, 5, 40}};
    for (const vec3d& p : points) person_.add_pa_point(p, 0);
    point_at(50.0, 0.0);
    person_.fp_turn_to_target(0.04f);
    EXPECT_EQ(scratch_destination.x, 5.0);
    EXPECT_EQ(scratch_destination.z, 0.0);  // at the person's own height
    scratch_position = vec3d(4.7, 0, 0);
    person_.fp_turn_to_target(0.04f);
    EXPECT_EQ(person_.pa_index, 1);
    EXPECT_EQ(scratch_destination.y, 5.0);
    EXPECT_NEAR(person_.dist_to_goal, std::hypot(0.3, 5.0), 1e-5);
    scratch_position = vec3d(5, 4.8, 0);
    person_.fp_turn_to_target(0.04f);
    EXPECT_EQ(person_.movement_state, kMoveFollow);
    EXPECT_EQ(person_.pa_list, nullptr);
}

TEST_F(Steering, OnTheGroundTheWeaponTiltsInTheHandWithinItsLimits) {
    seam_model_access = &kMuzzleAhead;
    seam_model_root = [](kvModel* m) { return reinterpret_cast<model_node*>(m); };
    gear_row(5, 305);
    inventory_[305] = 1;
    person_.item_mgr->LoadGear(inventory_, false, 0, &person_);
    person_.item_mgr->SetPosture(kPostureStand);
    person_.item_mgr->Equip(5);
    advance_until([&] { return person_.item_mgr->GetItemInHand() == 5 && person_.item_mgr->DrawState() == kDrawReady; });
    ASSERT_NE(person_.weapon_in_hand_model(), nullptr);
    kvModel* hand = body_->FindNodeByMeshName("~rweapon");
    ASSERT_TRUE(hand && hand->GetChildCount() > 0);

    for (double height : {6.0, -6.0}) {
        person_.pitch_rate = 0.0f;
        point_at(8.0, 0.0);
        scratch_destination.z = 1.2 + height;
        for (int i = 0; i < 50; ++i) {
            person_.fp_turn_to_target(0.04f);
            EXPECT_GE(person_.pitch_rate, -1.0f);
            EXPECT_LE(person_.pitch_rate, 2.0f);
        }
        EXPECT_NE(person_.pitch_rate, 0.0f) << height;
        kvVector turned;
        hand->GetChild(0)->GetRotation(turned);
        EXPECT_FLOAT_EQ(turned.x, person_.pitch_rate);
        // The body itself never pitches on the ground.
        EXPECT_NEAR(person_.placement.axes.column(2).z, 1.0, 1e-6);
    }
}

}  // namespace
