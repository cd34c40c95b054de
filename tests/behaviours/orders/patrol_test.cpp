// The area orders: the shuffled route, a patroller's wait, a minelayer's
// mine, a sweeper's search, the patrol zones and the end of a tour.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/behaviours/orders/orders_fixture.h"
#include "behaviours/orders/patrol.h"
#include "world/random.h"

using namespace orders_test;

namespace {

// Steps the area orders by calling dynamic_lay_mines, which serves the patrol, lay and sweep
// orders alike, chosen by ai_order. No object update runs in between, so the tests play flight and
// waiting by setting dist_to_goal and area_timer themselves. A touring craft takes a point with
// the collide tactic, halts on arrival and takes the next point once its timer is zero; after the
// last point come the zones or the way home. Craft sent home are counted through homes_sent, as
// the seam's lambda can't capture the fixture.
int* homes_sent = nullptr;

class Patrol : public OrdersWorld {
protected:
    // The base SetUp comes first, since it installs the wiring and fills the entries that are
    // changed here. With entry 2 set to kind 10, a tour of ALPHA has two points.
    void SetUp() override {
        OrdersWorld::SetUp();
        homes_sent = &homes_;
        seam_send_home = [](dynamic*) { ++*homes_sent; };
        // ALPHA gets points of kinds 4 and 6 and a skipped kind 10; the gate
        // (kind 4) and beacon (kind 5) of the fixture count too.
        alpha().entries[2].kind = 10;
    }
    void TearDown() override {
        homes_sent = nullptr;
        OrdersWorld::TearDown();
    }
    dynamic* patroller(uint8_t order) {
        dynamic* d = object(kFighter, kSideA);
        d->ai_order = order;
        return d;
    }
    // Flies to the point it took and arrives there.
    void arrive(dynamic* d) {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(d->ai_tactic, kTacticCollide);
        // Distance zero is inside any arrival range, so the next step treats the point as reached.
        d->dist_to_goal = 0.0f;
        dynamic_lay_mines(d);
    }
    int homes_ = 0;
};

TEST_F(Patrol, RouteTakesTheStaticObjectsOfPatrolKindsShuffled) {
    dynamic* d = patroller(kOrderPatrol);
    alpha().entries[2].kind = 6;
    // A fixed seed makes the shuffle repeatable, and the set below compares the points without
    // regard to their order.
    game::srand(7);
    build_patrol_route(d);
    ASSERT_EQ(d->pr_count, 3);
    EXPECT_EQ(d->pr_index, 0);
    const std::set<dynamic*> points(d->pr_list, d->pr_list + 3);
    EXPECT_EQ(points, (std::set<dynamic*>{gate_ab, beacon, planet}));

    alpha().entries[2].kind = 10;
    alpha().entries[1].static_object = nullptr;
    // Building again replaces the old route: the count drops from 3 to 1 instead of growing.
    build_patrol_route(d);
    ASSERT_EQ(d->pr_count, 1) << "kind 10 and an entry without object are skipped";
    EXPECT_EQ(d->pr_list[0], gate_ab);
    alpha().entries[1].static_object = beacon;
}

TEST_F(Patrol, APatrollerWaitsThirtySecondsAtEachPointThenFliesOn) {
    static int reached;
    reached = 0;
    // Only calls with key 0 are counted.
    seam_script_fire_reached = [](dynamic*, int32_t, int key) { reached += key == 0; };
    dynamic* d = patroller(kOrderPatrol);
    // The first step builds the route and already takes a point, so order_target is set when it
    // returns.
    dynamic_lay_mines(d);
    ASSERT_EQ(d->pr_count, 2);
    dynamic* first = d->order_target;
    EXPECT_EQ(d->target, first);
    EXPECT_EQ(d->shot_speed, 400.0f);

    // Just outside the arrival range: 3 * (10 + 25000 + 100) = 75330, plus 1. The craft's radius
    // is 10 and the point's is 100.
    d->dist_to_goal = 3.0f * (d->radius + 25000.0f + first->radius) + 1.0f;
    dynamic_lay_mines(d);
    EXPECT_EQ(d->ai_tactic, kTacticCollide) << "not there yet";
    arrive(d);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(d->ai_tactic, kTacticHalt);
    EXPECT_EQ(d->target, nullptr);
    EXPECT_EQ(d->area_timer, 30000);
    dynamic_lay_mines(d);
    EXPECT_EQ(d->ai_tactic, kTacticHalt) << "waits while the timer runs";

    // Ends the wait by hand. With two points on the tour, the next one must differ from the first.
    d->area_timer = 0;
    dynamic_lay_mines(d);
    EXPECT_NE(d->order_target, first);
    EXPECT_EQ(d->ai_tactic, kTacticCollide);
}

TEST_F(Patrol, AMinelayerDropsAStillMineBehindItAndLeavesAtTheNextStep) {
    dynamic* d = patroller(kOrderLay);
    dynamic_lay_mines(d);
    arrive(d);
    EXPECT_EQ(d->area_timer, 0) << "no wait after laying";
    dynamic* mine = nullptr;
    // Gates, beacon and planet are never in the object list, so whatever is there besides the
    // minelayer is the mine.
    for (dynamic* o = alpha().objects; o; o = o->next_dynamic())
        if (o != d) mine = o;
    ASSERT_NE(mine, nullptr);
    EXPECT_LT(mine->position.x, d->position.x) << "on its -x side";
    EXPECT_EQ(mine->ai_order, kOrderHold);
    EXPECT_EQ(mine->ai_tactic, kTacticHalt);
    // Lifetimes are multiples of 60, from 5000 * 60 = 300000 up to 29999 * 60 = 1799940.
    EXPECT_GE(mine->lifetime, 300000);
    EXPECT_LE(mine->lifetime, 1799940);
    EXPECT_EQ(mine->lifetime % 60, 0);
    dynamic_lay_mines(d);
    EXPECT_EQ(d->ai_tactic, kTacticCollide) << "on to the next point";
}

TEST_F(Patrol, ASweeperPicksTheNearestFreeObjectOfItsCategory) {
    dynamic* d = patroller(kOrderSweep);
    // 10 is the category of kMine, so the cargo object at distance 50 is passed over although it
    // is the nearest of all.
    d->order_param = 10;
    d->area_timer = 7500;
    // The sweeper sits at the origin. The mines at 100 and 150 are closer but ruled out, one
    // cloaked and one held, which leaves 2000 against 5000. The nearer one lies on the negative
    // side, so distance has to decide and not the plain coordinate.
    dynamic* cloaked = object(kMine, kSideB, vec3d(100, 0, 0));
    cloaked->cloak_state = 2;
    dynamic* held = object(kMine, kSideB, vec3d(150, 0, 0));
    refer(held, held->held_by, d);
    dynamic* far = object(kMine, kSideB, vec3d(5000, 0, 0));
    dynamic* near = object(kMine, kSideB, vec3d(-2000, 0, 0));
    object(kCargo, kSideB, vec3d(50, 0, 0));
    dynamic_lay_mines(d);
    EXPECT_EQ(d->target, near);
    EXPECT_EQ(d->order_target, near);
    EXPECT_EQ(d->ai_tactic, kTacticPursue);
    ASSERT_NE(d->alliances, nullptr);
    EXPECT_EQ(d->alliances->other, near);
    EXPECT_TRUE(d->alliances->grudge);
    // The step that picks the target leaves the timer alone; the next step, with the chase on,
    // takes it from 7500 to 15000.
    EXPECT_EQ(d->area_timer, 7500);
    dynamic_lay_mines(d);
    EXPECT_EQ(d->area_timer, 15000) << "it keeps sweeping while it chases";
    (void)far;
    refer(held, held->held_by, nullptr);
}

TEST_F(Patrol, ACargoSweeperFliesIntoTheCargoWithoutAGrudge) {
    dynamic* d = patroller(kOrderSweep);
    d->order_param = 4;
    // The smallest running value is enough for the search to take place.
    d->area_timer = 1;
    dynamic* cargo = object(kCargo, kNeutral, vec3d(0, 300, 0));
    dynamic_lay_mines(d);
    EXPECT_EQ(d->target, cargo);
    EXPECT_EQ(d->ai_tactic, kTacticCollide);
    EXPECT_EQ(d->alliances, nullptr);
}

TEST_F(Patrol, AfterTheLastPointTheNextZoneIsTheNextRegion) {
    dynamic* d = patroller(kOrderPatrol);
    // The zone list is a local array that the craft only borrows, so pz_list is nulled before the
    // test ends and teardown frees the craft.
    int16_t zones[] = {0, 1};
    d->pz_list = zones;
    d->pz_count = 2;
    // Each round takes a point, arrives and ends the wait, which uses up ALPHA's two points.
    for (int i = 0; i < 2; ++i) {
        dynamic_lay_mines(d);
        arrive(d);
        d->area_timer = 0;
    }
    // With the route used up, pz_index moves from 0 to 1 and zones[1] = 1 makes BETA the
    // destination.
    dynamic_lay_mines(d);
    EXPECT_EQ(d->destination_region, 1);
    EXPECT_EQ(d->pz_index, 1);
    // While a destination is set the step does nothing, so the halt from the last arrival remains.
    dynamic_lay_mines(d);
    EXPECT_EQ(d->ai_tactic, kTacticHalt) << "travelling: nothing more";
    d->pz_list = nullptr;
}

TEST_F(Patrol, AZoneOfTheRegionCountRestartsTheCurrentTour) {
    dynamic* d = patroller(kOrderPatrol);
    // 3 equals region_count, and a zone of that value stands for the region the craft is in.
    int16_t zones[] = {3};
    d->pz_list = zones;
    d->pz_count = 1;
    dynamic_lay_mines(d);
    arrive(d);
    d->area_timer = 0;
    dynamic_lay_mines(d);
    arrive(d);
    d->area_timer = 0;
    dynamic_lay_mines(d);
    EXPECT_EQ(d->ai_tactic, kTacticCollide) << "the tour starts again";
    // The restarted tour has already taken its first point within the same step, which moves the
    // index from 0 to 1.
    EXPECT_EQ(d->pr_index, 1);
    EXPECT_EQ(d->destination_region, -1);
    d->pz_list = nullptr;
}

TEST_F(Patrol, ZonesThatAllMeanARegionWithoutPointsEndTheStep) {
    dynamic* d = object(kFighter, kSideA, {}, 1);
    d->ai_order = kOrderPatrol;
    beta().entries[0].kind = 10;  // BETA has no patrol point at all
    // No zone offers a point: 3 means the pointless BETA itself, while 7 and -2 are outside the
    // table. The step must give up after trying them instead of searching on, and must not send
    // the craft home.
    int16_t zones[] = {3, 3, 7, -2};
    d->pz_list = zones;
    d->pz_count = 4;
    dynamic_lay_mines(d);
    EXPECT_EQ(d->ai_tactic, 0) << "nothing to fly to";
    EXPECT_EQ(d->destination_region, -1);
    EXPECT_EQ(homes_, 0);
    d->pz_list = nullptr;
}

TEST_F(Patrol, AtTheEndOfATourOnlyAFreeCraftGoesHome) {
    struct row {
        const char* who;
        int16_t cls;
        int16_t script_id;
        bool led;
        int homes;
    };
    // Each row after the first differs from the free craft in one respect, its class, its
    // script_id or its leader, and that alone must keep it from being sent home.
    const row rows[] = {
        {"free craft", kFighter, 0, false, 1},
        {"probe", kProbe, 0, false, 0},
        {"scripted", kFighter, 12, false, 0},
        {"wingman", kFighter, 0, true, 0},
    };
    for (const row& r : rows) {
        homes_ = 0;
        dynamic* d = object(r.cls, kSideA);
        d->ai_order = kOrderPatrol;
        d->script_id = r.script_id;
        if (r.led) refer(d, d->leader, object(kFighter, kSideA));
        for (int i = 0; i < 2; ++i) {
            dynamic_lay_mines(d);
            arrive(d);
            d->area_timer = 0;
        }
        // The step after the last wait decides: home, a new round for the probe, or staying put
        // with the route index back at 0.
        dynamic_lay_mines(d);
        EXPECT_EQ(homes_, r.homes) << r.who;
        if (r.cls == kProbe) EXPECT_EQ(d->ai_tactic, kTacticCollide) << "probes circle their points for ever";
        else EXPECT_EQ(d->pr_index, 0) << r.who;
    }
}

}  // namespace
