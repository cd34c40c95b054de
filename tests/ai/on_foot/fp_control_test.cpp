// The player's control on foot: walking and running, side steps, the
// jetpack's fuel threshold, the frame of no time, the gas giant, the grenade
// fuse in the hand.
#include <string>

#include "tests/ai/on_foot/gear_fixture.h"

#include "ai/on_foot/on_foot_seams.h"
#include "motion/controls/flight_keys.h"
#include "motion/persons/persons_seams.h"
#include "motion/seams.h"
#include "platform/window.h"
#include "shell/window_proc.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

using namespace flight_keys;

std::string g_death;
std::string g_fired;

// Sends the key through the window procedure, so the control code reads it from the input state
// that real keys fill. A key stays down until its key-up event or a window_input_reset.
void press(int scan, bool down = true) {
    platform::window_event e;
    e.type = down ? platform::window_event_type::key_down : platform::window_event_type::key_up;
    e.scan = scan;
    window_proc(e);
}

class ControlTest : public GearTest {
protected:
    void SetUp() override {
        GearTest::SetUp();
        // Keys left down by the previous test would otherwise steer this one.
        window_input_reset();
        surface_.surface = 1;
        cls_.category = 5;
        // The player's record is one for the whole program: every test starts it afresh.
        p_.placement.reset();
        p_.position = p_.velocity = p_.push_velocity = vec3d();
        p_.speed = 0.0f;
        p_.jetpack_mode = 0;
        p_.in_space = p_.run_toggle = p_.detector_out = 0;
        p_.movement_state = kMoveFollow;
        p_.armed_throwable = -1;
        p_.fuse_ms = p_.item_sequence = 0;
        p_.class_record = &cls_;
        p_.craft_slot = kSlotOnFoot;
        p_.status = kStatusActive;
        p_.flags = kDynFull;
        p_.region = &surface_;
        p_.landed = 1;
        // The gear belongs to the fixture's gear_; the player's record only borrows it.
        p_.item_mgr = &load();
        p_.item_mgr->SetPosture(kPostureStand);
        p_.jetpack_fuel = 60000;
        player_craft = &p_;
        g_death.clear();
        g_fired.clear();
        // Only item 296 is reported as carried, and that is enough for the jetpack to start.
        seam_commander_has_item = [](int item) { return item == 296; };
        seam_destroy = [](dynamic*, dynamic*, int, const char* reason) { g_death = reason; };
        seam_fp_fire_mount = [](dynamic*, int kind, const char* model) {
            g_fired = std::to_string(kind) + " " + model;
            return static_cast<dynamic*>(nullptr);
        };
    }
    // The player's record outlives the test, so its borrowed gear pointer is cleared and its
    // status text freed here. The base class comes last because it destroys the gear and the body.
    void TearDown() override {
        window_input_reset();
        p_.item_mgr = nullptr;
        delete[] p_.fp_status_text;
        p_.fp_status_text = nullptr;
        p_.craft_slot = -1;
        player_craft = nullptr;
        on_foot_seams_reset();
        persons_seams_reset();
        motion_seams_reset();
        seams_reset();
        GearTest::TearDown();
    }
    // Treats a missing status text as an empty one, so a test cannot tell the two apart.
    std::string caption() const { return p_.fp_status_text ? p_.fp_status_text : ""; }

    region surface_{};
    region space_{};
    dynamic_class cls_{};
    player_ship& p_ = player_ships[kSlotOnFoot];
};

TEST_F(ControlTest, WalkingAndRunningAskForTheirSpeeds) {
    press(kW);
    p_.fp_control(20);
    EXPECT_FLOAT_EQ(p_.speed, 2.5f);
    EXPECT_EQ(caption(), "WALK");
    EXPECT_EQ(p_.item_mgr->GetGait(), kGaitWalk);
    // W is still down from the first press, so this frame sees both keys.
    press(kLeftShift);
    p_.fp_control(20);
    EXPECT_FLOAT_EQ(p_.speed, 9.0f);
    EXPECT_EQ(caption(), "RUN ");
    EXPECT_EQ(p_.item_mgr->GetGait(), kGaitRun);
}

TEST_F(ControlTest, ARunToggleMakesShiftWalk) {
    // The toggle reverses the meaning of shift: the same two keys that gave 9.0 before now give
    // the walking speed of 2.5.
    p_.run_toggle = 1;
    press(kW);
    press(kLeftShift);
    p_.fp_control(20);
    EXPECT_FLOAT_EQ(p_.speed, 2.5f);
}

TEST_F(ControlTest, ASteepSlopeTurnsTheRunKeyOff) {
    p_.placement.axes = mat3{};
    // Angles divide a full turn into 2^32 parts, so 0x20000000 is one eighth of a turn.
    matrix3_rotate_y(&p_.placement, 0x20000000);  // 45 degrees
    press(kW);
    press(kLeftShift);
    p_.fp_control(20);
    EXPECT_FLOAT_EQ(p_.speed, 2.5f);
}

// With no time passed, the held W has no effect: speed and gait stay as they were, and the
// velocity set beforehand is not touched.
TEST_F(ControlTest, AFrameOfNoTimeOnlyClearsTheCaption) {
    press(kW);
    p_.velocity = vec3d(1.0, 0.0, 0.0);
    p_.fp_control(0);
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(p_.speed, 0.0f);
    EXPECT_EQ(p_.velocity.x, 1.0);
    EXPECT_EQ(p_.item_mgr->GetGait(), kGaitIdle);
}

struct strafe_case {
    std::vector<int> keys;
    double left;  // push along the body's left axis
    const char* caption;
};

class Strafes : public ControlTest, public testing::WithParamInterface<strafe_case> {};

TEST_P(Strafes, SideAndBackStepsWorkOnlyAlone) {
    for (int k : GetParam().keys) press(k);
    p_.fp_control(20);
    EXPECT_NEAR(p_.velocity.y, GetParam().left, 1e-6);
    EXPECT_EQ(caption(), GetParam().caption);
}

// A pushes by +1.5 along the left axis and D by -1.5. A second direction key, opposite or
// backward, cancels the step and leaves the person standing.
INSTANTIATE_TEST_SUITE_P(Keys, Strafes,
                         testing::Values(strafe_case{{kA}, 1.5, "WALK LEFT"}, strafe_case{{kD}, -1.5, "WALK RIGHT"},
                                         strafe_case{{kA, kD}, 0.0, "STAND"}, strafe_case{{kA, kS}, 0.0, "STAND"}));

struct jet_case {
    bool space;
    int32_t fuel;
    bool starts;
};

class JetpackStart : public ControlTest, public testing::WithParamInterface<jet_case> {};

// 2 % of a full tank on a planet, 15 % in space.
TEST_P(JetpackStart, TheJetpackNeedsItsShareOfTheTankToStart) {
    const jet_case c = GetParam();
    if (c.space) {
        p_.region = &space_;
        p_.in_space = 1;
    }
    p_.jetpack_fuel = c.fuel;
    press(kF);
    p_.fp_control(20);
    // The mode and the posture must agree in both directions: a refused start leaves the mode at 0
    // and must not put the person in the flying posture either.
    EXPECT_EQ(p_.jetpack_mode != 0, c.starts);
    EXPECT_EQ(p_.item_mgr->GetPosture() == kPostureFly, c.starts);
    if (c.starts) {
        EXPECT_FALSE(p_.landed);
    }
}

// The tank set up holds 60000, so 2 % is 1200 and 15 % is 9000. Each pair tests the last value
// that fails and the first that starts.
INSTANTIATE_TEST_SUITE_P(Fuel, JetpackStart,
                         testing::Values(jet_case{false, 1199, false}, jet_case{false, 1200, true},
                                         jet_case{true, 8999, false}, jet_case{true, 9000, true}));

TEST_F(ControlTest, WithoutTheJetpackItemNothingLifts) {
    seam_commander_has_item = [](int) { return false; };
    press(kF);
    p_.fp_control(20);
    EXPECT_EQ(p_.jetpack_mode, 0);
}

TEST_F(ControlTest, TheRunToggleDoublesTheJetpack) {
    p_.run_toggle = 1;
    press(kF);
    p_.fp_control(20);
    EXPECT_EQ(p_.jetpack_mode, 3);
}

TEST_F(ControlTest, AGasGiantKillsOnTheFirstFrame) {
    seam_gas_giant = [](dynamic*) { return true; };
    p_.fp_control(20);
    EXPECT_EQ(g_death, "Atmosphere");
}

// The frame of 150 ms outlasts the 100 ms left on the fuse. The fuse ends at exactly 0 rather than
// -50, and the slot is disarmed so that the grenade cannot go off again.
TEST_F(ControlTest, AGrenadeHeldTooLongGoesOffInTheHand) {
    p_.armed_throwable = kSlotFragGrenade;
    p_.fuse_ms = 100;
    p_.fp_control(150);
    EXPECT_EQ(g_fired, "9 GRENADE_FRAG.3D");
    EXPECT_EQ(p_.fuse_ms, 0);
    EXPECT_EQ(p_.armed_throwable, -1);
}

// The same 150 ms frame leaves the fuse at 100, since the countdown does not run for the mine's
// slot.
TEST_F(ControlTest, APlacedMineHasNoFuseInTheHand) {
    p_.armed_throwable = kSlotMine;
    p_.fuse_ms = 100;
    p_.fp_control(150);
    EXPECT_EQ(g_fired, "");
    EXPECT_EQ(p_.fuse_ms, 100);
}

TEST_F(ControlTest, AServiceInProgressHoldsTheControls) {
    // While item_sequence is not zero, the held W does not reach the speed.
    p_.item_sequence = 1;
    press(kW);
    p_.fp_control(20);
    EXPECT_EQ(p_.speed, 0.0f);
}

}  // namespace
