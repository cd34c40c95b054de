/*
 * Runs dyn_tac_waypoint_action and dynamic_next_waypoint against a small route record and checks
 * their result code, the craft's changed fields and the side effects. The hooks set in SetUp read
 * and write that record, and log each action as a string in the shared calls list; posted messages
 * and radio calls are collected in rec instead. Since both logs outlive a single call, a test
 * clears them before it starts a new case. TearDown puts the hooks and the game minute back, so a
 * later test does not inherit them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motion/tactics/tactics_seams.h"
#include "motion/tactics/waypoint_actions.h"
#include "motion/transit/transit_seams.h"
#include "shell/game_clocks.h"
#include "tests/motion/transit_moves_fixture.h"

using moves_test::rec;

// The route record is the AI's; here a stand-in with just what the hooks show.
struct waypoint_record {
    // By default the record holds a code that finishes at once and triggers no action, as the
    // table test shows for 201.
    int code = 201;
    // Index of the last waypoint reached. At -1 none has been reached, so the target hook looks at
    // entry 0.
    int last_reached = -1;
    // The advance hook refuses to step onto the final entry: with 8 entries last_reached can climb
    // to 6 and no further.
    int entries = 8;
    // A null entry is a waypoint that is a mere point in space, without an object to aim at.
    dynamic* targets[8] = {};
    int32_t ask_expiry = 0;
};

namespace {

// Actions in the order they ran. It sits at file scope because the hooks are lambdas without
// captures.
std::vector<std::string> calls;

class WaypointActionFixture : public MovesFixture {
protected:
    void SetUp() override {
        MovesFixture::SetUp();
        calls.clear();
        saved_minute = game_minute_count;
        seam_tac_waypoint_code = [](const waypoint_record* r) { return r->code; };
        // Looks one entry past the last one reached and gives null beyond the end, so it must be
        // asked after the advance to get the new destination.
        seam_tac_waypoint_target = [](const waypoint_record* r) {
            const int next = r->last_reached + 1;
            return next < r->entries ? r->targets[next] : nullptr;
        };
        // Returns false without touching the record at the end of the route. With 8 entries, 5
        // becomes 6 and returns true; at 6 the sum 6 + 1 is no longer below 7, so it returns
        // false.
        seam_tac_waypoint_advance = [](waypoint_record* r) {
            if (r->last_reached + 1 >= r->entries - 1) return false;
            ++r->last_reached;
            return true;
        };
        seam_tac_waypoint_last_reached = [](const waypoint_record* r) { return r->last_reached; };
        seam_tac_waypoint_ask_expiry = [](const waypoint_record* r) { return r->ask_expiry; };
        seam_tac_waypoint_set_ask_expiry = [](waypoint_record* r, int32_t minute) { r->ask_expiry = minute; };
        seam_tac_retrieve_drone = [](dynamic*, int i) { calls.push_back("drone " + std::to_string(i)); };
        seam_tac_retrieve_vehicle = [](dynamic*, int i) { calls.push_back("vehicle " + std::to_string(i)); };
        seam_tac_deploy_drone = [](dynamic*) { calls.push_back("deploy drone"); };
        seam_tac_deploy_vehicle = [](dynamic*) { calls.push_back("deploy vehicle"); };
        seam_tac_carried_cargo_tally = [](dynamic*) { calls.push_back("unload"); };
        // A fixed name lets the waiting test compare the whole posted text.
        seam_tac_callsign = [](int) { return "Shuttle 1"; };
        seam_halt = [](dynamic*) { calls.push_back("halt"); };
        seam_send_home = [](dynamic*) { calls.push_back("home"); };
    }
    void TearDown() override {
        // The minute is a global that the waiting test overwrites, so it is restored before the
        // base fixture is torn down.
        game_minute_count = saved_minute;
        tactics_seams_reset();
        transit_seams_reset();
        MovesFixture::TearDown();
    }
    int32_t saved_minute = 0;
};

TEST_F(WaypointActionFixture, EachCodeRunsItsActionAndSaysWhetherTheCraftGoesOn) {
    struct row {
        int code;
        int result;
        const char* call;  // "" none
    };
    // The number in the expected call follows from the code: 176 gives drone 4 and 187 gives drone
    // 15 (code less 172), 188 gives vehicle 4 (code less 184), while 218 and 222 start again at 0.
    // Unloading and deploying end in the idle result, the retrieving codes in the plain one.
    const row rows[] = {
        {176, kWaypointDone, "drone 4"},        {187, kWaypointDone, "drone 15"},
        {188, kWaypointDone, "vehicle 4"},      {199, kWaypointDone, "vehicle 15"},
        {218, kWaypointDone, "drone 0"},        {221, kWaypointDone, "drone 3"},
        {222, kWaypointDone, "vehicle 0"},      {225, kWaypointDone, "vehicle 3"},
        {212, kWaypointDoneIdle, "unload"},     {214, kWaypointDoneIdle, "deploy drone"},
        {215, kWaypointDoneIdle, "deploy vehicle"},
        {201, kWaypointDone, ""},               {211, kWaypointDone, ""},
        {216, kWaypointDone, ""},               {226, kWaypointDone, ""},
    };
    player_ship& shuttle = ship(17, alpha());
    for (const row& r : rows) {
        calls.clear();
        // A new record for each row keeps one code's changes out of the next.
        waypoint_record route;
        route.code = r.code;
        EXPECT_EQ(dyn_tac_waypoint_action(&shuttle, &route), r.result) << r.code;
        const std::vector<std::string> expected = *r.call ? std::vector<std::string>{r.call} : std::vector<std::string>{};
        EXPECT_EQ(calls, expected) << r.code;
    }
    // Checked once after the loop, as posts are not cleared between rows: not one of these codes
    // may send a message.
    EXPECT_TRUE(rec.posts.empty());
}

// A craft waiting at a WAIT waypoint asks for orders at once and then every
// two game minutes; the record keeps the minute after which it may ask again.
TEST_F(WaypointActionFixture, WaitingAsksForOrdersEveryTwoGameMinutes) {
    player_ship& shuttle = ship(17, alpha());
    waypoint_record route;
    route.code = 202;
    int asked = 0;
    for (int minute = 10; minute <= 15; ++minute) {
        game_minute_count = minute;
        // Three steps within the same minute show that the limit goes by the game clock and not by
        // the number of calls.
        for (int step = 0; step < 3; ++step) EXPECT_EQ(dyn_tac_waypoint_action(&shuttle, &route), kWaypointStay);
        // Asking at minute 10 stores 11, and the next request needs a minute above that, so it
        // comes at 12.
        if (minute == 10) {
            EXPECT_EQ(route.ask_expiry, 11);
        }
        asked = static_cast<int>(rec.posts.size());
        // Expected totals for minutes 10 to 15 are 1, 1, 2, 2, 3, 3; at 15, for instance, 5 / 2 +
        // 1 gives 3.
        EXPECT_EQ(asked, (minute - 10) / 2 + 1) << "minute " << minute;
    }
    EXPECT_EQ(rec.posts.front(), "Shuttle 1 DYN_TAC_ORDERS?");
}

TEST_F(WaypointActionFixture, HaltAndLandStopAtTheWaypointAndOnlyHaltChangesTheTactic) {
    for (const int code : {237, 245}) {
        player_ship& shuttle = ship(17, alpha());
        shuttle.ai_tactic = kTacticWayfollow;
        // Stopping halves each component of the velocity, sign included, rather than zeroing it:
        // 100, -40, 8 becomes 50, -20, 4.
        shuttle.velocity = vec3d(100, -40, 8);
        shuttle.dist_to_goal = 350.0f;
        waypoint_record route;
        route.code = code;
        EXPECT_EQ(dyn_tac_waypoint_action(&shuttle, &route), kWaypointStay);
        EXPECT_EQ(shuttle.ai_tactic, code == 237 ? kTacticHalt : kTacticWayfollow) << code;
        EXPECT_EQ(shuttle.dist_to_goal, 0.0f);
        EXPECT_EQ(shuttle.velocity.x, 50.0);
        EXPECT_EQ(shuttle.velocity.y, -20.0);
        EXPECT_EQ(shuttle.velocity.z, 4.0);
        // The next pass sets up slot 17 again, so the craft leaves its region first.
        region_remove_dynamic(shuttle.region, &shuttle, 0);
    }
}

// Seats of the craft by crew index (255 free); marines 80 and 81 are of the
// space corps.
std::vector<int> seats;

// Delivering a team starts the deployment when somebody aboard may go down
// here: the space corps' marines only in space, everybody else only on a
// planet surface; the commander and free seats never count, and nobody past
// the twentieth seat is looked at.
TEST_F(WaypointActionFixture, DeliveringATeamLooksForSomebodyWhoMayGoDownHere) {
    // Seats past the end of the list read as free, so a row needs to name just the seats that
    // matter.
    seam_tac_nth_aboard = [](int, int n) { return n < static_cast<int>(seats.size()) ? seats[n] : 255; };
    seam_tac_space_force_marine = [](int crew) { return crew == 80 || crew == 81; };
    struct row {
        int slot;
        bool on_surface;
        std::vector<int> aboard;
        int result;
    };
    // Twenty free seats put crew person 30 at index 20, the first one beyond the search. He could
    // go down on a surface, yet the row expects nobody to be found.
    std::vector<int> late(20, 255);
    late.push_back(30);
    // The slot counts too: with person 30 aboard on a surface, slot 40 starts the deployment and
    // slot 5 does not. In the third row the search must pass a free seat and a marine barred from
    // the surface before it finds 30.
    const row rows[] = {
        {17, false, {255, 80}, kWaypointStay},
        {17, true, {80, 81}, kWaypointDoneIdle},
        {17, true, {255, 81, 30}, kWaypointStay},
        {17, false, {30, 31}, kWaypointDoneIdle},
        {17, true, {0, 255}, kWaypointDoneIdle},
        {17, true, late, kWaypointDoneIdle},
        {40, true, {30}, kWaypointStay},
        {5, true, {30}, kWaypointDoneIdle},
    };
    for (const row& r : rows) {
        seats = r.aboard;
        player_ship& craft = ship(r.slot, r.on_surface ? surface() : alpha());
        // Tactic and reload start at values the deployment would change, so both outcomes can be
        // told apart.
        craft.ai_tactic = kTacticLandingOps;
        craft.reload = 0;
        waypoint_record route;
        route.code = 213;
        const int got = dyn_tac_waypoint_action(&craft, &route);
        EXPECT_EQ(got, r.result) << "slot " << r.slot << " surface " << r.on_surface;
        // Staying means the deployment has begun: the tactic switches and reload is loaded with
        // 500. Otherwise the craft keeps the tactic it came with.
        if (got == kWaypointStay) {
            EXPECT_EQ(craft.ai_tactic, kTacticDeployTeam);
            EXPECT_EQ(craft.reload, 500);
        } else {
            EXPECT_EQ(craft.ai_tactic, kTacticLandingOps);
        }
        region_remove_dynamic(craft.region, &craft, 0);
    }
}

TEST_F(WaypointActionFixture, MovingOnTargetsTheNextWaypointAndStopsWhereTheLoopBegan) {
    dynamic* station = object_in(alpha(), {900, 0, 0});
    dynamic& fighter = ship(3, alpha());  // its flight target, not the player's selection
    waypoint_record route;
    // Entry 1 and not entry 0, because the record advances to 0 first and the target is then read
    // from the entry after it.
    route.targets[1] = station;
    EXPECT_EQ(dynamic_next_waypoint(&fighter, &route, -1), kRouteNext);
    EXPECT_EQ(route.last_reached, 0);
    EXPECT_EQ(fighter.target, station);
    // The last argument is the index where the loop began. This step brings the record to 1, which
    // matches it, so the result says the round is complete; entry 2 is null and the target goes.
    EXPECT_EQ(dynamic_next_waypoint(&fighter, &route, 1), kRouteAtStart);
    EXPECT_EQ(fighter.target, nullptr) << "a point waypoint clears the target";
    EXPECT_TRUE(rec.posts.empty());
    EXPECT_TRUE(calls.empty());
}

// At the end of its route the craft the player is in tells him: the carrier
// stops unless he flies it from the bridge, any other craft hands the
// autopilot back. A computer pilot flies home and says so on the radio; a
// crew person on a site stops and its evacuation mark flips.
TEST_F(WaypointActionFixture, AtTheEndOfTheRouteThePlayerIsToldAndOthersGoHomeOrStop) {
    struct row {
        int slot;
        bool carrier;
        int compartment;
        const char* text;
        bool halts;
    };
    const row rows[] = {
        {0, true, 5, "SYS_NO_WAYPOINTS", true},
        {0, true, 0, "SYS_NO_WAYPOINTS", true},
        {0, true, 3, "SYS_NO_WAYPOINTS_AP", false},
        {17, false, 5, "SYS_NO_WAYPOINTS_AP", false},
    };
    // Static, so that the hook below can read it without a capture.
    static int compartment = 0;
    seam_commander_compartment = [] { return compartment; };
    for (const row& r : rows) {
        calls.clear();
        rec.posts.clear();
        compartment = r.compartment;
        player_ship& own = ship(r.slot, alpha());
        own.is_carrier = r.carrier ? 1 : 0;
        own.autopilot = 3;
        player_craft = &own;
        waypoint_record route;
        // At 6 the advance hook refuses, which is what makes this the end of the route.
        route.last_reached = 6;
        EXPECT_EQ(dynamic_next_waypoint(&own, &route, -1), kRouteEnded);
        EXPECT_EQ(rec.posts, std::vector<std::string>{r.text}) << r.slot << " in " << r.compartment;
        EXPECT_EQ(calls, r.halts ? std::vector<std::string>{"halt"} : std::vector<std::string>{});
        // A halted carrier keeps its autopilot setting of 3; where the player is handed the
        // controls it drops to 0.
        EXPECT_EQ(own.autopilot, r.halts ? 3 : 0);
        region_remove_dynamic(own.region, &own, 0);
    }
    // With no player craft set, the ship below counts as flown by the computer.
    player_craft = nullptr;
    rec.posts.clear();

    calls.clear();
    player_ship& wing = ship(4, alpha());
    waypoint_record ended;
    ended.last_reached = 6;
    // Reports the loop's start rather than the ended result, which the cases above expect for the
    // player's own craft. The record stays at 6, so it serves the marine below as well.
    EXPECT_EQ(dynamic_next_waypoint(&wing, &ended, -1), kRouteAtStart);
    EXPECT_EQ(calls, std::vector<std::string>{"home"});
    EXPECT_EQ(rec.radio, std::vector<std::string>{"PILOT_RTB1"});

    calls.clear();
    dynamic* marine = object_in(surface());
    // A crew index makes this object a person, who halts where a pilot would fly home.
    marine->crew_index = 90;
    EXPECT_EQ(dynamic_next_waypoint(marine, &ended, -1), kRouteAtStart);
    EXPECT_TRUE(marine->flags & kDynNoRoute);
    EXPECT_EQ(calls, std::vector<std::string>{"halt"});
    EXPECT_TRUE(rec.posts.empty());
}

}  // namespace
