// The orders of menus, scripts and the AI: escort, halt, navigate, leave,
// attack, patrol, sweep and following the waypoint record.
#include <gtest/gtest.h>

#include "tests/behaviours/orders/orders_fixture.h"
#include "behaviours/orders/orders.h"

using namespace orders_test;

namespace {

// Exercises the order functions directly on craft placed in the fixture's regions: a test fills a
// craft's references and order fields, gives an order and checks which fields were set, cleared or
// left alone. Outside effects are observed by replacing seams after SetUp has installed the
// wiring. The replacements are lambdas without captures, so they report through static locals or a
// file-level pointer. Player ships are globals that outlive a test, so a test that changes one has
// to undo the change itself.
class Orders : public OrdersWorld {};

// Starting an escort writes the leader into target, leader, defended and order_target; ending it
// with null clears only the references that still name the leader.
TEST_F(Orders, EscortSetsEveryFieldAndEndingItDropsOnlyWhatWasTheLeader) {
    dynamic* d = object(kFighter, kSideA);
    dynamic* e = object(kFreighter, kSideA);
    dynamic* other = object(kFighter, kSideB);
    dynamic_set_escort(d, e);
    EXPECT_EQ(d->ai_order, kOrderEscort);
    EXPECT_EQ(d->ai_tactic, kTacticPursue);
    EXPECT_EQ(d->target, e);
    EXPECT_EQ(d->leader, e);
    EXPECT_EQ(d->defended, e);
    EXPECT_EQ(d->order_target, e);

    dynamic_set_escort(d, nullptr);
    EXPECT_EQ(d->target, nullptr);
    EXPECT_EQ(d->order_target, nullptr);
    EXPECT_EQ(d->defended, nullptr);
    EXPECT_EQ(d->leader, nullptr);

    dynamic_set_escort(d, e);
    // Retargeting in mid-escort makes target differ from leader, so ending the escort has one
    // reference it must not clear.
    refer(d, d->target, other);
    dynamic_set_escort(d, nullptr);
    EXPECT_EQ(d->target, other) << "a target that is another object stays";

    dynamic_set_escort(d, d);
    EXPECT_EQ(d->leader, nullptr) << "an object never escorts itself";
}

TEST_F(Orders, EscortingThePlayersCraftAsksForThePriorityList) {
    // Static because a lambda without captures can't reach a plain local; cleared by hand because
    // a static keeps its value if the test is repeated in one process.
    static dynamic* added;
    added = nullptr;
    seam_priority_target_add = [](dynamic* d) { added = d; };
    dynamic* d = object(kFighter, kSideA);
    player_craft = &player_ships[1];
    // An ordinary leader comes first, to show that the request depends on the leader being
    // player_craft and not on escorting as such.
    dynamic_set_escort(d, object(kFighter, kSideA));
    EXPECT_EQ(added, nullptr);
    dynamic_set_escort(d, player_craft);
    EXPECT_EQ(added, d);
}

TEST_F(Orders, HaltStopsAPersonsMotionAndAnimation) {
    static int resets;
    static float animated;
    resets = 0;
    animated = 0.0f;
    seam_fp_reset_motion = [](dynamic*) { ++resets; };
    seam_model_animate = [](kvModel*, float t) { animated = t; };
    // The craft goes first: halting it clears target, destination, order and tactic but must leave
    // the reset counter at 0, so the later count of 1 belongs to the person alone.
    dynamic* craft = object(kFighter, kSideA);
    craft->destination_region = 1;
    refer(craft, craft->target, object(kFighter, kSideB));
    dynamic_halt(craft);
    EXPECT_EQ(craft->target, nullptr);
    EXPECT_EQ(craft->destination_region, -1);
    EXPECT_EQ(craft->ai_tactic, kTacticHalt);
    EXPECT_EQ(craft->ai_order, kOrderHold);
    EXPECT_EQ(resets, 0);

    dynamic* person = object(kPerson, kSideA);
    // A non-null, suitably aligned dummy pointer. The replaced animate seam ignores its model
    // argument, and the pointer is nulled again right after the halt so that teardown never meets
    // it.
    person->model = reinterpret_cast<kvModel*>(alignof(std::max_align_t));
    dynamic_halt(person);
    person->model = nullptr;
    EXPECT_EQ(resets, 1);
    EXPECT_FLOAT_EQ(animated, 0.01f);
}

TEST_F(Orders, NavigateToAConnectionHeadsForTheLinkedRegionWithoutTarget) {
    // order_navigate takes the entry number from this object's class_index, so changing that one
    // field to 0, 1 and 2 walks through the gate, the beacon and the planet of ALPHA.
    dynamic* gate = object(kStation, kNeutral);  // stands for entry 0 of ALPHA, the gate
    gate->class_index = 0;
    dynamic* d = object(kFighter, kSideA);
    // Every reference starts non-null, so the null checks below prove that the order cleared them.
    // The dock order is there to be replaced; a patrol order further down is kept.
    refer(d, d->target, object(kFighter, kSideB));
    refer(d, d->order_target, object(kFighter, kSideB));
    refer(d, d->leader, object(kFighter, kSideA));
    refer(d, d->dock_target, d->leader);
    d->ai_order = kOrderDock;
    order_navigate(d, gate);
    // Entry 0 has kind 4 and its link leads to regions_[1], hence destination 1; the gate itself
    // is only the next hop and does not become the target.
    EXPECT_EQ(d->destination_region, 1);
    EXPECT_EQ(d->next_hop(), gate_ab) << "the first hop of the route";
    EXPECT_EQ(d->target, nullptr);
    EXPECT_EQ(d->order_target, nullptr);
    EXPECT_EQ(d->dock_target, nullptr);
    EXPECT_EQ(d->leader, nullptr);
    EXPECT_EQ(d->ai_order, kOrderSad);
    EXPECT_EQ(d->ai_tactic, kTacticCollide);
    // 400 is the cruise speed the fixture gives each class.
    EXPECT_EQ(d->shot_speed, 400.0f);

    // The beacon's entry carries the same link to BETA as the gate, yet the destination falls back
    // to -1 and the beacon becomes the target: the entry's kind decides, not its link.
    gate->class_index = 1;  // the beacon, an entry of kind 5
    d->ai_order = kOrderPatrol;
    order_navigate(d, gate);
    EXPECT_EQ(d->destination_region, -1);
    EXPECT_EQ(d->target, beacon);
    EXPECT_EQ(d->order_target, beacon);
    EXPECT_EQ(d->next_hop(), beacon);
    EXPECT_EQ(d->ai_order, kOrderPatrol) << "another order stays";

    gate->class_index = 2;  // the planet: no navigation
    // Halt is set beforehand because the earlier calls left the collide tactic; if the planet were
    // accepted, the tactic would change from this value.
    d->ai_tactic = kTacticHalt;
    order_navigate(d, gate);
    EXPECT_EQ(d->ai_tactic, kTacticHalt);
}

TEST_F(Orders, NavigateFlownByThePlayersAutopilot) {
    // Entry 1 of region 0 is the beacon. The lambda goes through the global region_table, which
    // the fixture has pointed at its own regions.
    seam_nav_entry = [](const dynamic*) -> const region_entry* { return &region_table[0].entries[1]; };
    player_ship& ship = player_ships[2];
    ship.region = &alpha();
    // All three start at zero, so the ones checked below can only come from the order.
    ship.vdd_page = ship.vdd_on = ship.autopilot = 0;
    order_navigate(&ship, beacon);
    EXPECT_EQ(ship.target, beacon);
    EXPECT_EQ(ship.vdd_page, 1);
    EXPECT_EQ(ship.vdd_on, 1);
    EXPECT_EQ(ship.autopilot & 1, 1);
    // The ship is a global while the beacon dies with the fixture, so each reference to it has to
    // be dropped here; otherwise the ship would keep pointers to a destroyed object.
    ship.autopilot = 0;
    ship.region = nullptr;
    static_cast<dynamic&>(ship).set_target(nullptr);
    refer(&ship, ship.next_hop(), nullptr);
    refer(&ship, ship.order_target, nullptr);
    ship.target = nullptr;
}

TEST_F(Orders, LeaveOnlyTowardARegionARouteReaches) {
    dynamic* d = object(kFighter, kSideA);
    refer(d, d->target, object(kFighter, kSideB));
    refer(d, d->leader, object(kFighter, kSideB));
    refer(d, d->defended, object(kFighter, kSideB));
    refer(d, d->order_target, object(kFighter, kSideB));
    d->ai_order = kOrderSad;
    // None of these may change the craft: -1 is no region, 2 is the surface, which no gate leads
    // to, 3 equals region_count and so is one past the last index, and 99 is far outside. The same
    // craft serves all rounds, so a wrongly accepted region would show at once.
    for (int unreachable : {-1, 2, 3, 99}) {
        order_leave(d, unreachable);
        EXPECT_EQ(d->ai_order, kOrderSad) << unreachable;
        EXPECT_NE(d->target, nullptr) << unreachable;
        EXPECT_EQ(d->destination_region, -1) << unreachable;
    }
    // BETA is reachable through the gate, so now the order is taken and all four references are
    // dropped together.
    order_leave(d, 1);
    EXPECT_EQ(d->ai_order, kOrderLeave);
    EXPECT_EQ(d->destination_region, 1);
    EXPECT_EQ(d->target, nullptr);
    EXPECT_EQ(d->leader, nullptr);
    EXPECT_EQ(d->defended, nullptr);
    EXPECT_EQ(d->order_target, nullptr);
}

TEST_F(Orders, AttackKeepsAnOrderOtherThanDockAndPursuesOnlyFullRecords) {
    dynamic* d = object(kFighter, kSideA);
    dynamic* enemy = object(kFighter, kSideB);
    d->ai_order = kOrderSweep;
    refer(d, d->defended, object(kFreighter, kSideA));
    // The leader stands in BETA while craft and enemy are in ALPHA. It is still kept, because what
    // counts is whether the target shares the craft's region, not where the leader is.
    refer(d, d->leader, object(kFighter, kSideA, {}, 1));
    order_attack(d, enemy);
    EXPECT_EQ(d->ai_order, kOrderSweep);
    EXPECT_EQ(d->target, enemy);
    EXPECT_EQ(d->order_target, enemy);
    EXPECT_EQ(d->defended, nullptr);
    EXPECT_NE(d->leader, nullptr) << "the target is in the same region";
    EXPECT_EQ(d->ai_tactic, kTacticPursue);

    // Dock is the order an attack replaces; the sweep order above survived.
    d->ai_order = kOrderDock;
    dynamic* far = object(kFighter, kSideB, {}, 1);
    order_attack(d, far);
    EXPECT_EQ(d->ai_order, kOrderSad);
    EXPECT_EQ(d->leader, nullptr) << "the target is in another region";

    // Without kDynFull the target is only collided with, not pursued. The flag is put back
    // straight after the call, as the beacon stays in use as the target.
    beacon->flags &= ~kDynFull;
    order_attack(d, beacon);
    beacon->flags |= kDynFull;
    EXPECT_EQ(d->ai_tactic, kTacticCollide);

    // The self-attack is ignored entirely, so the beacon from the previous call is still the
    // target.
    order_attack(d, d);
    EXPECT_EQ(d->target, beacon) << "no attack on itself";
}

TEST_F(Orders, PatrolAndSweepKeepOnlyARegionThatExists) {
    dynamic* d = object(kFighter, kSideA);
    d->destination_region = 1;
    order_patrol(d, -1);
    EXPECT_EQ(d->ai_order, kOrderPatrol);
    EXPECT_EQ(d->destination_region, 1);
    // With region_count at 3 the valid indexes are 0 to 2, so 3 is refused just like -1 and the
    // destination stays 1.
    order_patrol(d, 3);
    EXPECT_EQ(d->destination_region, 1);
    order_patrol(d, 0);
    EXPECT_EQ(d->destination_region, 0);

    // A timer left over from earlier must be overwritten, not added to: 100 becomes 7500, not
    // 7600.
    d->area_timer = 100;
    refer(d, d->order_target, object(kMine, kSideB));
    // Region -1 keeps the destination 0 set by the patrol. The 10 is stored as order_param and is
    // the category of the fixture's mines.
    order_sweep(d, -1, 10);
    EXPECT_EQ(d->ai_order, kOrderSweep);
    EXPECT_EQ(d->area_timer, 7500);
    EXPECT_EQ(d->order_target, nullptr);
    EXPECT_EQ(d->order_param, 10);
    EXPECT_EQ(d->destination_region, 0);
}

// The answer the replaced waypoint seam gives: the result, the target object and the region. A
// test edits it before calling follow_waypoints.
struct waypoint_fake {
    bool has_record = true;
    dynamic* target = nullptr;
    region* where = nullptr;
};
waypoint_fake* next_waypoint = nullptr;

// Routes seam_next_waypoint to the fake through next_waypoint, since the lambda can't capture the
// fixture. The base SetUp must run first because it installs the wiring that this seam replaces.
class FollowWaypoints : public OrdersWorld {
protected:
    void SetUp() override {
        OrdersWorld::SetUp();
        next_waypoint = &fake;
        seam_next_waypoint = [](dynamic*, dynamic** target, region** where) {
            *target = next_waypoint->target;
            *where = next_waypoint->where;
            return next_waypoint->has_record;
        };
    }
    void TearDown() override {
        next_waypoint = nullptr;
        OrdersWorld::TearDown();
    }
    dynamic* crew_member() {
        dynamic* d = object(kPerson, kSideA);
        d->crew_index = 4;
        return d;
    }
    waypoint_fake fake;
};

TEST_F(FollowWaypoints, OnlyThePlayersCraftAndCrewFollow) {
    // The fake still reports a record here, so the stranger is turned away for what it is and not
    // for lack of a waypoint.
    dynamic* stranger = object(kFighter, kSideA);
    follow_waypoints(stranger);
    EXPECT_NE(stranger->ai_tactic, kTacticWayfollow);
    fake.has_record = false;
    dynamic* d = crew_member();
    follow_waypoints(d);
    EXPECT_EQ(d->ai_tactic, kTacticWayfollow) << "the tactic comes before the record is looked at";
}

TEST_F(FollowWaypoints, AWaypointInTheSameRegionOnlyBecomesTheTarget) {
    dynamic* d = crew_member();
    // order_target and defended are preset so that a waypoint in the craft's own region can be
    // seen to change target while order_target stays.
    refer(d, d->order_target, beacon);
    refer(d, d->defended, beacon);
    fake.target = gate_ab;
    fake.where = &alpha();
    follow_waypoints(d);
    EXPECT_EQ(d->target, gate_ab);
    EXPECT_EQ(d->order_target, beacon);
    EXPECT_EQ(d->destination_region, -1);
}

TEST_F(FollowWaypoints, TheSurfaceBelowMeansEnteringTheAtmosphereTowardThePlanet) {
    dynamic* d = crew_member();
    refer(d, d->order_target, beacon);
    // The fake supplies no target object. The planet comes from the surface's link_entry, the
    // ALPHA entry whose static object it is, and the surface is kept in waypoint_region while
    // destination_region stays -1.
    fake.where = &surface();
    follow_waypoints(d);
    EXPECT_EQ(d->ai_order, kOrderEnterAtmosphere);
    EXPECT_EQ(d->target, planet);
    EXPECT_EQ(d->order_target, nullptr);
    EXPECT_EQ(d->waypoint_region, &surface());
    EXPECT_EQ(d->destination_region, -1);

    // A fresh crew member, because the first one already carries the atmosphere order. BETA is not
    // below ALPHA, so it simply becomes the destination, index 1.
    dynamic* e = crew_member();
    fake.where = &beta();
    follow_waypoints(e);
    EXPECT_EQ(e->destination_region, 1);
    EXPECT_NE(e->ai_order, kOrderEnterAtmosphere);
}

}  // namespace
