#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motion/motion_state.h"
#include "motion/tactics/craft_tactics_more.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/tactics/waypoint_actions.h"
#include "tests/motion/transit_moves_fixture.h"
#include "world/fixed_point.h"
#include "world/vec_math.h"

using moves_test::rec;

namespace {

// A route as the hooks show it: entry points, action codes and stop times;
// code 211 sends the route back to its start.
struct route_stand_in {
    std::vector<vec3d> points;
    std::vector<int> codes;
    std::vector<int32_t> stops;
    int last = -1;
};
route_stand_in route;
waypoint_record* route_record() { return reinterpret_cast<waypoint_record*>(&route); }
int next_entry() { return route.last + 1 < static_cast<int>(route.points.size()) ? route.last + 1 : -1; }

std::vector<std::string> calls;
std::vector<int> pilot_duty;  // by crew index 9-16
dynamic* launched = nullptr;  // what a person launch makes

class CraftTacticsMore : public MovesFixture {
protected:
    void SetUp() override {
        MovesFixture::SetUp();
        sin_table_init();
        route = {};
        calls.clear();
        pilot_duty.assign(8, 0);
        cls.arrival_range = 100.0f;
        cls.cruise_speed = 200;
        seam_tac_waypoints = [](dynamic*) { return route.points.empty() ? nullptr : route_record(); };
        seam_tac_waypoint_last_reached = [](const waypoint_record*) { return route.last; };
        seam_tac_waypoint_position = [](waypoint_record*, const dynamic* d) {
            return next_entry() >= 0 ? route.points[next_entry()] : d->position;
        };
        seam_tac_waypoint_code = [](const waypoint_record*) { return next_entry() >= 0 ? route.codes[next_entry()] : 200; };
        seam_tac_waypoint_wait_ms = [](const waypoint_record*) {
            return next_entry() >= 0 ? route.stops[next_entry()] : int32_t{0};
        };
        seam_tac_waypoint_advance = [](waypoint_record*) {
            const int next = route.last + 1;
            if (next >= static_cast<int>(route.points.size())) return false;
            if (route.codes[next] == 211) {
                route.last = -1;
                return true;
            }
            if (next + 1 >= static_cast<int>(route.points.size())) return false;
            route.last = next;
            return true;
        };
        seam_crew_message_post = [](int, const char* text, const char* voice, int delay, int, int) {
            rec.posts.push_back(std::string(text) + " [" + (voice ? voice : "") + " " + std::to_string(delay) + "]");
        };
        seam_object_label = [](const dynamic*) { return "SC-1"; };
        seam_tac_engine_stop = [](dynamic*) { calls.push_back("engine stop"); };
        seam_tac_tactical_camera = [](const vec3d& at) { calls.push_back("camera " + std::to_string(int(at.z))); };
        seam_tac_crew_model = [](int ci) {
            static std::string model;
            model = "M" + std::to_string(ci);
            return model.c_str();
        };
        launched = nullptr;
        seam_tac_launch_person = [](region*, int kind, dynamic*, const char* model, int ci) {
            calls.push_back(std::string("launch ") + model + " kind " + std::to_string(kind) + " crew " +
                            std::to_string(ci));
            return launched;
        };
        seam_tac_crew_go_down = [](int ci, int, bool team_craft_cleared) {
            calls.push_back("down " + std::to_string(ci) + (team_craft_cleared ? " off team" : ""));
        };
        seam_tac_crew_move = [](int ci, int compartment) {
            calls.push_back("move " + std::to_string(ci) + " to " + std::to_string(compartment));
            if (ci >= 9 && ci <= 16) pilot_duty[ci - 9] = 859;
        };
        seam_tac_crew_kill = [](int ci) {
            calls.push_back("kill " + std::to_string(ci));
            if (ci >= 9 && ci <= 16) pilot_duty[ci - 9] = 0;
        };
        seam_tac_pilot_crew_index = [](int pilot) { return 9 + pilot; };
        seam_tac_crew_duty = [](int ci) { return ci >= 9 && ci <= 16 ? pilot_duty[ci - 9] : 0; };
        seam_tac_player_on_foot = [](region*) { calls.push_back("on foot"); };
        seam_tac_follow_waypoints = [](dynamic*) { calls.push_back("follow"); };
    }
    void TearDown() override {
        tactics_seams_reset();
        MovesFixture::TearDown();
    }
    static void face_x(dynamic* d) {
        matrix3_set_column(&d->placement.axes, 0, 1, 0, 0);
        matrix3_set_column(&d->placement.axes, 1, 0, 1, 0);
        matrix3_set_column(&d->placement.axes, 2, 0, 0, 1);
    }
    dynamic* craft(region& r, const vec3d& at) {
        dynamic* d = object_in(r, at);
        face_x(d);
        d->class_record = &cls;
        d->placement.origin = d->old_position = at;
        d->destination_region = -1;
        d->craft_slot = d->crew_index = -1;
        return d;
    }
    player_ship& own(int slot, region& r, const vec3d& at) {
        player_ship& s = ship(slot, r, at);
        face_x(&s);
        s.class_record = &cls;
        s.placement.origin = s.old_position = at;
        s.destination_region = -1;
        return s;
    }
    void step(dynamic* d, int tactic, int32_t ms = 100) {
        scratch_position = scratch_destination = d->position;
        scratch_destination_set = 0;
        dyn_tac_craft_more(d, tactic, ms);
    }
};

// The countdown of a stop is announced in minutes from two minutes up, in
// tens of seconds from 60, and each of the last five seconds; at 0 the craft
// moves on without a word.
TEST_F(CraftTacticsMore, DustOffCountdownIsAnnouncedAtItsMarks) {
    struct row {
        int32_t start;
        std::vector<std::string> said;
    };
    const row rows[] = {
        {65000,
         {"SC-1, DUST-OFF IN 60 SECONDS [beep01.wav 150]", "SC-1, DUST-OFF IN 50 SECONDS [beep01.wav 150]",
          "SC-1, DUST-OFF IN 40 SECONDS [beep01.wav 150]", "SC-1, DUST-OFF IN 30 SECONDS [beep01.wav 150]",
          "SC-1, DUST-OFF IN 20 SECONDS [beep01.wav 150]", "SC-1, DUST-OFF IN 10 SECONDS [beep01.wav 150]",
          "SC-1, DUST-OFF IN 5... [beep01.wav 500]", "SC-1, DUST-OFF IN 4... [beep01.wav 500]",
          "SC-1, DUST-OFF IN 3... [beep01.wav 500]", "SC-1, DUST-OFF IN 2... [beep01.wav 500]",
          "SC-1, DUST-OFF IN 1... [beep01.wav 500]"}},
        {130000, {"SC-1, DUST-OFF IN 2 MINUTES [beep01.wav 150]", "SC-1, DUST-OFF IN 60 SECONDS [beep01.wav 150]"}},
        {2500, {"SC-1, DUST-OFF IN 2... [beep01.wav 500]", "SC-1, DUST-OFF IN 1... [beep01.wav 500]"}},
    };
    for (const row& r : rows) {
        rec.posts.clear();
        player_ship& s = own(17, surface(), {0, 0, 0});
        s.ai_tactic = kTacticHalt;
        s.dust_off_timer = r.start;
        int steps = 0;
        while (s.dust_off_timer != 0 && steps++ < 2000) step(&s, kTacticHalt, 100);
        const size_t keep = r.start == 130000 ? 2 : rec.posts.size();
        EXPECT_EQ(std::vector<std::string>(rec.posts.begin(), rec.posts.begin() + std::min(keep, rec.posts.size())),
                  r.said)
            << r.start;
        EXPECT_EQ(steps, r.start / 100) << "100 ms a step down to 0";
        EXPECT_EQ(rec.posts.back(), "SC-1, DUST-OFF IN 1... [beep01.wav 500]") << "nothing at 0";
    }
}

// At the end of the countdown the route moves on and the craft follows it;
// without a route it just stands.
TEST_F(CraftTacticsMore, DustOffEndMovesTheRouteOn) {
    route.points = {{0, 0, 0}, {5000, 0, 0}, {9000, 0, 0}};
    route.codes = {201, 201, 201};
    route.stops = {0, 0, 0};
    player_ship& s = own(17, surface(), {0, 0, 0});
    s.ai_order = kOrderNone;
    s.ai_tactic = kTacticHalt;
    s.dust_off_timer = 100;
    step(&s, kTacticHalt);
    EXPECT_EQ(s.dust_off_timer, 0);
    EXPECT_EQ(route.last, 0) << "next waypoint";
    EXPECT_EQ(calls, std::vector<std::string>{"follow"});

    s.ai_order = kOrderDock;
    s.ai_tactic = kTacticHalt;
    s.dust_off_timer = 100;
    step(&s, kTacticHalt);
    EXPECT_EQ(route.last, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"follow"}) << "a docking craft moves its route on but stays";
}

// Waypoints within arrival range are all acted on in one step; the loop
// stops at the index where the step began (code 211 loops the route), or at
// the first waypoint still ahead.
TEST_F(CraftTacticsMore, WayfollowRunsEveryWaypointInReachInOneStep) {
    struct row {
        double third_x;
        int last_after;
    };
    for (const row& r : {row{30, -1}, row{3000, 1}}) {
        route = {};
        route.points = {{10, 0, 0}, {20, 0, 0}, {r.third_x, 0, 0}, {40, 0, 0}};
        route.codes = {201, 201, 201, 211};
        route.stops = {0, 0, 0, 0};
        player_ship& s = own(1, alpha(), {0, 0, 0});
        s.ai_order = kOrderNone;
        s.ai_tactic = kTacticWayfollow;
        step(&s, kTacticWayfollow);
        EXPECT_EQ(route.last, r.last_after) << r.third_x;
        EXPECT_EQ(s.ai_tactic, kTacticWayfollow);
        EXPECT_TRUE(scratch_destination_set);
        EXPECT_NEAR(scratch_destination.x, r.last_after < 0 ? 40 : r.third_x, 1e-9) << "the last point looked at";
    }
}

// A craft reaching a stop lands there; a ground vehicle stops in place and
// runs the waypoint's action instead.
TEST_F(CraftTacticsMore, AStopLandsACraftButAGroundVehicleActsInPlace) {
    for (int slot : {17, 33}) {
        route = {};
        route.points = {{50, 0, 0}, {9000, 0, 0}, {9500, 0, 0}};
        route.codes = {201, 201, 201};
        route.stops = {10000, 0, 0};
        player_ship& s = own(slot, surface(), {0, 0, 0});
        s.velocity = {1, 0, 0};
        s.ai_order = kOrderNone;
        s.ai_tactic = kTacticWayfollow;
        step(&s, kTacticWayfollow);
        if (slot == 17) {
            EXPECT_EQ(s.ai_tactic, kTacticLand);
            EXPECT_EQ(s.landing_point.x, 50.0);
            EXPECT_EQ(s.landing_id, -1);
            EXPECT_EQ(route.last, -1) << "the stop stays next";
        } else {
            EXPECT_EQ(s.ai_tactic, kTacticWayfollow) << "never lands";
            EXPECT_EQ(route.last, 0) << "acted and moved on";
        }
    }
}

// An object with no route and no place among the player's craft or crew
// searches for work; a fast one is braked first.
TEST_F(CraftTacticsMore, WayfollowWithoutARouteSearches) {
    dynamic* d = craft(alpha(), {0, 0, 0});
    d->velocity = {4000, 0, 0};
    d->ai_tactic = kTacticWayfollow;
    step(d, kTacticWayfollow);
    EXPECT_EQ(d->ai_tactic, kTacticTargetSearch);
    EXPECT_EQ(d->velocity.x, 2000.0);
}

// ORBIT without a target and ENTER ORBIT with one halt; reaching the orbit
// point settles into ORBIT at 150 with the tactical view pulled out.
TEST_F(CraftTacticsMore, OrbitTacticsHaltOrSettle) {
    dynamic* d = craft(alpha(), {0, 0, 0});
    dynamic* other = craft(alpha(), {90000, 0, 0});
    refer(d, d->target, other);
    step(d, kTacticEnterOrbit);
    EXPECT_EQ(d->ai_tactic, kTacticHalt);
    refer(d, d->target, nullptr);
    step(d, kTacticOrbit);
    EXPECT_EQ(d->ai_tactic, kTacticHalt);

    // Close in, the orbit point runs ahead onto the sphere of 8 km round
    // the aim point (the craft's own position without a hop).
    d->ai_tactic = kTacticEnterOrbit;
    d->orbit_point = {500, 0, 0};
    step(d, kTacticEnterOrbit);
    EXPECT_EQ(d->ai_tactic, kTacticEnterOrbit);
    EXPECT_NEAR(d->orbit_point.x, 8000.0, 1.0);

    cls.arrival_range = 2000.0f;
    d->orbit_point = {1500, 0, 0};
    step(d, kTacticEnterOrbit);
    EXPECT_EQ(d->ai_tactic, kTacticOrbit);
    EXPECT_EQ(d->speed, 150.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"camera 500000"});
}

// A craft climbing off a planet passes into the space region above at
// 15,240 m, beside the body the surface belongs to, on the side of its target.
TEST_F(CraftTacticsMore, LeavePlanetMovesIntoTheSpaceAbove) {
    entries(alpha(), {{1, 0, {1000000, 0, 0}, 5000.0f, &surface()}});
    dynamic* d = craft(surface(), {0, 0, 15000});
    dynamic* t = craft(alpha(), {1000000, 1000000, 0});
    refer(d, d->target, t);
    d->ai_tactic = kTacticLeavePlanet;
    step(d, kTacticLeavePlanet);
    EXPECT_EQ(d->region, &surface()) << "still climbing";
    EXPECT_EQ(d->ai_tactic, kTacticLeavePlanet);
    d->position = d->placement.origin = {0, 0, 15240};
    step(d, kTacticLeavePlanet);
    EXPECT_EQ(d->region, &alpha());
    EXPECT_EQ(d->ai_tactic, kTacticTargetSearch);
    EXPECT_NEAR(d->position.x, 1000000.0, 1.0);
    EXPECT_NEAR(d->position.y, 5000.0 + 150000.0 + 10.0, 1.0);

    // A surface without a space region above keeps the craft in play.
    surface().parent = nullptr;
    dynamic* lone = craft(surface(), {0, 0, 20000});
    lone->ai_tactic = kTacticLeavePlanet;
    step(lone, kTacticLeavePlanet);
    EXPECT_EQ(lone->region, &surface());
}

// The last metres of a landing: taxi slowly toward the point, and touch down
// within 15 m below hover height.
TEST_F(CraftTacticsMore, LandTaxisThenTouchesDown) {
    struct row {
        int slot;
        double x;         // distance ahead to the landing point
        double speed;     // forward speed
        double expected;  // speed afterwards
        bool touched;
    };
    const row rows[] = {{1, 100, 10, (100 - 6) * 10 * 0.05, false}, {2, 5, 1, 1 + 21 * 10 / 30.48, true}};
    for (const row& r : rows) {
        player_ship& s = own(r.slot, surface(), {0, 0, 10});
        s.landed_flags = 0;
        s.velocity = {r.speed, 0, 0};
        s.movement_state = kMoveNone;
        s.landing_point = {r.x, 0, 0};
        s.ai_tactic = kTacticLand;
        step(&s, kTacticLand);
        EXPECT_NEAR(vec3d_length(s.velocity), r.expected, 1e-3) << r.x;
        EXPECT_EQ((s.landed_flags & 2) != 0, r.touched) << r.x;
        EXPECT_TRUE(s.frame_flags & 0x10) << "held at the given speed";
    }
}

// The way in sinks fast, at long steps and short alike, but never faster
// than the ground takes gently: an unchecked sink ran on into a strike at
// hundreds of metres a second.
TEST_F(CraftTacticsMore, LandSinksNoFasterThanTheGroundTakesGently) {
    for (const int32_t ms : {500, 50}) {
        player_ship& s = own(ms == 500 ? 1 : 2, surface(), {0, 0, 500});
        s.velocity = {1, 0, 0};
        s.movement_state = kMoveFollow;
        s.landing_point = {5000, 0, 0};
        s.ai_tactic = kTacticLand;
        double fastest = 0.0;
        for (int i = 0; i < 10000 / ms; ++i) {
            step(&s, kTacticLand, ms);
            fastest = std::min(fastest, s.velocity.z);
        }
        EXPECT_NEAR(fastest, -40.0, 1e-3) << ms << " ms steps";
    }
}

// After touching down at a stop, the stop's action decides: stay, wait the
// stop time and a second, or go at once (999 ms) with nothing to do.
TEST_F(CraftTacticsMore, LandingOpsRunsTheStopActionAndStartsTheDustOff) {
    struct row {
        int code;
        int slot;
        uint8_t tactic;
        int32_t dust_off;
        bool engine_stopped;
    };
    const row rows[] = {
        {245, 17, kTacticLandingOps, 0, false},  // LAND: stays
        {212, 17, kTacticHalt, 999, false},      // cargo delivered, nothing left to do
        {201, 17, kTacticHalt, 61000, false},
        {201, 0, kTacticHalt, 61000, true},
    };
    for (const row& r : rows) {
        calls.clear();
        route = {};
        route.points = {{0, 0, 0}, {5000, 0, 0}};
        route.codes = {r.code, 201};
        route.stops = {60000, 0};
        player_ship& s = own(r.slot, surface(), {0, 0, 0});
        s.ai_order = kOrderNone;
        s.ai_tactic = kTacticLandingOps;
        s.dust_off_timer = 0;
        step(&s, kTacticLandingOps);
        EXPECT_EQ(s.ai_tactic, r.tactic) << r.code;
        EXPECT_EQ(s.dust_off_timer, r.dust_off) << r.code;
        EXPECT_EQ(!calls.empty(), r.engine_stopped) << r.code;
    }
}

// A team goes down one person per 500 ms: the commander, free seats, space
// corps marines on a planet and persons not in the craft stay; a failed
// launch tries the next person.
TEST_F(CraftTacticsMore, DeployTeamPutsDownWhoMayGoDown) {
    seam_tac_nth_aboard = [](int, int n) {
        static const int seats[] = {0, 255, 80, 81, 82, 83};
        return n < 6 ? seats[n] : 255;
    };
    seam_tac_space_force_marine = [](int ci) { return ci == 80; };
    seam_tac_crew_compartment = [](int ci) { return ci == 81 ? 12 : 17 + 58; };
    player_ship& s = own(17, surface(), {0, 0, 0});
    s.ai_tactic = kTacticDeployTeam;
    s.reload = 300;
    step(&s, kTacticDeployTeam);
    EXPECT_EQ(s.reload, 200);
    EXPECT_TRUE(calls.empty()) << "waits between drops";
    s.reload = 0;
    step(&s, kTacticDeployTeam);
    EXPECT_EQ(calls, (std::vector<std::string>{"launch M82 kind 10 crew 82", "launch M83 kind 10 crew 83"}));
    EXPECT_EQ(s.reload, 500);
    EXPECT_EQ(s.ai_tactic, kTacticLandingOps);

    calls.clear();
    launched = craft(surface(), {5, 0, 0});
    s.reload = 0;
    step(&s, kTacticDeployTeam);
    EXPECT_EQ(calls, (std::vector<std::string>{"launch M82 kind 10 crew 82", "down 82"})) << "one at a time";
    EXPECT_EQ(launched->ai_tactic, kTacticDeploying);

    player_ship& atv = own(33, surface(), {0, 0, 0});
    atv.ai_tactic = kTacticDeployTeam;
    step(&atv, kTacticDeployTeam);
    EXPECT_EQ(atv.ai_tactic, kTacticWayfollow) << "a ground vehicle drives on";
}

// A landed escape pod reports, stays two minutes, puts the commander on foot
// when he was in it, and lets out the pod's pilots (a failed launch kills).
TEST_F(CraftTacticsMore, EscapePodLetsItsPilotsOut) {
    player_ship& pod = own(3, surface(), {0, 0, 0});
    pod.ai_order = kOrderBailOut;
    pod.ai_tactic = kTacticLandingOps;
    pilot_duty[0] = 779;
    pilot_duty[1] = 100;
    pilot_duty[2] = 779;
    pilot_duty[5] = 779;
    step(&pod, kTacticLandingOps);
    EXPECT_EQ(rec.posts, std::vector<std::string>{"SC-1 escape pod landed on ALPHAZ [beep01.wav 1000]"});
    EXPECT_EQ(pod.lifetime, 120000);
    EXPECT_EQ(calls, (std::vector<std::string>{"launch M9 kind 11 crew 9", "kill 9", "launch M11 kind 12 crew 11",
                                               "kill 11"}))
        << "two pilots a pod, a failed launch kills";
    EXPECT_EQ(pod.ai_order, kOrderNone);
    EXPECT_EQ(pod.ai_tactic, kTacticHalt);

    calls.clear();
    pilot_duty = {779, 0, 0, 0, 0, 0, 0, 0};
    pod.ai_order = kOrderBailOut;
    launched = craft(surface(), {5, 0, 0});
    launched->velocity = {3, 0, 0};
    step(&pod, kTacticLandingOps);
    EXPECT_EQ(calls, (std::vector<std::string>{"launch M9 kind 11 crew 9", "down 9 off team", "move 9 to 107"}));
    EXPECT_EQ(launched->craft_slot, 3);
    EXPECT_EQ(launched->sos, 1);
    EXPECT_TRUE(launched->flags & 0x8000000);
    EXPECT_EQ(launched->velocity.x, 0.0);
    EXPECT_EQ(launched->ai_order, kOrderNone);
}

// The walking cycle: pace up to 12,800, pause back to 0, back off to
// -6,400, and turn about 1.1 degrees a step.
TEST_F(CraftTacticsMore, WalkingCycle) {
    struct row {
        int tactic;
        float start, after;
        double vx;   // velocity along the nose (radius 10)
        bool turns;
    };
    const row rows[] = {
        {kTacticWalkAhead, 0, 40, 0.4, false},       {kTacticWalkAhead, 12790, 12800, 128, false},
        {kTacticWalkPause, 30, 0, 0, false},         {kTacticWalkPause, -100, -20, 0.2, false},
        {kTacticWalkRevBack, -6390, -6400, -64, false}, {kTacticWalkRevLeft, 0, -80, -0.8, true},
        {kTacticWalkTurnRight, 5, 5, 0, true},
    };
    for (const row& r : rows) {
        dynamic* d = craft(surface(), {0, 0, 0});
        d->walk_speed = r.start;
        d->velocity = {-1, 0, 0};
        step(d, r.tactic);
        EXPECT_NEAR(d->walk_speed, r.after, 1e-3) << r.tactic;
        if (r.tactic != kTacticWalkTurnRight) {
            EXPECT_NEAR(vec3d_dot(d->velocity, d->placement.axes.column(0)), r.vx, 1e-3) << r.tactic;
        }
        EXPECT_EQ(d->placement.axes.column(0).y != 0.0, r.turns) << r.tactic;
    }
}

// A beam ends when the dissolve effect has run: beamed down, an object takes
// up its order; beamed up, it leaves and the player's probes report it.
TEST_F(CraftTacticsMore, BeamsEndWhenTheEffectHasRun) {
    static float progress = 0.5f;
    static int model_stand_in = 0;
    seam_dynamic_get_model = [](dynamic*) { return reinterpret_cast<kvModel*>(&model_stand_in); };
    seam_model_entropy_progress = [](kvModel*) { return progress; };
    dynamic* d = craft(surface(), {0, 0, 0});
    d->ai_order = kOrderHold;
    d->frame_flags = 0x20;
    step(d, kTacticBeamDown);
    EXPECT_EQ(d->effect_timer, 0) << "still dissolving";
    progress = 1.0f;
    step(d, kTacticBeamDown);
    EXPECT_EQ(d->effect_timer, 5000);
    EXPECT_EQ(d->frame_flags & 0x20, 0);
    EXPECT_EQ(d->ai_tactic, kTacticHalt) << "HOLD halts";

    d->ai_order = kOrderSad;
    step(d, kTacticBeamDown);
    EXPECT_EQ(d->ai_tactic, kTacticWayfollow);

    step(d, kTacticBeamUp);
    ASSERT_EQ(rec.relays.size(), 1u);
    EXPECT_EQ(rec.relays[0].substr(0, 14), "4 ALPHAZ: SC-1");
    progress = 0.5f;
}

}  // namespace
