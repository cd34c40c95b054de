// Speed toward the next hop, the jump decision, the carrier's payment and
// the transit clock of the region's transit list.
#include <gtest/gtest.h>

#include "tests/behaviours/travel/travel_fixture.h"
#include "behaviours/travel/hyperspace.h"
#include "world/vec_math.h"

using namespace travel_test;

namespace {

// A crewed craft at the origin flying toward a hop straight ahead along x.
struct JumpRig : testing::Test {
    scene s;
    dynamic* craft = nullptr;
    dynamic* hop = nullptr;

    void SetUp() override {
        craft = s.add(&s.craft);
        craft->radius = 400.0f;  // c = min(5 x 400 + 2 x radius, 2000) = 2000
        hop = s.add(&s.station);
        refer(craft, craft->target, hop);
    }
    // The hop at distance d; the tactics' distance to it says the same.
    void hop_at(float d) {
        hop->position = hop->old_position = vec3d(d, 0, 0);
        // The distance is held twice, in dist_to_goal and in the two global scratch points, and
        // both must agree before dynamic_enter_hyperspace is called. The scratch points decide
        // whether the hop lies ahead.
        craft->dist_to_goal = d;
        scratch_position = craft->position;
        scratch_destination = hop->position;
    }
    // A craft in transit points to its node, so a null pointer means that the jump was refused.
    bool jumped() const { return craft->hyperspace != nullptr; }
};

// The size term is 2000 here, which puts the limit at 320,000 + 50 x 2000 = 420,000. The limit
// itself is not enough: 420,000 stays and 420,001 jumps.
TEST_F(JumpRig, JumpsOnlyBeyondThreeHundredTwentyThousandPlusFiftyTimesTheSizeTerm) {
    struct Case {
        float distance;
        bool jumps;
    } cases[] = {{400000.0f, false}, {420000.0f, false}, {420001.0f, true}};
    for (const Case& c : cases) {
        // A node or a recharge left from an earlier pass would spoil the next, so both are cleared
        // first.
        craft->hyperspace = nullptr;
        craft->jump_recharge = 0;
        hop_at(c.distance);
        dynamic_enter_hyperspace(craft, hop);
        EXPECT_EQ(jumped(), c.jumps) << c.distance;
    }
    ASSERT_TRUE(jumped());
    EXPECT_EQ(s.space.hyperspace_nodes, craft->hyperspace) << "the node heads the region's transit list";
    EXPECT_EQ(craft->hyperspace->state, 0);
    EXPECT_EQ(craft->hyperspace->progress, 0);
}

TEST_F(JumpRig, TransitTimeGrowsAsCrewSkillAndTowShareFall) {
    dynamic* towed = s.add(&s.station);
    struct Case {
        int skill;
        bool towing;  // a partner as large as the craft: a 50 % tow share
        int32_t duration;  // -1: no jump
    } cases[] = {
        {100, false, 8000},
        {60, false, 13333},
        {50, true, 32000},  // max(50 x 50 / 100, 25) = 25: four times the class time
        {49, false, -1},    // too poor a crew never jumps
    };
    towed->radius = craft->radius;
    for (const Case& c : cases) {
        craft->hyperspace = nullptr;
        craft->jump_recharge = 0;
        // The first system condition serves as the crew skill of a craft that is not the player's.
        craft->system_condition[0] = static_cast<uint8_t>(c.skill);
        refer(craft, craft->tow_partner, c.towing ? towed : nullptr);
        hop_at(500000.0f);
        dynamic_enter_hyperspace(craft, hop);
        if (c.duration < 0) {
            EXPECT_FALSE(jumped()) << c.skill;
            continue;
        }
        ASSERT_TRUE(jumped()) << c.skill;
        // The class time of 8000 is divided by the effective skill in percent: 8000 x 100 / 60 =
        // 13,333 with the fraction cut off, and 8000 x 100 / 25 = 32,000.
        EXPECT_EQ(craft->hyperspace->duration, c.duration) << c.skill;
    }
}

TEST_F(JumpRig, NothingElseMayHoldTheJumpBack) {
    struct Case {
        const char* what;
        void (*spoil)(JumpRig&);
    } cases[] = {
        {"disabled", [](JumpRig& r) { r.craft->disabled = 1; }},
        {"recharging", [](JumpRig& r) { r.craft->jump_recharge = 1; }},
        {"no transit time", [](JumpRig& r) { r.s.craft.transit_time = 0; }},
        {"category 19", [](JumpRig& r) { r.s.craft.category = 19; }},
        {"on a planet surface", [](JumpRig& r) { r.craft->region = &r.s.surface; }},
        {"riding a carrier", [](JumpRig& r) { r.craft->carrier = r.hop; }},
    };
    // Each pass restores a craft that could jump, 500,000 away and so past the limit of 420,000,
    // and then spoils one condition. The class record needs restoring too, since some cases change
    // it and not the craft.
    for (const Case& c : cases) {
        craft->disabled = 0;
        craft->jump_recharge = 0;
        craft->carrier = nullptr;
        craft->region = &s.space;
        s.craft.transit_time = 8000;
        s.craft.category = 22;
        hop_at(500000.0f);
        c.spoil(*this);
        dynamic_enter_hyperspace(craft, hop);
        EXPECT_FALSE(jumped()) << c.what;
    }
}

TEST_F(JumpRig, TheCarrierPaysForItsJumpOrRetriesASecondLater) {
    craft->craft_slot = kSlotCarrier;
    seam_player_crew_skill = [](const dynamic*) { return 100; };
    static int stock;
    seam_carrier_module_bonus = [] { return 30; };
    seam_carrier_item_count = [](int type) { return type == 71 ? stock : 0; };
    seam_carrier_add_item = [](int type, int n) {
        if (type == 71) stock += n;
    };
    hop_at(500000.0f);

    // The module bonus of 30 is also the price in items of type 71, so 29 is one short. The
    // refusal takes nothing and sets a recharge of 1000, which holds off the next attempt.
    stock = 29;
    dynamic_enter_hyperspace(craft, hop);
    EXPECT_FALSE(jumped());
    EXPECT_EQ(craft->jump_recharge, 1000);
    EXPECT_EQ(stock, 29);

    craft->jump_recharge = 0;
    stock = 40;
    dynamic_enter_hyperspace(craft, hop);
    EXPECT_TRUE(jumped());
    // 40 - 30 leaves 10, exactly the price with a ready device in the next step.
    EXPECT_EQ(stock, 10);

    // jump_recharge needs no reset here: a jump does not start the recharge when it begins, but
    // when its transit is finished.
    craft->hyperspace = nullptr;
    seam_carrier_device_441_ready = [](const dynamic*) { return true; };  // a ready device costs 10
    dynamic_enter_hyperspace(craft, hop);
    EXPECT_TRUE(jumped());
    EXPECT_EQ(stock, 0);

    craft->hyperspace = nullptr;
    seam_carrier_device_441_ready = [](const dynamic*) { return false; };
    // A bonus of zero does not mean a free jump; the check refuses and leaves the stock of 1000
    // untouched.
    seam_carrier_module_bonus = [] { return 0; };  // no bonus: no jump at any stock
    stock = 1000;
    EXPECT_FALSE(hyperspace_jump_check(craft));
    EXPECT_EQ(stock, 1000);
}

TEST_F(JumpRig, ABigTargetsExitLiesItsRadiusAndAMarginShortWithoutScatter) {
    hop->radius = 200000.0f;
    const vec3d to(1000000.0, 0, 0);
    const vec3d e = hyperspace_exit_point(craft, hop, to, vec3d(1, 0, 0));
    // 1,000,000 less the radius of 200,000 and a margin of 150,000 leaves 650,000, an exact value
    // because nothing is scattered.
    EXPECT_DOUBLE_EQ(e.x, 650000.0);
    EXPECT_DOUBLE_EQ(e.y, 0.0);
    EXPECT_DOUBLE_EQ(e.z, 0.0);
    // A small one: five radii short, scattered within one to two of the craft's radii.
    hop->radius = 1000.0f;
    const vec3d near = hyperspace_exit_point(craft, hop, to, vec3d(1, 0, 0));
    // Five radii of 1000 short of the point is 995,000. The scatter around it is 400 to 800 for a
    // craft of radius 400, with 1 allowed on either side for rounding.
    const float off = vec3d_length(vec3d_sub(near, vec3d(995000.0, 0, 0)));
    EXPECT_GE(off, craft->radius - 1.0f);
    EXPECT_LE(off, 2.0f * craft->radius + 1.0f);
}

TEST_F(JumpRig, TheTransitPointsAreSetOnceWhileTheNodeIsNew) {
    hop_at(500000.0f);
    hop->radius = 250000.0f;  // no scatter
    hyperspace_node* node = hyperspace_node_create(&s.space, 8000);
    hyperspace_node_set_points(node, craft);
    EXPECT_NEAR(node->entry_point.x, 2000.0, 0.01) << "five of the craft's radii ahead";
    // 500,000 - 250,000 - 150,000 = 100,000. Worked out again for the hop at 900,000 it would be
    // 500,000, so the unchanged value below shows that state 1 keeps the points fixed.
    EXPECT_NEAR(node->exit_point.x, 100000.0, 0.01);
    node->state = 1;
    hop_at(900000.0f);
    hyperspace_node_set_points(node, craft);
    EXPECT_NEAR(node->exit_point.x, 100000.0, 0.01);
}

TEST_F(JumpRig, SpeedBlendsFromCruiseTowardTopWithTheDistanceLeft) {
    s.craft.transit_time = 0;  // never jumps
    s.craft.speed_blend = 1000.0f;  // full top speed from 10 x 1000 + 1000 on
    struct Case {
        float distance;
        float speed_before;
        float change;
    } cases[] = {
        {20000.0f, 0.0f, 500.0f},   // top speed 1000, gain 100 x 100 x 0.5 x 0.0001 = 0.5
        {10000.0f, 0.0f, 250.0f},   // at the blend distance: cruise 500
        {10500.0f, 200.0f, 275.0f}, // halfway: 750, from 200
    };
    for (const Case& c : cases) {
        hop_at(c.distance);
        craft->speed = c.speed_before;
        // Afterwards speed holds the change and not the sum: at 10,500 the wanted speed is 750,
        // and (750 - 200) x 0.5 gives 275, not 475.
        dynamic_enter_hyperspace(craft, hop);
        EXPECT_FLOAT_EQ(craft->speed, c.change) << c.distance;
    }
    // A crew below 25 stops the craft; a hop behind the steering point leaves the speed alone.
    craft->system_condition[0] = 20;
    hop_at(20000.0f);
    craft->speed = 300.0f;
    dynamic_enter_hyperspace(craft, hop);
    // The wanted speed is 0 and the gain falls to 20 x 100 x 0.5 x 0.0001 = 0.1, so the change is
    // -30.
    EXPECT_FLOAT_EQ(craft->speed, -300.0f * 20 * 100 * 0.5f * 0.0001f);
    // Only the steering point moves behind the craft; the hop itself stays ahead at 20,000.
    scratch_destination = vec3d(-5000, 0, 0);
    craft->speed = 300.0f;
    dynamic_enter_hyperspace(craft, hop);
    EXPECT_FLOAT_EQ(craft->speed, 300.0f);
}

TEST(HyperspaceUpdate, TheClockStopsAtTheDurationAndFinishedTransitsAreFreed) {
    scene s;
    hyperspace_node* running = hyperspace_node_create(&s.space, 1000);
    running->state = 3;
    // 950 + 100 would pass the duration of 1000; the clock stops there and the state goes from 3
    // to 4.
    running->progress = 950;
    hyperspace_node* done = hyperspace_node_create(&s.space, 500);
    done->state = 6;
    // No craft points to this node, and it must still leave the list.
    hyperspace_node* orphan = hyperspace_node_create(&s.space, 500);
    orphan->state = 6;
    dynamic* craft = s.add(&s.craft);
    craft->hyperspace = done;
    dynamic* recharging = s.add(&s.craft);
    // Two craft share the finished node. Both pointers have to be cleared before it is freed, or
    // one would be left dangling.
    recharging->hyperspace = done;
    recharging->jump_recharge = 7;

    // The finished nodes are gone after this call, so done and orphan must not be used below.
    hyperspace_update(&s.space, 100);

    EXPECT_EQ(running->progress, 1000);
    EXPECT_EQ(running->state, 4);
    EXPECT_EQ(s.space.hyperspace_nodes, running);
    EXPECT_EQ(running->next, nullptr) << "both finished nodes left the list";
    EXPECT_EQ(craft->hyperspace, nullptr);
    EXPECT_EQ(craft->jump_recharge, 30000);
    EXPECT_EQ(recharging->jump_recharge, 7) << "a recharge under way is kept";
    hyperspace_update(&s.space, 100);
    EXPECT_EQ(running->progress, 1000) << "an arrived node's clock has stopped";
}

}  // namespace
