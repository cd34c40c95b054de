/*
 * Checks what a craft does once it reaches the object it was heading for: jump, dock, capture,
 * deliver a tow, recover, leave the region or drop to a planet. Each test sets an order and the
 * references that go with it, calls dyn_tac_arrive or a sibling directly, then compares the
 * craft's state with a log of the partner actions. That log is filled by fakes installed in SetUp
 * and keeps the order of the calls, so a wrong sequence fails as surely as a missing call. Objects
 * appear in it under the names the tests give them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "motion/motion_state.h"
#include "motion/tactics/tactics.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/transit_seams.h"
#include "tests/motion/transit_moves_fixture.h"

using moves_test::rec;

namespace {

// What the arrival actions asked of their partners, in order.
std::vector<std::string> calls;
// Builds one log line from the action and the names of its objects, such as "dock Hulk Yard". A
// null object is left out, while one without a name shows as "?". The name is read from
// mission_buffers[0], where name_it puts it.
void note(const char* what, const dynamic* a, const dynamic* b = nullptr) {
    std::string s = what;
    if (a) s += " " + std::string(a->mission_buffers[0] ? (const char*)a->mission_buffers[0] : "?");
    if (b) s += " " + std::string(b->mission_buffers[0] ? (const char*)b->mission_buffers[0] : "?");
    calls.push_back(s);
}

// Adds named craft and recording fakes to MovesFixture. The log is shared by the whole file, so
// SetUp empties it, and tests that loop over rows empty it again for each row.
class ArrivalFixture : public MovesFixture {
protected:
    void SetUp() override {
        MovesFixture::SetUp();
        calls.clear();
        seam_tac_dock_with = [](dynamic* d, dynamic* host) { note("dock", d, host); };
        seam_capture = [](dynamic* t, dynamic* captor) { note("capture", t, captor); };
        seam_send_home = [](dynamic* d) { note("home", d); };
        seam_halt = [](dynamic* d) { note("halt", d); };
        seam_vanish = [](dynamic* d) {
            note("vanish", d);
            // Marks the object gone without freeing it, so a test can still name it and read its
            // fields afterwards.
            d->status = kStatusGone;
        };
        seam_tac_flee = [](dynamic* d) { note("flee", d); };
        seam_tac_transfer_cargo = [](dynamic* d, dynamic* from, int a, int b) {
            note(("cargo " + std::to_string(a) + "-" + std::to_string(b)).c_str(), d, from);
        };
        seam_tac_score_tow_delivery = [](dynamic* q) { note("score", q); };
        seam_can_deliver_tow = [](dynamic*, dynamic*, dynamic*) { return true; };
        seam_tac_script_fire_collected = [](dynamic* w, dynamic* by) { note("collected", w, by); };
        // Gives messages the same name as the log, which is how "Leaver" gets into the relay text
        // checked below.
        seam_object_label = [](const dynamic* d) {
            return d->mission_buffers[0] ? (const char*)d->mission_buffers[0] : "";
        };
    }
    void TearDown() override {
        tactics_seams_reset();
        transit_seams_reset();
        // The buffers hold borrowed string literals. They are cleared before the base fixture
        // tears down, so that it never meets them as mission data.
        for (dynamic* d : named) d->mission_buffers[0] = nullptr;
        MovesFixture::TearDown();
    }
    dynamic* craft(const char* name, region& r, const vec3d& at = {}) {
        dynamic* d = object_in(r, at);
        d->class_record = &cls;
        name_it(d, name);
        // -1 stands for no destination region: a craft made here flees on a leave order unless the
        // test sets one.
        d->destination_region = -1;
        return d;
    }
    void name_it(dynamic* d, const char* name) {
        // The cast only fits the field's type. The text is neither copied nor owned, so it must
        // outlive the object and must not be written through.
        d->mission_buffers[0] = reinterpret_cast<uint8_t*>(const_cast<char*>(name));
        named.push_back(d);
    }
    std::vector<dynamic*> named;
};

// A route hop reached is jumped through, whatever the order; only when the
// hop was the target itself does the craft stop there and forget it.
TEST_F(ArrivalFixture, AJumpAtTheTargetHopHaltsAndAtAnIntermediateHopGoesOn) {
    // The two entries mirror each other: the gate in alpha leads to beta, and beta has one leading
    // back.
    entries(alpha(), {{4, 7, vec3d(0, 0, 0), 100.0f, &beta()}});
    entries(beta(), {{4, 7, vec3d(5e6, 0, 0), 100.0f, &alpha()}});
    dynamic* gate = alpha().entries[0].static_object;
    // An arrival at an object that is not active does nothing, so the gate has to be active for
    // the jump to happen.
    gate->status = kStatusActive;

    dynamic* d = craft("Hopper", alpha(), {500, 0, 0});
    d->ai_order = kOrderJump;
    d->ai_tactic = kTacticPursue;
    // Here the gate is the target itself, so the jump completes the order and the craft halts.
    refer(d, d->target, gate);
    dyn_tac_arrive(d, gate);
    EXPECT_EQ(d->region, &beta());
    EXPECT_EQ(d->ai_tactic, kTacticHalt);
    EXPECT_EQ(d->target, nullptr);

    dynamic* e = craft("Traveller", alpha(), {500, 0, 0});
    dynamic* far_target = craft("Goal", beta(), {9e5, 0, 0});
    e->ai_order = kOrderDock;
    e->ai_tactic = kTacticPursue;
    refer(e, e->target, far_target);
    // The gate is only the next hop and the target lies in beta, so the dock order must survive
    // the jump without docking at the gate.
    refer(e, e->next_hop(), gate);
    dyn_tac_arrive(e, gate);
    EXPECT_EQ(e->region, &beta());
    EXPECT_EQ(e->target, far_target) << "the target stays";
    EXPECT_EQ(e->ai_tactic, kTacticPursue);
    EXPECT_NE(e->next_hop(), gate) << "the next hop is worked out afresh";
    EXPECT_TRUE(calls.empty()) << "no docking at a hop";
}

// A capture needs both a distress call and a grace period run down to 0. Only then is the prize
// taken, before the docking, with a long stay set and the captor sent home. With either condition
// missing the order falls back to a plain docking and dock_stay stays 0.
TEST_F(ArrivalFixture, ACaptureTakesADisabledCallerAndOtherwiseDocks) {
    struct row {
        const char* what;
        uint8_t sos;
        int32_t guard;
        std::vector<std::string> expected;
        int32_t stay;
    };
    const row rows[] = {
        {"distress, no grace", 1, 0, {"capture Prize Captor", "dock Captor Prize", "home Captor"}, 900000},
        {"grace left", 1, 5000, {"dock Captor Prize"}, 0},
        {"no distress", 0, 0, {"dock Captor Prize"}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // SetUp runs once for the test, not once for each row, so the log is emptied here or the
        // rows would add up.
        calls.clear();
        dynamic* captor = craft("Captor", alpha());
        dynamic* prize = craft("Prize", alpha(), {100, 0, 0});
        captor->ai_order = kOrderCapture;
        refer(captor, captor->order_target, prize);
        refer(captor, captor->dock_target, prize);
        refer(captor, captor->target, prize);
        prize->sos = r.sos;
        prize->capture_guard = r.guard;
        dyn_tac_arrive(captor, prize);
        EXPECT_EQ(calls, r.expected);
        EXPECT_EQ(captor->dock_stay, r.stay);
    }
}

TEST_F(ArrivalFixture, ArrivalsWithoutAnObjectOrAtAnInactiveOneDoNothing) {
    dynamic* d = craft("Docker", alpha());
    // A dock order would log a call at a valid object, so the empty log shows that the null and
    // the gone object were turned away.
    d->ai_order = kOrderDock;
    dyn_tac_arrive(d, nullptr);
    dynamic* gone = craft("Wreck", alpha());
    gone->status = kStatusGone;
    dyn_tac_arrive(d, gone);
    EXPECT_TRUE(calls.empty());
    // This time the object is active, so it is the order that leads to nothing.
    d->ai_order = kOrderPatrol;
    dyn_tac_arrive(d, craft("Other", alpha()));
    EXPECT_TRUE(calls.empty()) << "an order without an arrival action";
}

// A tow delivered: released only (1), the hand-over skipped (2), or handed
// over with the docking check, the score and the towed craft docking (0);
// the follow-up order applies in every case.
TEST_F(ArrivalFixture, ATowDeliveryHandsOverByParameterAndThenFollowsItsMode) {
    struct row {
        int16_t param, mode;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {1, 1, {"halt Tug"}},
        {2, 0, {"home Tug"}},
        {0, 1, {"score Hulk", "dock Hulk Yard", "halt Tug"}},
        {0, 2, {"score Hulk", "dock Hulk Yard", "dock Tug Yard"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.param << "/" << r.mode);
        calls.clear();
        dynamic* tug = craft("Tug", alpha());
        dynamic* hulk = craft("Hulk", alpha(), {50, 0, 0});
        dynamic* yard = craft("Yard", alpha(), {900, 0, 0});
        tug->ai_order = kOrderTow;
        // The tow is linked both ways, from the tug by tow_partner and from the hulk by held_by. A
        // delivery has to clear both ends.
        refer(tug, tug->tow_partner, hulk);
        refer(hulk, hulk->held_by, tug);
        refer(tug, tug->tow_destination, yard);
        tug->order_param = r.param;
        tug->order_mode = r.mode;
        dyn_tac_arrive(tug, yard);
        // The parameter picks the hand-over and the mode picks what the tug does next: 0 goes
        // home, 1 halts, 2 docks. So 0/2 scores the hulk, docks it at the yard and then docks the
        // tug there too, while 2/0 only sends the tug home.
        EXPECT_EQ(calls, r.expected);
        EXPECT_EQ(hulk->held_by, nullptr) << "the towed object is let go";
        EXPECT_EQ(tug->tow_partner, nullptr);
        EXPECT_EQ(tug->tow_destination, nullptr);
        EXPECT_EQ(tug->order_param, 0);
        EXPECT_EQ(tug->order_mode, 0);
    }
}

TEST_F(ArrivalFixture, ATowThatMayNotDockKeepsEverythingAndMode3DefendsTheDestination) {
    dynamic* tug = craft("Tug", alpha());
    dynamic* hulk = craft("Hulk", alpha(), {50, 0, 0});
    dynamic* yard = craft("Yard", alpha(), {900, 0, 0});
    tug->ai_order = kOrderTow;
    refer(tug, tug->tow_partner, hulk);
    refer(hulk, hulk->held_by, tug);
    refer(tug, tug->tow_destination, yard);
    tug->order_mode = 3;
    // A refusal must come before anything is changed. The links stay whole, which lets the same
    // arrival be repeated below once docking is allowed.
    seam_tac_tow_dock_check = [](dynamic*, dynamic*) { return false; };
    dyn_tac_arrive(tug, yard);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(hulk->held_by, tug);
    EXPECT_EQ(tug->tow_destination, yard);

    seam_tac_tow_dock_check = [](dynamic*, dynamic*) { return true; };
    dyn_tac_arrive(tug, yard);
    // Mode 3 makes the yard target, defended object and leader at once, though the delivery itself
    // clears tow_destination.
    EXPECT_EQ(tug->target, yard);
    EXPECT_EQ(tug->defended, yard);
    EXPECT_EQ(tug->leader, yard);
}

TEST_F(ArrivalFixture, ATowReachingSomethingElseDropsTheOrder) {
    dynamic* tug = craft("Tug", alpha());
    dynamic* hulk = craft("Hulk", alpha(), {50, 0, 0});
    tug->ai_order = kOrderTow;
    tug->ai_tactic = kTacticPursue;
    // The tug arrives at the hulk while its destination is the yard. The mismatch ends the order
    // and sends the craft back to following its route.
    refer(tug, tug->target, hulk);
    refer(tug, tug->tow_destination, craft("Yard", alpha(), {900, 0, 0}));
    dyn_tac_arrive(tug, hulk);
    EXPECT_EQ(tug->ai_order, kOrderNone);
    EXPECT_EQ(tug->ai_tactic, kTacticWayfollow);
    EXPECT_EQ(tug->movement_state, kMoveFollow);
    EXPECT_EQ(tug->target, nullptr);
}

TEST_F(ArrivalFixture, RecoveringCargoTakesItAndRemovesTheContainer) {
    dynamic* picker = craft("Picker", alpha());
    dynamic* pod = craft("Pod", alpha(), {30, 0, 0});
    pod->cargo_lot_count = 2;
    picker->ai_order = kOrderRecover;
    refer(picker, picker->target, pod);
    dyn_tac_arrive(picker, pod);
    // The order matters: the cargo is moved and the script told while the container is still
    // there, and only then is it removed.
    EXPECT_EQ(calls, (std::vector<std::string>{"cargo 0-0 Picker Pod", "collected Pod Picker", "vanish Pod"}));
    EXPECT_EQ(picker->ai_order, kOrderNone);
    EXPECT_EQ(picker->ai_tactic, kTacticWayfollow);
    EXPECT_EQ(picker->target, nullptr);
}

TEST_F(ArrivalFixture, APilotPickedUpFreesItsBayForRepairAndTheRescuerGoesHome) {
    dynamic_class pilot_class{};
    // Category 5 is what makes is_person true, and the assertion guards that, since a rescue
    // differs from a cargo pick-up.
    pilot_class.category = 5;
    ASSERT_TRUE(pilot_class.is_person());
    dynamic* carrier = craft("Mother", alpha());
    launch_bay bays[2];
    carrier->bays = bays;
    carrier->bay_count = 2;
    dynamic* pilot = craft("Pilot", alpha(), {20, 0, 0});
    pilot->class_record = &pilot_class;
    refer(pilot, pilot->launcher, carrier);
    // The pilot sits in the second bay, so the right one has to be found by its craft reference
    // rather than taken from the front.
    bays[1].state = 1;
    refer(carrier, bays[1].craft, pilot);
    dynamic* rescuer = craft("Rescuer", alpha());
    rescuer->ai_order = kOrderRecover;
    refer(rescuer, rescuer->target, pilot);
    dyn_tac_arrive(rescuer, pilot);
    EXPECT_EQ(bays[1].state, 3);
    EXPECT_EQ(bays[1].craft, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"vanish Pilot", "home Rescuer"}));
}

TEST_F(ArrivalFixture, LeavingMovesToTheDestinationOrFleesWithoutOne) {
    dynamic* d = craft("Leaver", alpha(), {100, 0, 0});
    d->ai_order = kOrderLeave;
    d->destination_region = 1;
    dynamic* exit = craft("Exit", beta(), {7000, 0, 0});
    // Static because the hook's lambda captures nothing and could not reach a local variable.
    static dynamic* exit_body = exit;
    seam_tac_pick_exit_body = [](dynamic*) { return exit_body; };
    dyn_tac_arrive(d, craft("Edge", alpha()));
    EXPECT_EQ(d->region, &beta());
    EXPECT_EQ(d->position.x, 7000.0) << "it appears at a body of the new region";
    EXPECT_EQ(d->destination_region, -1);
    EXPECT_EQ(d->ai_tactic, kTacticTargetSearch);
    ASSERT_FALSE(rec.relays.empty());
    // The relay still names ALPHA although the craft ends in beta, which holds only if the message
    // goes out before the region changes.
    EXPECT_EQ(rec.relays[0], "4 ALPHA: Leaver DYN_TAC_LEFT ALPHA") << "told before the move";

    // craft() left destination_region at -1, so this leave order has nowhere to go and becomes a
    // flight.
    dynamic* f = craft("Runner", alpha());
    f->ai_order = kOrderLeave;
    dyn_tac_arrive(f, craft("Edge", alpha()));
    EXPECT_EQ(calls.back(), "flee Runner");
}

TEST_F(ArrivalFixture, AskingForOrdersIsTheCallSignsReportOfThePlayersCraftOnly) {
    seam_tac_callsign = [](int) { return "Viper 2"; };
    dynamic* own = &ship(3, alpha());
    dyn_tac_ask_orders(own);
    dyn_tac_ask_orders(craft("Stranger", alpha()));
    // The stranger asks as well, yet the list holds one post, so its request made none.
    EXPECT_EQ(rec.posts, std::vector<std::string>{"Viper 2 DYN_TAC_ORDERS?"});
}

// Within 45 km of the body's surface the craft drops into the surface region
// below, beside the point it looks at, at the class ceiling; a leaving craft
// is removed instead.
TEST_F(ArrivalFixture, ACraftEntersThePlanetOnlyWithin45KilometresOfTheSurface) {
    entries(alpha(), {{1, 0, vec3d(0, 0, 0), 6000.0f, &surface()}});
    dynamic* planet = alpha().entries[0].static_object;
    cls.ceiling = 3000.0f;
    dynamic* d = craft("Lander", alpha(), {60000, 0, 0});
    d->ai_order = kOrderEnterAtmosphere;
    // The distance is measured between centres, so both radii are added to the 45,000: with a
    // planet of 6,000 the limit is 51,000 plus the craft's own radius. It is passed in as an
    // argument, so the craft's position of 60,000 does not decide the outcome.
    const int32_t edge = static_cast<int32_t>(45000 + d->radius + planet->radius);
    // The limit itself is still outside; one less is enough to enter.
    EXPECT_FALSE(dyn_tac_enter_planet(d, planet, edge, false));
    EXPECT_EQ(d->region, &alpha());

    EXPECT_TRUE(dyn_tac_enter_planet(d, planet, edge - 1, false));
    EXPECT_EQ(d->region, &surface());
    EXPECT_EQ(d->ai_order, kOrderSad);
    EXPECT_EQ(d->position.z, 3000.0);
    // The entry point may vary, so the test pins a range 304 wide instead of one value. With x
    // positive there, a negative x velocity means flying back toward the look point.
    EXPECT_GE(d->position.x, 1066.8);
    EXPECT_LT(d->position.x, 1066.8 + 304);
    EXPECT_NEAR(vec3d_length(d->velocity), 250.0, 1e-3);
    EXPECT_LT(d->velocity.x, 0.0) << "it flies toward the look point";

    // Same planet and well within range, but the leave order takes precedence and the craft is
    // removed instead of being put on the surface.
    dynamic* leaver = craft("Leaver", alpha(), {60000, 0, 0});
    leaver->ai_order = kOrderLeave;
    EXPECT_TRUE(dyn_tac_enter_planet(leaver, planet, 1000, false));
    EXPECT_EQ(calls.back(), "vanish Leaver");
}

TEST_F(ArrivalFixture, ThePlayersCraftRemembersTheOrbitItCameFrom) {
    entries(alpha(), {{1, 0, vec3d(1000, 0, 0), 6000.0f, &surface()}});
    dynamic* planet = alpha().entries[0].static_object;
    player_ship& own = ship(2, alpha(), {51000, 0, 0});
    own.class_record = &cls;
    // ship() does not go through craft(), so the class and the empty destination are set by hand.
    own.destination_region = -1;
    static region_entry* recorded = nullptr;
    seam_set_planet_record = [](dynamic*, region_entry* e) { recorded = e; };
    ASSERT_TRUE(dyn_tac_enter_planet(&own, planet, 50000, false));
    EXPECT_EQ(recorded, &alpha().entries[0]);
    EXPECT_EQ(own.orbit_centre.x, 1000.0);
    // The remembered point lies 150,000 above the planet's surface on the side the craft came
    // from: centre 1,000 plus radius 6,000 plus 150,000 gives 157,000.
    EXPECT_NEAR(own.sequence_point.x, 1000.0 + 6000.0 + 150000.0, 0.05);
}

}  // namespace
