/*
 * Takes a craft through a hyperspace jump in steps of 100 ms and checks its state, motion, wait
 * timer, tow and model effects. A jump brakes and aligns, then either dissolves in view or waits
 * unseen, and goes on to transit, arrival and the finish. The rig's jump() loads scratch_position
 * before each hyperspace_motion call; results are read from the node, the craft and the scratch
 * values. Tests set later states by hand instead of flying the whole way. The fakes share
 * g_effects and g_progress, which every new rig resets.
 */
#include <gtest/gtest.h>

#include <vector>

#include "motion/flight/flight_seams.h"
#include "motion/flight/hyperspace_motion.h"
#include "physics_fixture.h"
#include "world/regions/hyperspace_node.h"

namespace {

// Stand-ins for the craft's models: the effect calls are recorded by object,
// and every effect reports the progress the test sets.
struct effect_call {
    dynamic* object;
    int mode;
    bool reappear;
};
// Global because the seams take lambdas without captures, which cannot reach a member of the rig.
std::vector<effect_call> g_effects;
float g_progress = 0.0f;

// A craft at rest in the viewed region with its nose on the entry point, and
// a craft in tow behind it.
struct jump_rig : physics_rig {
    hyperspace_node node;
    dynamic towed;

    jump_rig() {
        obj.hyperspace = &node;
        node.entry_point = vec3d(1000, 0, 0);
        // The path is 100000 long, straight ahead of the entry point.
        node.exit_point = vec3d(101000, 0, 0);
        node.duration = 2000;
        // -200 marks that no wait is running; the craft returns to it once a wait has been used
        // up.
        obj.jump_wait = -200.0f;
        towed.class_record = &cls;
        towed.region = &space;
        towed.flags = kDynFull;
        towed.status = kStatusActive;
        space.objects = &obj;
        // Links the towed craft into the region's object list behind the jumping one.
        obj.next = &towed;
        viewed_region = &space;
        g_effects.clear();
        g_progress = 0.0f;
        // The model of each object is the object itself, as far as the fakes go.
        seam_dynamic_get_model = [](dynamic* d) { return reinterpret_cast<kvModel*>(d); };
        seam_model_entropy_progress = [](kvModel*) { return g_progress; };
        seam_jump_entropy_effect = [](kvModel* m, int mode, bool reappear) {
            g_effects.push_back({reinterpret_cast<dynamic*>(m), mode, reappear});
        };
    }
    ~jump_rig() {
        // Points into this rig's region, so it must not outlive the rig.
        viewed_region = nullptr;
        flight_seams_reset();
    }

    // A tow is recorded at both ends: the puller names its partner and the towed craft names its
    // holder.
    void tow() {
        refer(&obj, obj.tow_partner, &towed);
        refer(&towed, towed.held_by, &obj);
    }
    void jump(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // The rig does not copy the result back to the craft, so each step starts from
            // wherever obj.position stands.
            scratch_position = obj.position;
            hyperspace_motion(&obj, 100);
        }
    }
};

TEST(HyperspaceMotion, BrakingHalvesTheVelocityUntilHalfTheSpeedIsBelowAHundredth) {
    jump_rig rig;
    rig.obj.velocity = vec3d(100, 0, 0);
    // Thirteen halvings leave 100 / 8192 = 0.0122. The next half, 0.0061, is below a hundredth, so
    // the fourteenth step leaves braking.
    rig.jump(13);
    EXPECT_EQ(rig.node.state, kJumpBraking);
    EXPECT_NEAR(rig.obj.velocity.x, 100.0 / 8192.0, 1e-6);
    EXPECT_NEAR(rig.obj.speed, -100.0f / 8192.0f, 1e-6);  // forward motion counts negative
    EXPECT_TRUE(near(scratch_position, vec3d(100.0 / 8192.0 * 0.1, 0, 0), 1e-6));
    EXPECT_EQ(rig.obj.movement_state, kMoveFollow);
    EXPECT_TRUE(rig.obj.frame_flags & 0x10);

    rig.jump();
    EXPECT_NE(rig.node.state, kJumpBraking);
}

TEST(HyperspaceMotion, AWatchedCraftDissolvesWithItsTowAndReappearsAtTheExit) {
    jump_rig rig;
    rig.tow();
    rig.jump();  // at rest and aligned: braking, aligning and the dissolve start in one step
    ASSERT_EQ(rig.node.state, kJumpDissolving);
    ASSERT_EQ(g_effects.size(), 2u);
    // The towed craft gets its effect before the craft that pulls it.
    EXPECT_EQ(g_effects[0].object, &rig.towed);
    EXPECT_EQ(g_effects[1].object, &rig.obj);
    for (const effect_call& c : g_effects) EXPECT_TRUE(c.mode == 1 && !c.reappear);
    EXPECT_TRUE(rig.obj.frame_flags & 0x20);
    EXPECT_TRUE(rig.towed.frame_flags & 0x20);

    rig.jump();
    EXPECT_EQ(rig.node.state, kJumpDissolving);  // still fading
    // A full progress is what lets the next step leave the dissolve. It stays at 1 for the rest of
    // the test, so the reappearance also ends after one step.
    g_progress = 1.0f;
    rig.jump();
    EXPECT_EQ(rig.node.state, kJumpInTransit);
    EXPECT_EQ(rig.towed.effect_timer, 5000);

    // Skips the transit.
    rig.node.state = kJumpArrived;
    // Raised so that the arrival can be seen to clear it.
    rig.obj.under_attack_announced() = 1;
    g_effects.clear();
    rig.jump();
    ASSERT_EQ(rig.node.state, kJumpReappearing);
    EXPECT_EQ(rig.obj.under_attack_announced(), 0);
    ASSERT_EQ(g_effects.size(), 2u);
    for (const effect_call& c : g_effects) EXPECT_TRUE(c.mode == 1 && c.reappear);

    g_effects.clear();
    rig.jump();
    EXPECT_EQ(rig.node.state, kJumpFinished);
    EXPECT_FALSE(rig.obj.frame_flags & 0x20);
    EXPECT_FALSE(rig.towed.frame_flags & 0x20);
    ASSERT_EQ(g_effects.size(), 2u);
    // Mode 0 ends the effect on both craft, matching the 0x20 flag that is now clear on both.
    for (const effect_call& c : g_effects) EXPECT_EQ(c.mode, 0);
}

TEST(HyperspaceMotion, AnUnseenCraftWaitsFiveSecondsAndArrivesWithoutEffects) {
    // Each row breaks one condition for being watched; the other two still hold.
    struct Case {
        const char* name;
        int32_t cloak_state;
        bool in_view;
        bool player_present;
    };
    const Case cases[] = {
        {"cloaked", 2, true, true},
        {"outside the viewed region", 0, false, true},
        {"no local player", 0, true, false},
    };
    for (const Case& c : cases) {
        jump_rig rig;
        rig.obj.cloak_state = c.cloak_state;
        if (!c.in_view) viewed_region = &rig.surface;
        local_player = c.player_present;
        rig.jump();
        EXPECT_EQ(rig.node.state, kJumpAligning) << c.name;
        EXPECT_FLOAT_EQ(rig.obj.jump_wait, 5.0f) << c.name;
        rig.obj.jump_wait = 0.5f;  // the per-frame update counts it down
        rig.jump();
        EXPECT_EQ(rig.node.state, kJumpAligning) << c.name;
        rig.obj.jump_wait = -0.05f;
        rig.jump();
        // A value just below zero means the wait has run out, unlike the -200 of a wait that was
        // not started. Reaching transit puts -200 back.
        EXPECT_EQ(rig.node.state, kJumpInTransit) << c.name;
        EXPECT_FLOAT_EQ(rig.obj.jump_wait, -200.0f) << c.name;

        rig.node.state = kJumpArrived;
        rig.jump();
        // Goes straight from arrival to the finish, without the reappearing state.
        EXPECT_EQ(rig.node.state, kJumpFinished) << c.name;
        EXPECT_TRUE(g_effects.empty()) << c.name;
    }
}

TEST(HyperspaceMotion, NothingMovesOnWhileTheCloakChangesOrTheNoseIsOff) {
    jump_rig rig;
    // A cloak in the middle of changing starts neither the dissolve nor the five-second wait, so
    // jump_wait keeps its -200.
    rig.obj.cloak_state = 1;
    rig.jump();
    EXPECT_EQ(rig.node.state, kJumpAligning);
    EXPECT_FLOAT_EQ(rig.obj.jump_wait, -200.0f);

    // Building a second rig points viewed_region at its own space and clears the recordings, so
    // the first rig's checks must be done by now.
    jump_rig behind;
    behind.node.entry_point = vec3d(0, 1000, 0);  // a right angle, at 11.25 degrees a step
    behind.jump();
    EXPECT_EQ(behind.node.state, kJumpAligning);
    EXPECT_TRUE(g_effects.empty());
}

TEST(HyperspaceMotion, TransitFollowsTheEasedCurveWithItsSpeedPeakingMidway) {
    struct Case {
        int32_t progress;
        float eased;
    };
    // The values fit 4t^3 up to the middle and its mirror image after it: a quarter of the way
    // gives 4 * 0.015625 = 0.0625, and three quarters gives 1 - 0.0625 = 0.9375.
    const Case cases[] = {{0, 0.0f}, {500, 0.0625f}, {1000, 0.5f}, {1500, 0.9375f}, {2000, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(hyperspace_ease(c.progress, 2000), c.eased) << c.progress;

    jump_rig rig;
    rig.node.state = kJumpInTransit;
    rig.node.progress = 1000;
    rig.jump();
    // Half the eased path from the entry point: 1000 + 100000 * 0.5 = 51000.
    EXPECT_TRUE(near(scratch_position, vec3d(51000, 0, 0)));
    EXPECT_EQ(scratch_destination_set, 1);
    EXPECT_FLOAT_EQ(rig.obj.speed, 50000.0f);  // 100 km * 0.5 over 1 s
    EXPECT_TRUE(near(rig.obj.velocity, vec3d(50000, 0, 0), 0.5));

    // A path about ten thousand times longer asks for far more than the top speed, so the limit
    // shows.
    rig.node.exit_point = vec3d(1e9, 0, 0);
    rig.jump();
    EXPECT_FLOAT_EQ(rig.obj.speed, kJumpTopSpeed);

    // A craft that is not active only loses speed.
    rig.obj.status = kStatusHidden;
    // Halved to 4 in one step, the same rate as the braking.
    rig.obj.velocity = vec3d(8, 0, 0);
    rig.jump();
    EXPECT_TRUE(near(rig.obj.velocity, vec3d(4, 0, 0)));
}

TEST(HyperspaceMotion, ThePlayersArrivalWarningComesOncePerJump) {
    jump_rig rig;
    player_ship craft;
    craft.class_record = &rig.cls;
    craft.region = &rig.space;
    craft.status = kStatusActive;
    craft.hyperspace = &rig.node;
    player_craft = &craft;
    rig.cls.jump_recharge = 3000;
    rig.node.state = kJumpInTransit;
    // With a duration of 2000, progress 400 leaves 1600 ms and 600 leaves 1400, one on each side
    // of the 1500 ms limit.
    rig.node.progress = 400;
    auto step = [&] {
        scratch_position = craft.position;
        hyperspace_motion(&craft, 100);
    };
    step();
    EXPECT_EQ(craft.jump_recharge, 0);  // more than 1.5 s to go
    rig.node.progress = 600;
    step();
    EXPECT_EQ(craft.jump_recharge, 4500);
    // Moved off 4500 so that a second warning, which would write 4500 again, could not go
    // unnoticed.
    craft.jump_recharge -= 100;
    step();
    EXPECT_EQ(craft.jump_recharge, 4400);
}

TEST(HyperspaceMotion, ATowChainThatClosesOnItselfEndsTheWalk) {
    jump_rig rig;
    dynamic third;
    third.class_record = &rig.cls;
    third.region = &rig.space;
    third.flags = kDynFull;
    rig.towed.next = &third;
    rig.tow();
    refer(&rig.towed, rig.towed.tow_partner, &third);
    refer(&third, third.held_by, &rig.towed);
    // The walk from the craft goes towed, third, towed and so on without coming back to its start,
    // so a check against the first craft alone would not end it.
    refer(&third, third.tow_partner, &rig.towed);  // ...and back: a loop the craft is not part of
    rig.jump();
    EXPECT_EQ(rig.node.state, kJumpDissolving);
    // The bound allows for some craft being visited again; what matters is that the walk stops.
    EXPECT_LE(g_effects.size(), 5u);
}

}  // namespace
