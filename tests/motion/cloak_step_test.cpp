/*
 * Tests how one call of `cloak_step` moves an object through its cloak states, and how a cloaked
 * object shimmers, rolls for detection and gets reported. The rig replaces the model, targeting,
 * officer, device and message seams with lambdas that read or record file-level variables. A test
 * builds the rig first, then sets those variables and the object's fields, then steps. State 1
 * dissolves into 2 (cloaked), 3 reappears into 0, and 4 asks for a new cloak and goes back to 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"
#include "world/random.h"

namespace {

// A made-up address that only has to be non-null: the seam lambdas pass it on or ignore it and
// never read through it.
kvModel* const kModel = reinterpret_cast<kvModel*>(0x1000);

float progress;
int drops;
std::vector<bool> tree_switches;
std::vector<std::string> reports;
int officer_skill;
bool device_ready;

struct cloak_rig : physics_rig {
    player_ship& carrier_ship = player_ships[0];

    // Building a rig resets every shared variable above, so inputs such as `officer_skill` must be
    // set after it, and again for each further rig in the same test.
    explicit cloak_rig(int16_t category = 22) : physics_rig(kFlies | kMobile, category) {
        obj.model = kModel;
        progress = 0.0f;
        drops = 0;
        tree_switches.clear();
        reports.clear();
        officer_skill = -1;
        device_ready = false;
        seam_dynamic_get_model = [](dynamic* d) { return d->model; };
        seam_model_entropy_progress = [](kvModel*) { return progress; };
        seam_model_entropy_tree = [](kvModel*, bool on) { tree_switches.push_back(on); };
        seam_drop_as_target = [](dynamic*) { ++drops; };
        seam_tactical_officer_skill = [] { return officer_skill; };
        seam_carrier_device_437_ready = [](const dynamic*) { return device_ready; };
        seam_crew_message_post = [](int speaker, const char* text, const char* voice, int delay, int colour, int flags) {
            EXPECT_EQ(speaker, 8);
            EXPECT_EQ(delay, 500);
            EXPECT_EQ(colour, 15);
            EXPECT_EQ(flags, 4);
            reports.push_back(std::string(text) + "/" + voice);
        };
        carrier_ship.region = &space;
        carrier_ship.is_carrier = 1;
        carrier_ship.frame_flags = 0;
        carrier_ship.position = vec3d(50000, 0, 0);
        player_craft = &carrier_ship;
        // One call of `cloak_step` stands for 100 ms unless a test changes this.
        step_ms = 100;
    }
};

TEST(CloakStep, EffectsRunOutIntoTheNextState) {
    cloak_rig rig;
    rig.obj.cloak_state = 1;
    rig.obj.cloak_step();
    EXPECT_EQ(rig.obj.cloak_state, 1);  // dissolving
    progress = 1.0f;
    rig.obj.cloak_step();
    EXPECT_EQ(rig.obj.cloak_state, 2);
    EXPECT_TRUE(rig.obj.frame_flags & 0x20);
    EXPECT_EQ(rig.obj.effect_timer, 5000);
    EXPECT_EQ(drops, 1);

    // Cleared so that the 5000 expected below must be a fresh write. `progress` is still 1, so the
    // reappearing effect ends in a single step.
    rig.obj.effect_timer = 0;
    rig.obj.cloak_state = 3;
    rig.obj.cloak_step();
    EXPECT_EQ(rig.obj.cloak_state, 0);
    EXPECT_FALSE(rig.obj.frame_flags & 0x20);
    EXPECT_EQ(rig.obj.effect_timer, 5000);

    // A re-cloak request drops the object as a target and dissolves again.
    progress = 0.0f;
    rig.obj.cloak_state = 4;
    rig.obj.cloak_step();
    EXPECT_EQ(rig.obj.cloak_state, 1);
    EXPECT_EQ(drops, 2);
}

TEST(CloakStep, ALockedCloakOrATowDropsItAtOnce) {
    struct Case {
        const char* name;
        uint8_t lock;
        bool towing;
        int32_t state_after;
    };
    // Only bit 0 of the lock forces the cloak off: 1 does, 2 doesn't. A tow does so without any
    // lock.
    const Case cases[] = {
        {"locked", 1, false, 3},
        {"other lock bits", 2, false, 2},
        {"towing", 0, true, 3},
        {"free", 0, false, 2},
    };
    for (const Case& c : cases) {
        cloak_rig rig;
        dynamic towed;
        rig.obj.mode_bits = 0x20;  // cloaked through `cloak`: reappears
        rig.obj.cloak_state = 2;
        rig.obj.cloak_lock = c.lock;
        refer(&rig.obj, rig.obj.tow_partner, c.towing ? &towed : nullptr);
        // Far from due, so no detection roll interferes, and non-zero, so that the clearing on
        // leaving state 2 can be seen.
        rig.obj.detect_timer = 50000;
        rig.obj.cloak_step();
        EXPECT_EQ(rig.obj.cloak_state, c.state_after) << c.name;
        if (c.state_after != 2) {
            EXPECT_EQ(rig.obj.detect_timer, 0) << c.name;
        }
    }
}

// Runs the cloaked object for a simulated time and counts shimmers.
int shimmers_over(cloak_rig& rig, int steps) {
    int count = 0;
    for (int i = 0; i < steps; ++i) {
        const bool before = rig.obj.shimmer_timer != 0;
        rig.obj.cloak_step();
        if (!before && rig.obj.shimmer_timer != 0) ++count;
    }
    return count;
}

TEST(CloakStep, ACloakedShipShimmersBeforeEachDetectionRoll) {
    // A fixed seed makes the rolls repeatable. With 60 to 90 seconds between rolls, the 600
    // simulated seconds hold at least six.
    game::srand(7);
    cloak_rig rig;
    rig.obj.cloak_state = 2;
    officer_skill = 100;
    EXPECT_GT(shimmers_over(rig, 6000), 0);  // ten minutes of 100 ms steps
    EXPECT_FALSE(reports.empty());
    // Each shimmer switched the dissolve tree on and off again.
    ASSERT_FALSE(tree_switches.empty());
    EXPECT_TRUE(tree_switches.front());
    // The run may stop in the middle of a shimmer, so a last switch to on is accepted only while
    // the shimmer timer still runs.
    EXPECT_FALSE(tree_switches.back() && rig.obj.shimmer_timer == 0);
    EXPECT_TRUE(player_craft->status_flags & 0x20);

    // A probe never shimmers and is never reported; nor does a ship the
    // carrier's device sees through shimmer.
    game::srand(7);
    cloak_rig probe(12);
    probe.obj.cloak_state = 2;
    officer_skill = 100;
    EXPECT_EQ(shimmers_over(probe, 6000), 0);
    EXPECT_TRUE(reports.empty());
    game::srand(7);
    cloak_rig seen;
    seen.obj.cloak_state = 2;
    device_ready = true;
    EXPECT_EQ(shimmers_over(seen, 6000), 0);
}

TEST(CloakStep, AShimmerThatRunsOutAtExactlyZeroEnds) {
    cloak_rig rig;
    rig.obj.cloak_state = 2;
    rig.obj.detect_timer = 50000;
    // Two steps of 25 ms take 50 to exactly 0, which must already count as the end. The shimmer is
    // started by hand, so the only switch recorded is the one to off.
    rig.obj.shimmer_timer = 50;
    step_ms = 25;
    rig.obj.cloak_step();
    rig.obj.cloak_step();
    EXPECT_EQ(rig.obj.shimmer_timer, 0);
    ASSERT_EQ(tree_switches.size(), 1u);
    EXPECT_FALSE(tree_switches[0]);
}

TEST(CloakStep, TacticalOfficerReports) {
    struct Case {
        const char* name;
        int skill;
        bool countermeasures;
        bool carrier;
        double distance;
        const char* report;
    };
    // Countermeasures silence an officer of skill 90 but not one of 91. The carrier's distance
    // picks the message: one at 50000, the other at 150000.
    const Case cases[] = {
        {"near", 100, false, true, 50000, "KVV86ITO/KVV86ITO.WAV"},
        {"far", 100, false, true, 150000, "KVV86JTO/KVV86JTO.WAV"},
        {"countermeasures, skill 90", 90, true, true, 50000, nullptr},
        {"countermeasures, skill 91", 91, true, true, 50000, "KVV86ITO/KVV86ITO.WAV"},
        {"no skill", 0, false, true, 50000, nullptr},
        {"officer absent", -1, false, true, 50000, nullptr},
        {"local craft is not the carrier", 100, false, false, 50000, nullptr},
    };
    for (const Case& c : cases) {
        cloak_rig rig;
        officer_skill = c.skill;
        rig.carrier_ship.frame_flags = c.countermeasures ? 0x80 : 0;
        rig.carrier_ship.is_carrier = c.carrier;
        rig.carrier_ship.position = vec3d(c.distance, 0, 0);
        rig.obj.cloak_state = 2;
        for (int i = 0; i < 50; ++i) {  // fifty rolls: a skill of 91 or more is sure to report
            // Zeroing the timer makes a roll due in every step. The roll sets the next interval,
            // and the lower bound allows for one 100 ms step already taken off it.
            rig.obj.detect_timer = 0;
            rig.obj.cloak_step();
            EXPECT_GE(rig.obj.detect_timer, 60000 - 100) << c.name;
            EXPECT_LT(rig.obj.detect_timer, 90000) << c.name;
        }
        if (c.report) {
            ASSERT_FALSE(reports.empty()) << c.name;
            EXPECT_EQ(reports.front(), c.report) << c.name;
        } else {
            EXPECT_TRUE(reports.empty()) << c.name;
        }
    }
}

TEST(CloakStep, StatesOtherThanCloakedClearTheTimers) {
    // `progress` stays 0 in a new rig, so neither effect finishes here and the timers are cleared
    // while it is still running.
    for (int32_t state : {1, 3}) {
        cloak_rig rig;
        rig.obj.cloak_state = state;
        rig.obj.detect_timer = 1234;
        rig.obj.shimmer_timer = 20;
        rig.obj.cloak_step();
        EXPECT_EQ(rig.obj.detect_timer, 0);
        EXPECT_EQ(rig.obj.shimmer_timer, 0);
    }
    cloak_rig rig;  // and state 0 does nothing at all
    rig.obj.detect_timer = 1234;
    rig.obj.cloak_step();
    EXPECT_EQ(rig.obj.detect_timer, 1234);
}

}  // namespace
