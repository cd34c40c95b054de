#include <gtest/gtest.h>

#include "motion/craft_tactics.h"
#include "motion/motion_state.h"
#include "motion/tactics/person_tactics.h"
#include "motion/tactics/tactics_seams.h"
#include "tests/motion/collision_fixture.h"
#include "world/alliance.h"
#include "world/fixed_point.h"
#include "world/vec_math.h"

namespace {

// What the tactics asked of the steering, the gear and the world this step.
struct asks {
    int steers = 0, turns = 0, stops = 0, halts = 0, weapons = 0, sads = 0, beams = 0, particles_off = 0;
    int posture = -1;
    vec3d steered_to;  // `scratch_destination` when the steering was asked
    dynamic* beam_portal = nullptr;
    vec3d beam_point;
    int leader_posture = 0, own_posture = 0, leader_item = -1;
    bool leader_aims = false;
    vec3d leader_aim_end;
    float dissolve = 0.0f;
};
asks* g_asks = nullptr;

struct person_scene : collision_scene {
    dynamic_class person_class{};
    asks a;

    person_scene() {
        sin_table_init();
        engage_table_build();
        g_asks = &a;
        person_class.category = 5;
        person_class.arrival_range = 2.0f;
        seam_tac_fp_steer = [](dynamic*, int32_t) {
            ++g_asks->steers;
            g_asks->steered_to = scratch_destination;
        };
        seam_tac_fp_turn_to_target = [](dynamic*, float) { ++g_asks->turns; };
        seam_fp_reset_motion = [](dynamic*) { ++g_asks->stops; };
        seam_halt = [](dynamic* d) {
            ++g_asks->halts;
            d->ai_tactic = kTacticHalt;
        };
        seam_select_best_weapon = [](dynamic*) { ++g_asks->weapons; };
        seam_order_sad = [](dynamic*, int, int16_t) { ++g_asks->sads; };
        seam_set_posture = [](dynamic*, int p) { g_asks->posture = p; };
        seam_person_posture = [](const dynamic* d) {
            return d->crew_index == 1 ? g_asks->leader_posture : g_asks->own_posture;
        };
        seam_tac_item_in_hand = [](const dynamic*) { return g_asks->leader_item; };
        seam_tac_aim_line = [](dynamic*, vec3d* end) {
            *end = g_asks->leader_aim_end;
            return g_asks->leader_aims;
        };
        seam_tac_beam_to = [](dynamic*, dynamic* portal, const vec3d& p) {
            ++g_asks->beams;
            g_asks->beam_portal = portal;
            g_asks->beam_point = p;
        };
        seam_tac_entropy_particles = [](dynamic*, bool on) { g_asks->particles_off += on ? 0 : 1; };
        seam_model_entropy_progress = [](kvModel*) { return g_asks->dissolve; };
        seam_dynamic_get_model = [](dynamic*) { return reinterpret_cast<kvModel*>(0x20); };  // opaque here
        scratch_fire_request = 0;
    }
    ~person_scene() {
        tactics_seams_reset();
        scratch_fire_request = 0;
    }
    dynamic* person_at(const vec3d& p, float radius = 0.5f) {
        dynamic* d = add(p, p, radius, &person_class);
        d->velocity = vec3d();
        d->movement_state = kMoveFollow;
        d->race = 0;
        d->caste = 7;
        return d;
    }
    dynamic* enemy_at(const vec3d& p, float radius = 0.5f) {
        dynamic* e = person_at(p, radius);
        e->race = 1;
        e->caste = 0;
        return e;
    }
    void step(dynamic* d) {
        scratch_position = d->position;
        scratch_destination = d->position;
        scratch_destination_set = 0;
        dyn_tac_person(d, 100);
    }
};

// The opening decides which branch runs: a gesture holds the person whatever
// its tactic, a beamed person waits and then walks back, a person without a
// leader has its beam timer cleared and goes on as usual, and one holding its
// position (bit 0) stands while it has no destination region.
TEST(PersonTactics, TheOpeningPicksTheBranch) {
    struct case_t {
        const char* name;
        uint8_t tactic;
        int32_t gesture, beam_timer;
        bool leader;
        uint8_t hold;
        int16_t destination;
        int steers, stops;
        uint8_t tactic_after;
        int32_t beam_after;
    } cases[] = {
        {"gesture over pursuit", kTacticPursue, 4, 0, false, 0, -1, 0, 1, kTacticPursue, 0},
        {"beam wait", kTacticPursue, 0, 5000, true, 0, -1, 0, 1, kTacticPursue, 5000},
        {"beam ran out: walk back", kTacticHalt, 0, 1, true, 0, -1, 1, 0, kTacticHalt, 1},
        {"ran out without leader", kTacticPursue, 0, 1, false, 0, -1, 1, 0, kTacticPursue, 0},
        {"holding its position", kTacticPursue, 0, 0, false, 1, -1, 0, 1, kTacticPursue, 0},
        {"holding, with a destination region", kTacticPursue, 0, 0, false, 1, 3, 1, 0, kTacticPursue, 0},
        {"only bit 0 holds", kTacticPursue, 0, 0, false, 0xfe, -1, 1, 0, kTacticPursue, 0},
    };
    for (const case_t& c : cases) {
        person_scene s;
        dynamic* d = s.person_at({0, 0, 0});
        dynamic* foe = s.enemy_at({100, 0, 0});
        d->ai_order = kOrderSad;
        d->ai_tactic = c.tactic;
        refer(d, d->target, foe);
        d->gesture = c.gesture;
        d->beam_timer = c.beam_timer;
        d->hold_position = c.hold;
        d->destination_region = c.destination;
        d->break_point = {-10, 0, 0};
        if (c.leader) refer(d, d->leader, s.person_at({0, 20, 0}));
        s.step(d);
        EXPECT_EQ(s.a.steers, c.steers) << c.name;
        EXPECT_EQ(s.a.stops, c.stops) << c.name;
        EXPECT_EQ(d->ai_tactic, c.tactic_after) << c.name;
        EXPECT_EQ(d->beam_timer, c.beam_after) << c.name;
    }
}

// A pursuer breaks off inside radius + 3 (+60 against a hostile target, plus
// the target's radius) with its break point where it stands; one avoiding
// an obstacle never breaks off.
TEST(PersonTactics, PursuitBreaksOffCloseToTheTarget) {
    struct case_t {
        double distance;
        bool hostile;
        uint8_t movement;
        bool breaks;
    } cases[] = {
        {3.9, false, kMoveFollow, true}, {4.1, false, kMoveFollow, false},
        {63.9, true, kMoveFollow, true}, {64.1, true, kMoveFollow, false},
        {2.0, true, kMoveAvoidFollow, false},
    };
    for (const case_t& c : cases) {
        person_scene s;
        dynamic* d = s.person_at({0, 0, 0});
        dynamic* t = c.hostile ? s.enemy_at({c.distance, 0, 0}) : s.person_at({c.distance, 0, 0});
        d->ai_order = kOrderSad;
        d->ai_tactic = kTacticPursue;
        refer(d, d->target, t);
        d->movement_state = c.movement;
        ASSERT_EQ(d->is_hostile_to(t, false), c.hostile);
        s.step(d);
        EXPECT_EQ(d->ai_tactic, c.breaks ? kTacticBreak : kTacticPursue) << c.distance;
        if (c.breaks) {
            EXPECT_EQ(d->break_point.x, 0.0);
            EXPECT_EQ(d->jink_timer, 750);
            EXPECT_EQ(s.a.steers, 0);
        } else {
            EXPECT_EQ(s.a.steers, 1) << c.distance;
            EXPECT_EQ(scratch_fire_request, 1) << "the person shoots while it closes in";
        }
    }
}

// A person whose route leads to its own leader aims 2 m to the leader's side,
// on the side it is on, so as not to walk into the leader's line.
TEST(PersonTactics, PursuitOfTheLeaderKeepsToOneSide) {
    for (const double y : {5.0, -5.0}) {
        person_scene s;
        dynamic* d = s.person_at({0, y, 0});
        dynamic* lead = s.person_at({20, 0, 0});
        d->ai_order = kOrderSad;
        d->ai_tactic = kTacticPursue;
        refer(d, d->target, lead);
        refer(d, d->leader, lead);
        s.step(d);
        ASSERT_EQ(s.a.steers, 1);
        EXPECT_NEAR(s.a.steered_to.y, y > 0 ? 2.0 : -2.0, 1e-6) << y;
        EXPECT_NEAR(s.a.steered_to.x, 20.0, 1e-6);
    }
}

// After a beam the person walks back to its break point, then beams from the
// portal nearest itself to the portal nearest its leader; without a portal in
// reach at either end it waits.
TEST(PersonTactics, ABeamedPersonReturnsThroughThePortals) {
    struct case_t {
        const char* name;
        double person_x;
        bool portal_by_self, portal_by_leader;
        int steers, beams;
    } cases[] = {
        {"still walking back", 10.0, true, true, 1, 0},
        {"arrived", 1.0, true, true, 0, 1},
        {"no portal by the person", 1.0, false, true, 0, 0},
        {"no portal by the leader", 1.0, true, false, 0, 0},
    };
    dynamic_class portal{};
    for (const case_t& c : cases) {
        person_scene s;
        portal_class = 77;
        dynamic* d = s.person_at({c.person_x, 0, 0});
        dynamic* lead = s.person_at({500000, 0, 0});
        dynamic* near_self = c.portal_by_self ? s.add({50, 0, 0}, {50, 0, 0}, 2.0f, &portal) : nullptr;
        if (!c.portal_by_self) s.add({300000, 0, 0}, {300000, 0, 0}, 2.0f, &portal)->class_index = 77;
        dynamic* near_leader = c.portal_by_leader ? s.add({450000, 0, 0}, {450000, 0, 0}, 2.0f, &portal) : nullptr;
        if (near_self) near_self->class_index = 77;
        if (near_leader) near_leader->class_index = 77;
        refer(d, d->leader, lead);
        d->beam_timer = 1;
        d->ai_order = kOrderHold;
        d->ai_tactic = kTacticHalt;
        d->break_point = {0, 0, 0};
        s.step(d);
        EXPECT_EQ(s.a.steers, c.steers) << c.name;
        EXPECT_EQ(s.a.beams, c.beams) << c.name;
        if (c.beams) {
            EXPECT_EQ(s.a.beam_portal, near_self) << c.name;
            EXPECT_EQ(s.a.beam_point.x, 450000.0) << c.name;
        }
        portal_class = -1;
    }
}

// Close to what it fights, a follower stays 5 m to its leader's side, takes
// the leader's posture, draws a weapon when the leader holds one, and looks
// where the leader aims.
TEST(PersonTactics, AFollowerKeepsBesideItsLeaderAndCopiesItsStance) {
    person_scene s;
    dynamic* d = s.person_at({0, 0, 0});
    dynamic* lead = s.person_at({-20, 0, 0});
    dynamic* foe = s.enemy_at({30, 0, 0});
    lead->crew_index = 1;
    int gear = 0;
    d->item_mgr = lead->item_mgr = reinterpret_cast<kvItemMgr*>(&gear);  // never looked into here
    refer(d, d->leader, lead);
    refer(d, d->target, foe);
    d->ai_order = kOrderSad;
    d->ai_tactic = kTacticBreak;
    s.a.leader_posture = 2;
    s.a.leader_item = 7;
    s.a.leader_aims = true;
    s.a.leader_aim_end = {40, 3, 0};
    s.step(d);
    EXPECT_EQ(d->ai_tactic, kTacticBreak);
    EXPECT_EQ(d->leader_crew, 2);
    EXPECT_EQ(s.a.posture, 2);
    EXPECT_EQ(s.a.weapons, 1);
    ASSERT_EQ(s.a.steers, 1);
    EXPECT_NEAR(s.a.steered_to.x, -20.0, 1e-6);
    EXPECT_NEAR(s.a.steered_to.y, 5.0, 1e-6);
    EXPECT_EQ(scratch_destination.x, 40.0) << "turns to where the leader aims";
    EXPECT_EQ(scratch_fire_request, 1);

    // Without gear on either side the stance stays.
    person_scene t;
    dynamic* e = t.person_at({0, 0, 0});
    refer(e, e->leader, t.person_at({-20, 0, 0}));
    e->leader->crew_index = 1;
    t.a.leader_posture = 2;
    t.a.leader_item = 7;
    dyn_tac_copy_leader_stance(e);
    EXPECT_EQ(t.a.posture, -1);
    EXPECT_EQ(t.a.weapons, 0);
}

// A standing person looks at its route hop, or where its leader aims, and
// stops; it may shoot from where it stands.
TEST(PersonTactics, AStandingPersonWatchesWhereItsLeaderAims) {
    person_scene s;
    dynamic* d = s.person_at({0, 0, 0});
    refer(d, d->leader, s.person_at({-5, 0, 0}));
    d->ai_order = kOrderHold;
    d->ai_tactic = kTacticHalt;
    d->velocity = {2, 0, 0};
    s.a.leader_aims = true;
    s.a.leader_aim_end = {0, 40, 0};
    s.step(d);
    EXPECT_EQ(s.a.turns, 1);
    EXPECT_EQ(s.a.stops, 1);
    EXPECT_EQ(s.a.steers, 0);
    EXPECT_EQ(scratch_destination.y, 40.0);
    EXPECT_EQ(d->velocity.x, 1.0);
    EXPECT_EQ(scratch_fire_request, 1);
}

// A team member walks 50 m out while its craft still deploys; then it draws
// its weapon and a marine goes hunting while anybody else halts.
TEST(PersonTactics, ADeployedTeamWalksOutThenHuntsOrHalts) {
    struct case_t {
        uint8_t craft_tactic, order;
        int16_t crew;
        int steers, weapons, halts, sads;
        uint8_t tactic_after;
    } cases[] = {
        {kTacticLandingOps, kOrderNone, 80, 1, 0, 0, 0, kTacticDeploying},
        {kTacticDeployTeam, kOrderNone, 80, 1, 0, 0, 0, kTacticDeploying},
        {kTacticHalt, kOrderNone, 80, 0, 1, 0, 1, kTacticTargetSearch},
        {kTacticHalt, kOrderNone, 20, 0, 1, 1, 0, kTacticHalt},
        {kTacticHalt, kOrderHold, 80, 0, 1, 1, 0, kTacticHalt},
    };
    for (const case_t& c : cases) {
        person_scene s;
        dynamic* craft = s.add({0, 0, 0}, {0, 0, 0}, 10.0f);
        craft->ai_tactic = c.craft_tactic;
        dynamic* d = s.person_at({0, 0, 0});
        refer(d, d->launcher, craft);
        d->crew_index = c.crew;
        d->ai_order = c.order;
        d->ai_tactic = kTacticDeploying;
        s.step(d);
        EXPECT_EQ(s.a.steers, c.steers);
        EXPECT_EQ(s.a.weapons, c.weapons);
        EXPECT_EQ(s.a.halts, c.halts);
        EXPECT_EQ(s.a.sads, c.sads);
        EXPECT_EQ(d->ai_tactic, c.tactic_after) << int(c.crew) << "/" << int(c.order);
        if (c.steers) {
            EXPECT_NEAR(s.a.steered_to.x, 50.0, 1e-6);
        }
    }
}

// A beam-down ends when the dissolve is complete: the weapon comes out and
// the person halts (orders HOLD, BAIL OUT) or follows its waypoints.
TEST(PersonTactics, BeamDownEndsWithTheDissolve) {
    struct case_t {
        float progress;
        uint8_t order, tactic_after;
    } cases[] = {
        {0.5f, kOrderNone, kTacticBeamDown},
        {1.0f, kOrderHold, kTacticHalt},
        {1.0f, kOrderBailOut, kTacticHalt},
        {1.0f, kOrderSad, kTacticWayfollow},
    };
    for (const case_t& c : cases) {
        person_scene s;
        dynamic* d = s.person_at({0, 0, 0});
        d->ai_order = c.order;
        d->ai_tactic = kTacticBeamDown;
        d->frame_flags = 0x21;
        s.a.dissolve = c.progress;
        s.step(d);
        EXPECT_EQ(d->ai_tactic, c.tactic_after);
        EXPECT_EQ(s.a.stops, 1);
        const bool done = c.progress >= 1.0f;
        EXPECT_EQ(d->effect_timer, done ? 5000 : 0);
        EXPECT_EQ(d->frame_flags, done ? 0x01 : 0x21);
        EXPECT_EQ(s.a.weapons, done ? 1 : 0);
    }
}

// A beam-up ends when the dissolve is complete: the burst stops and the
// person leaves the region.
TEST(PersonTactics, BeamUpEndsWithThePersonGone) {
    for (const float progress : {0.5f, 1.0f}) {
        person_scene s;
        dynamic* d = s.person_at({0, 0, 0});
        d->crew_index = 30;
        d->ai_order = kOrderHold;
        d->ai_tactic = kTacticBeamUp;
        s.a.dissolve = progress;
        s.step(d);
        const bool done = progress >= 1.0f;
        EXPECT_EQ(s.a.stops, 1);
        EXPECT_EQ(d->effect_timer, done ? 5000 : 0);
        EXPECT_EQ(s.a.particles_off, done ? 1 : 0);
        EXPECT_EQ(destroyed.size(), done ? 1u : 0u) << "vanished";
    }
}

// The walking rows of creatures move a person the same way: backing off
// slows its walk, and the left rows turn it one way, the right rows the other.
TEST(PersonTactics, WalkingRowsBackOffAndTurn) {
    struct case_t {
        uint8_t tactic;
        float walk_after;
        int turn;  // +1 the way TURN LEFT goes, -1 the other, 0 none
    } cases[] = {
        {kTacticWalkTurnLeft, 0.0f, 1},
        {kTacticWalkTurnRight, 0.0f, -1},
        {kTacticWalkRevBack, -80.0f, 0},
        {kTacticWalkRevLeft, -80.0f, 1},
        {kTacticWalkRevRight, -80.0f, -1},
    };
    int left = 0;
    for (const case_t& c : cases) {
        person_scene s;
        dynamic* d = s.person_at({0, 0, 0});
        d->ai_order = kOrderNone;
        d->ai_tactic = c.tactic;
        s.step(d);
        EXPECT_FLOAT_EQ(d->walk_speed, c.walk_after) << int(c.tactic);
        const double side = d->placement.axes.column(0).y;
        const int sign = (side > 1e-6) - (side < -1e-6);
        if (c.tactic == kTacticWalkTurnLeft) left = sign;
        ASSERT_NE(left, 0);
        EXPECT_EQ(sign, c.turn * left) << int(c.tactic);
    }
}

// On a surface a person without a target walks its ground path at its own
// height and, past the last point, starts a new path from the first.
TEST(PersonTactics, TheGroundPathGoesRoundAndStartsAgain) {
    person_scene s;
    s.space.surface = 1;
    s.person_class.cruise_speed = 500;
    dynamic* d = s.person_at({0, 0, 7});
    d->ai_order = kOrderSad;
    d->ai_tactic = kTacticTargetSearch;
    path_point* points = new path_point[2];
    points[0] = path_point{{-40, 0, 0}, -1, 0};
    points[1] = path_point{{1, 0, 0}, -1, 0};  // within arrival range
    d->pp_list = points;
    d->pp_count = d->pp_capacity = 2;
    d->pp_index = 1;
    s.step(d);
    ASSERT_NE(d->pp_list, nullptr);
    EXPECT_NE(d->pp_list, points) << "a new path";
    EXPECT_GE(d->pp_count, 5);
    EXPECT_EQ(d->pp_list[0].position.x, -40.0) << "it starts where the old one did";
    EXPECT_EQ(d->pp_index, 1);
    ASSERT_EQ(s.a.steers, 1);
    EXPECT_EQ(s.a.steered_to.z, 7.0) << "at the person's own height";
    d->free_path();
}

// A person walks to the next waypoint of its record; at a stop within its
// arrival range it "lands" there; without a record an unattached person goes
// searching and a crew person slows down.
TEST(PersonTactics, WaypointsLeadTheWalkAndAStopHaltsIt) {
    static waypoint_record* const kRecord = reinterpret_cast<waypoint_record*>(0x10);  // opaque to the tactics
    struct route {
        bool present = true;
        vec3d next;
        int32_t stop_ms = 0;
    };
    static route r;
    struct case_t {
        const char* name;
        route given;
        int16_t crew;
        int steers;
        uint8_t tactic_after;
        double speed_after;
    } cases[] = {
        {"on the way", {true, {30, 0, 0}, 0}, 5, 1, kTacticWayfollow, 2.0},
        {"at a stop", {true, {1, 0, 0}, 60000}, 5, 1, kTacticLand, 2.0},
        {"no record, crew", {false, {}, 0}, 5, 0, kTacticWayfollow, 1.9},
        {"no record, nobody's", {false, {}, 0}, -1, 0, kTacticTargetSearch, 2.0},
    };
    for (const case_t& c : cases) {
        person_scene s;
        r = c.given;
        seam_tac_waypoints = [](dynamic*) { return r.present ? kRecord : nullptr; };
        seam_tac_waypoint_position = [](waypoint_record*, const dynamic*) { return r.next; };
        seam_tac_waypoint_wait_ms = [](const waypoint_record*) { return r.stop_ms; };
        dynamic* d = s.person_at({0, 0, 0});
        d->crew_index = c.crew;
        d->ai_order = kOrderNone;
        d->ai_tactic = kTacticWayfollow;
        d->velocity = {2, 0, 0};
        s.step(d);
        EXPECT_EQ(s.a.steers, c.steers) << c.name;
        EXPECT_EQ(d->ai_tactic, c.tactic_after) << c.name;
        EXPECT_NEAR(d->velocity.x, c.speed_after, 1e-5) << c.name;
        if (c.steers) {
            EXPECT_EQ(s.a.steered_to.x, c.given.next.x) << c.name;
        }
        if (c.tactic_after == kTacticLand) {
            EXPECT_EQ(d->landing_point.x, 1.0);
        }
    }
}

}  // namespace
