/*
 * Steps a craft through its update and checks what a step does to its timers, its endings, its
 * ground queries and its committed motion state. Fakes for the destroy and vanish hooks record
 * their calls in variables at file scope, which the tests read back after stepping. The fixture
 * clears those variables and seeds the random generator before a test, so results do not depend on
 * which tests ran earlier. Tests that need several independent runs build a fresh rig for each
 * case instead of using the shared one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "motion/seams.h"
#include "shell/game_clocks.h"
#include "tests/motion/flight_fixture.h"
#include "world/random.h"

namespace {

// One destroy call as the fake saw it. The reason is copied into a string, so it does not depend
// on how long the caller's text lives.
struct ended {
    const dynamic* object;
    std::string reason;
    int flag;
};
// Captureless lambdas cannot reach fixture members, so what the fakes record lives at file scope.
std::vector<ended> endings;
int vanished = 0;
int terrain_queries = 0;

class ObjectUpdate : public testing::Test {
protected:
    void SetUp() override {
        endings.clear();
        vanished = terrain_queries = 0;
        seam_destroy = [](dynamic* d, dynamic*, int flag, const char* reason) { endings.push_back({d, reason, flag}); };
        seam_vanish = [](dynamic*) { ++vanished; };
        game::srand(1);
    }
    // Declared before the rig, so it is constructed first and destroyed after it.
    seam_reset_guard reset;
    flight_rig rig;
};

TEST_F(ObjectUpdate, LifetimeThatReachesZeroExpiresInTheSameStep) {
    // With a step of 100 ms, 100 and 60 are used up and expire, while 101 has 1 ms left. A
    // lifetime of 0 means that none is running, so it does not expire.
    struct {
        int32_t lifetime;
        bool expires;
    } cases[] = {{100, true}, {60, true}, {101, false}, {0, false}};
    for (const auto& c : cases) {
        endings.clear();
        flight_rig o;
        // A class lifetime unlike any of the cases shows that the value found after expiry came
        // from the class.
        o.cls.lifetime = 7000;
        o.craft.lifetime = c.lifetime;
        o.craft.update(100);
        ASSERT_EQ(endings.size(), c.expires ? 1u : 0u) << c.lifetime;
        if (c.expires) {
            EXPECT_EQ(endings[0].reason, "Self-Detonation");
            EXPECT_EQ(endings[0].flag, 1);
            EXPECT_EQ(o.craft.lifetime, 7000) << "an active object gets its class lifetime back";
        }
    }
}

TEST_F(ObjectUpdate, DockOrderStrandsAfterFifteenMinutesUnlessTheOrderChanges) {
    rig.craft.ai_order = kOrderDock;
    rig.craft.ai_countdown = INT32_MAX;  // no AI decision in between
    // These 9000 steps already cover 900,000 ms and the order must still stand; the step after
    // them is the one that strands the craft.
    for (int step = 0; step < 9000; ++step) rig.craft.update(100);
    EXPECT_TRUE(endings.empty());
    rig.craft.update(100);  // 900,000 ms after the order
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0].reason, "Stranded");
    EXPECT_EQ(endings[0].object, &rig.craft);

    endings.clear();
    flight_rig other;
    other.craft.ai_order = kOrderDock;
    // Here 500 s have gone by when the order changes. The count must fall back to zero, or a later
    // dock order would strand too early.
    for (int step = 0; step < 5000; ++step) other.craft.update(100);
    other.craft.ai_order = kOrderStrike;
    other.craft.update(100);
    EXPECT_EQ(other.craft.stranded_timer, 0);
}

TEST_F(ObjectUpdate, AbandonedDisabledCraftSelfDetonatesWithinTenMinutes) {
    rig.craft.disabled = 1;
    rig.craft.integrity = 5;
    rig.craft.update(100);
    // The first step gives the disabled craft a lifetime. The lower bound allows for that same
    // step having taken its 100 ms off already.
    EXPECT_GE(rig.craft.lifetime, 5 * 60000 - 100);
    EXPECT_LT(rig.craft.lifetime, 10 * 60000);
    // 6000 steps of 100 ms are the full ten minutes. The loop stops at the first ending so that
    // exactly one is recorded.
    for (int step = 0; step < 6000 && endings.empty(); ++step) rig.craft.update(100);
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0].reason, "Self-Detonation");
}

TEST_F(ObjectUpdate, DistressCallRunsOutAndTheObjectVanishes) {
    // 250 falls to 150 and then 50; the third step passes zero, and the timer must stop at 0
    // rather than at -50.
    rig.craft.sos_timer = 250;
    rig.craft.update(100);
    rig.craft.update(100);
    EXPECT_EQ(vanished, 0);
    rig.craft.update(100);
    EXPECT_EQ(vanished, 1);
    EXPECT_EQ(rig.craft.sos_timer, 0);
}

TEST_F(ObjectUpdate, GroundClearanceRunsInFiftyMillisecondSlices) {
    seam_terrain_height = [](const region*, double, double) {
        ++terrain_queries;
        return terrain_height_result{0.0f, true};
    };
    // The slice count is the step divided by 50 ms and rounded up: 120 gives 3, and 30 still gives
    // one short slice.
    struct {
        int32_t step;
        int slices;
    } cases[] = {{120, 3}, {100, 2}, {50, 1}, {30, 1}};
    for (const auto& c : cases) {
        flight_rig o;
        o.craft.region = &o.surface;
        o.craft.position = vec3d(0, 0, 50);  // below the safety height: every slice asks four times
        o.craft.ai_countdown = INT32_MAX;
        // Zeroed after the rig is set up, so that only queries made by the update count.
        terrain_queries = 0;
        o.craft.update(c.step);
        EXPECT_EQ(terrain_queries, 4 * c.slices) << c.step;
    }
}

TEST_F(ObjectUpdate, ShieldsAtZeroWaitForTheRepairKick) {
    for (int32_t& t : phase_timers) t = 100000;  // every clock has passed its period
    rig.cls.shields = 50;
    rig.craft.shields_max = 50;
    rig.craft.integrity = 100;
    rig.craft.shields = 0;
    rig.craft.update(100);
    EXPECT_EQ(rig.craft.shields, 0) << "category 22 does not repair";
    // The clocks are as far along as before, but from 10 the shields gain a point: it is the zero
    // that blocked them.
    rig.craft.shields = 10;
    rig.craft.update(100);
    EXPECT_EQ(rig.craft.shields, 11);
    // The clocks are shared by all objects and outlive the rig.
    for (int32_t& t : phase_timers) t = 0;
}

TEST_F(ObjectUpdate, BrokenMotionKeepsTheLastFiniteState) {
    struct {
        const char* name;
        // Has the form of the tactics hook, so a case's lambda can be installed as it stands. Each
        // case spoils one value; the position is spoiled in the global scratch_position, not in
        // the object.
        void (*breaks)(dynamic*, int32_t);
    } cases[] = {
        {"position", [](dynamic*, int32_t) { scratch_position.x = NAN; }},
        {"velocity", [](dynamic* d, int32_t) { d->velocity = vec3d(INFINITY, 0, 0); }},
        {"speed", [](dynamic* d, int32_t) { d->speed = NAN; }},
        {"axes", [](dynamic* d, int32_t) { d->placement.axes.m[4] = NAN; }},
    };
    for (const auto& c : cases) {
        flight_rig o;
        o.craft.position = o.craft.placement.origin = vec3d(10, 20, 30);
        o.craft.new_position = o.craft.position;
        o.craft.velocity = vec3d(1, 0, 0);
        seam_dyn_tac_craft = c.breaks;  // tactics run after the physics and before the commit
        o.craft.update(100);
        EXPECT_EQ(o.craft.position.x, 10.0) << c.name;
        EXPECT_TRUE(std::isfinite(o.craft.velocity.x)) << c.name;
        EXPECT_TRUE(std::isfinite(o.craft.speed)) << c.name;
        for (float m : o.craft.placement.axes.m) EXPECT_TRUE(std::isfinite(m)) << c.name;
    }
}

// The designation counts down and the activity blip ages by a quarter of
// the step and one, gone past 255.
TEST_F(ObjectUpdate, TheDesignationCountsDownAndTheActivityBlipFades) {
    // 150 leaves 50 after one step; the next would give -50 and must stop at 0.
    rig.craft.marked_timer = 150;
    rig.craft.activity_blip = 1;
    rig.craft.update(100);
    EXPECT_EQ(rig.craft.marked_timer, 50);
    EXPECT_EQ(rig.craft.activity_blip, 27);
    rig.craft.update(100);
    EXPECT_EQ(rig.craft.marked_timer, 0);
    rig.craft.activity_blip = 229;  // + 26 is 255: still showing
    rig.craft.update(100);
    EXPECT_EQ(rig.craft.activity_blip, 255);
    // 255 + 26 is 281, which goes dark at 0 instead of wrapping round to 25.
    rig.craft.update(100);
    EXPECT_EQ(rig.craft.activity_blip, 0);
    rig.craft.update(100);
    EXPECT_EQ(rig.craft.activity_blip, 0) << "a dark blip stays dark";
}

TEST_F(ObjectUpdate, PermanentWreckOnlyTicksAndAWreckRevivesActive) {
    int ticks = 0;
    // A lambda without captures can use a static but not a local. The address is assigned
    // separately because a static's initializer runs just once, while the counter is a new local
    // in each run.
    static int* tick_count = nullptr;
    tick_count = &ticks;
    seam_tick_impact_marks = [](dynamic*) { ++*tick_count; };
    // INT32_MIN marks a wreck that stays: the step leaves this timer alone but still ticks the
    // impact marks.
    rig.craft.wreck_timer() = INT32_MIN;
    rig.craft.status = kStatusGone;
    rig.craft.marked_timer = 1000;
    rig.craft.update(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(rig.craft.wreck_timer(), INT32_MIN);
    EXPECT_EQ(rig.craft.contact_timer, 0);

    // 150 leaves 50, so the object is still gone after one step; the second step uses up the rest
    // and revives it with the timer at exactly 0.
    rig.craft.wreck_timer() = 150;
    rig.craft.update(100);
    EXPECT_EQ(rig.craft.status, kStatusGone);
    rig.craft.update(100);
    EXPECT_EQ(rig.craft.status, kStatusActive);
    EXPECT_EQ(rig.craft.wreck_timer(), 0);
}

}  // namespace
