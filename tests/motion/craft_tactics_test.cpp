#include <gtest/gtest.h>

#include <string>

#include "motion/craft_tactics.h"
#include "motion/motion_state.h"
#include "tests/motion/collision_fixture.h"
#include "world/fixed_point.h"

namespace {

int more_tactic = -1;

struct tactics_scene : collision_scene {
    tactics_scene() {
        sin_table_init();
        more_tactic = -1;
        seam_craft_tactics_more = [](dynamic*, int t, int32_t) { more_tactic = t; };
        craft_class.max_roll_rate = craft_class.max_pitch_rate = 60.0f;  // a second to turn 60 degrees
        craft_class.top_speed = 300;
        craft_class.cruise_speed = 200;
    }
    dynamic* craft_at(const vec3d& p) {
        dynamic* d = add(p, p, 10.0f);
        d->velocity = vec3d();
        d->movement_state = kMoveFollow;
        return d;
    }
    void step(dynamic* d) {
        scratch_position = d->position;
        scratch_destination = d->position;
        scratch_destination_set = 0;
        dyn_tac_craft(d, 100);
    }
};

// The order decides the tactic before dispatch; a disabled craft, and one
// holding its position (bit 0) without a destination region, halts for the
// step without its tactic byte changing. A destination region reached is
// dropped first, so the craft holds there.
TEST(CraftTactics, OrderAndStateChooseTheTacticRun) {
    struct case_t {
        uint8_t order, tactic;
        bool disabled;
        uint8_t hold;
        int16_t destination;
        int ran;          // tactic handed to the other tactics, -1 none
        uint8_t stored;   // tactic byte afterwards
    } cases[] = {
        {kOrderDock, kTacticOrbit, false, 0, -1, -1, kTacticTargetSearch},  // COLLIDE with nowhere to go
        {kOrderDock, kTacticLeavePlanet, false, 0, -1, kTacticLeavePlanet, kTacticLeavePlanet},
        {kOrderSad, kTacticOrbit, true, 0, -1, kTacticHalt, kTacticOrbit},
        {kOrderSad, kTacticWayfollow, false, 0, -1, kTacticWayfollow, kTacticWayfollow},
        {kOrderSad, kTacticWayfollow, false, 1, -1, kTacticHalt, kTacticWayfollow},
        {kOrderSad, kTacticWayfollow, false, 1, 0, kTacticHalt, kTacticWayfollow},  // its own region
        {kOrderSad, kTacticWayfollow, false, 1, 5, kTacticWayfollow, kTacticWayfollow},
        {kOrderSad, kTacticWayfollow, false, 0xfe, -1, kTacticWayfollow, kTacticWayfollow},
    };
    for (const case_t& c : cases) {
        tactics_scene s;
        dynamic* d = s.craft_at({0, 0, 0});
        d->ai_order = c.order;
        d->ai_tactic = c.tactic;
        d->disabled = c.disabled;
        d->hold_position = c.hold;
        d->destination_region = c.destination;
        s.step(d);
        const std::string name = std::to_string(c.order) + "/" + std::to_string(c.tactic) + " hold " +
                                 std::to_string(c.hold) + " to " + std::to_string(c.destination);
        EXPECT_EQ(more_tactic, c.ran) << name;
        EXPECT_EQ(d->ai_tactic, c.stored) << name;
    }
}

// An attack run breaks off strictly inside its length (own radius, the
// target's radius and the closing speed times the turn time), with a side-step.
TEST(CraftTactics, AttackRunBreaksOffInsideItsLength) {
    struct case_t {
        double distance;
        double closing;
        bool breaks;
    } cases[] = {{70.5, 50, false}, {69.5, 50, true}, {120.5, 100, false}, {119.5, 100, true}};
    for (const case_t& c : cases) {
        tactics_scene s;
        dynamic* d = s.craft_at({0, 0, 0});
        dynamic* t = s.craft_at({c.distance, 0, 0});
        d->velocity = {c.closing, 0, 0};
        d->ai_order = kOrderSad;
        d->ai_tactic = kTacticPursue;
        refer(d, d->target, t);
        s.step(d);
        EXPECT_EQ(d->ai_tactic, c.breaks ? kTacticBreak : kTacticPursue) << c.distance;
        if (c.breaks) {
            EXPECT_EQ(d->jink_timer, 750);
            EXPECT_TRUE(scratch_destination_set);
            // 4-7 contact lengths ahead of the target, turned up to 180 degrees aside.
            const double out = vec3d_length(vec3d_sub(d->break_point, t->position));
            EXPECT_GE(out, 4 * 120.0 - 1);
            EXPECT_LE(out, 7 * 120.0 * 1.4143);
        } else {
            EXPECT_EQ(scratch_fire_request, 1) << "in range: guns";
        }
        scratch_fire_request = 0;
    }
}

// After the break the craft turns back for a new run once far enough away.
TEST(CraftTactics, BreakTurnsBackWhenFarEnough) {
    tactics_scene s;
    dynamic* d = s.craft_at({0, 0, 0});
    dynamic* t = s.craft_at({5000, 0, 0});
    d->ai_order = kOrderSad;
    d->ai_tactic = kTacticBreak;
    refer(d, d->target, t);
    d->break_point = {-3000, 0, 0};
    d->jink_timer = 0;
    s.step(d);
    EXPECT_EQ(d->ai_tactic, kTacticPursue) << "8 contact distances away";
    d->ai_tactic = kTacticBreak;
    t->position = {500, 0, 0};
    s.step(d);
    EXPECT_EQ(d->ai_tactic, kTacticBreak) << "still flying out";
    EXPECT_EQ(d->target_offset.x, 0.0);
}

// Escort keeps station on the leader's previous position plus the offset
// turned into the leader's axes.
TEST(CraftTactics, EscortKeepsStation) {
    tactics_scene s;
    dynamic* d = s.craft_at({0, 0, 0});
    dynamic* lead = s.craft_at({1000, 0, 0});
    lead->old_position = {900, 0, 0};
    d->ai_order = kOrderEscort;
    d->ai_tactic = kTacticEscort;
    refer(d, d->leader, lead);
    s.step(d);
    EXPECT_EQ(d->target, lead);
    d->target_offset = {0, 50, 0};
    s.step(d);
    EXPECT_NEAR(scratch_destination.x, 900.0, 1e-6);
    EXPECT_NEAR(scratch_destination.y, 50.0, 1e-6);
}

}  // namespace
