#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ai/on_foot/item_mgr.h"
#include "display/view_rules.h"
#include "motion/controls/flight_common.h"
#include "shell/input/flight_modes.h"
#include "tests/world/fake_model.h"
#include "tests/display/view_fixture.h"
#include "world/class_db.h"
#include "world/model_tags.h"
#include "world/posture_codes.h"
#include "world/vec_math.h"

namespace {

TEST(OnFootEye, ShiftsByPersonTypeAndItemSlot) {
    struct eye_case {
        int type, slot;
        double x, y, z;
    } cases[] = {
        {0x1007, 9, -0.09, 0.02, -0.05}, {0x1007, 16, -0.09, 0.02, -0.05}, {0x1007, 10, 0, 0, 0},
        {0x100A, 6, 0.02, 0, -0.09},     {0x100B, 1, 0, 0, 0},             {0x100C, 20, 0.06, 0, 0.18},
        {0x100C, 21, -0.04, 0.01, -0.10}, {0x100F, 15, 0.03, 0.02, -0.12}, {0x1010, 1, 0, 0, 0},
    };
    for (const eye_case& c : cases) {
        const vec3d e = onfoot_eye_offset(c.type, c.slot);
        EXPECT_DOUBLE_EQ(e.x, c.x) << std::hex << c.type << std::dec << " slot " << c.slot;
        EXPECT_DOUBLE_EQ(e.y, c.y);
        EXPECT_DOUBLE_EQ(e.z, c.z);
    }
}

// The eye of each station: a craft's class eye point, moved back in the rear
// views (twice in the fighter's); a person's eye height by posture.
TEST_F(ViewTest, TheStationsEyeComesFromTheClassTheRearViewAndThePosture) {
    dynamic_class c{};
    c.eye_point = {3.0, 0.5, 1.0};
    craft->class_record = &c;
    struct eye_case {
        int station, view;
        double x, y, z;
    } cases[] = {
        {1, 6, -3, -0.5, -1}, {1, 7, 17, -0.5, -1}, {1, 8, -3, -0.5, -1},
        {0, 1, 7, -0.5, -1},  {2, 13, 7, -0.5, -1}, {3, 19, -3, -0.5, -1},
    };
    for (const eye_case& e : cases) {
        station(e.station);
        const vec3d v = station_eye_vector(*craft, e.view);
        EXPECT_DOUBLE_EQ(v.x, e.x) << "view " << e.view;
        EXPECT_DOUBLE_EQ(v.y, e.y) << "view " << e.view;
        EXPECT_DOUBLE_EQ(v.z, e.z) << "view " << e.view;
    }
    station(4);
    EXPECT_DOUBLE_EQ(station_eye_vector(*craft, 24).z, -1.6) << "no gear: standing";
    kvItemMgr gear;
    craft->item_mgr = &gear;
    const struct {
        int posture;
        double height;
    } postures[] = {{kPostureStand, 1.6}, {kPostureCrouch, 0.9}, {kPostureProne, 0.5}, {kPostureSwim, 0.5}, {kPostureJump, 1.6}};
    for (const auto& p : postures) {
        gear.SetPosture(p.posture);
        const vec3d v = station_eye_vector(*craft, 25);
        EXPECT_DOUBLE_EQ(v.z, -p.height) << "posture " << p.posture;
        EXPECT_DOUBLE_EQ(v.x, 0.0) << "posture " << p.posture;
    }
    craft->item_mgr = nullptr;
    craft->class_record = nullptr;
}

// The turret seat of a ground vehicle: the eye over and behind its barrels,
// looking along the last barrel; out of the seat the eye is the station's.
TEST_F(ViewTest, TheGunnersEyeSitsOverAndBehindTheBarrelsAndLooksAlongThem) {
    FakeModel model;
    fake_node* barrel = model.add("gun_barrel", model.root);
    // Engine axes (x, y, z) are game (z, -x, y): the first barrel level
    // ahead, the second raised at 45 degrees beside it.
    FakeModel::tag(barrel, kTagGun, kvVector(0, 1, 0), kvVector(0, 1, 2));
    FakeModel::tag(barrel, kTagGun, kvVector(2, 1, 0), kvVector(2, 3, 2));
    dynamic_class c{};
    c.category = 17;
    craft->class_record = &c;
    craft->class_record_full = &c;
    station(3);
    craft->turret_group = 1;
    craft->turret_index = 0;
    craft->mounts[1][0].barrel = FakeModel::as_node(barrel);
    craft->mounts[1][0].tag_kind = kTagGun;
    craft->mounts_filled = 1;
    craft->mounts_present_bits = 1u << kMountsPerGroup;  // group 1, mount 0
    matrix3_rotate_z(&craft->placement, 0x40000000u);    // the vehicle turned a quarter

    vec3d eye{1, 2, 3};
    mat3 axes;
    flight_modes.mouse_flight = false;
    EXPECT_FALSE(gun_mount_eye(*craft, &eye, &axes)) << "not in the turret seat";
    EXPECT_DOUBLE_EQ(eye.x, 1.0);

    flight_modes.mouse_flight = true;
    ASSERT_TRUE(gun_mount_eye(*craft, &eye, &axes));
    flight_modes.mouse_flight = false;
    // Bases average (0, -1, 1) and muzzles (2, -1, 2), both raised 3 m; the
    // eye vector is minus the base plus eight times the barrel.
    EXPECT_NEAR(eye.x, 16.0, 1e-6);
    EXPECT_NEAR(eye.y, 1.0, 1e-6);
    EXPECT_NEAR(eye.z, 4.0, 1e-6);
    const vec3d forward = axes.column(0);
    const vec3d nose = craft->placement.axes.column(0);
    const double r = std::sqrt(0.5);
    ASSERT_NEAR(std::abs(nose.y), 1.0, 1e-6);
    EXPECT_NEAR(forward.x, 0.0, 1e-5) << "along the raised barrel, turned with the vehicle";
    EXPECT_NEAR(forward.y, r * nose.y, 1e-5);
    EXPECT_NEAR(forward.z, r, 1e-5);

    craft->mounts[1][0].tag_kind = kTagMissile;
    flight_modes.mouse_flight = true;
    EXPECT_FALSE(gun_mount_eye(*craft, &eye, &axes)) << "no barrel answers: the station's eye stays";
    flight_modes.mouse_flight = false;
    craft->class_record = nullptr;
    craft->class_record_full = nullptr;
}

using HudAttitude = ViewTest;

// The turns read the sine table, which start-up fills.
class ViewTurn : public testing::Test {
protected:
    void SetUp() override { sin_table_init(); }
};
using GameMatrix = ViewTurn;

// View axes facing heading h (16-bit angle units) on a level course.
placement heading_axes(double h) {
    const double a = h * 2 * M_PI / 65536.0;
    placement p;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    const float m[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    std::copy(m, m + 9, p.axes.m);
    return p;
}

TEST_F(HudAttitude, HeadingComesFromTheForwardAxisOnBothHalvesOfTheCircle) {
    hud_attitude_update(craft.get(), heading_axes(0x2000));
    EXPECT_EQ(craft->hud_pitch, 0);
    EXPECT_EQ(craft->hud_pitch_cos, kFixedOne);
    EXPECT_NEAR(craft->hud_roll, 0, 2);
    EXPECT_NEAR(craft->hud_heading, 0x2000, 4);
    // Facing backward the inverse sine alone would fold onto the front half.
    hud_attitude_update(craft.get(), heading_axes(0x6000));
    EXPECT_NEAR(craft->hud_heading, 0x6000, 4);
    hud_attitude_update(craft.get(), heading_axes(-0x6000));
    EXPECT_NEAR(craft->hud_heading, 0x8000 + 0x2000, 4);
}

TEST_F(HudAttitude, RollAndPitchFollowTheAxes) {
    placement rolled;
    matrix3_rotate_x(&rolled, 0x10000000u);  // 22.5 degrees
    hud_attitude_update(craft.get(), rolled);
    EXPECT_NEAR(std::abs(craft->hud_roll), 0x1000, 4);
    EXPECT_EQ(craft->hud_pitch, 0);

    placement vertical;
    matrix3_rotate_y(&vertical, 0xC0000000u);  // nose vertical: the pitch cosine all but 0
    hud_attitude_update(craft.get(), vertical);
    EXPECT_NEAR(std::abs(craft->hud_pitch), 0x4000, 64);  // the inverse sine table ends a step short
    EXPECT_LE(std::abs(craft->hud_roll_sin), 0x3FFFFFFF);
    EXPECT_LE(std::abs(craft->hud_heading_y), 0x3FFFFFFF);
}

TEST_F(ViewTurn, ForwardCockpitViewsLookDownAndRaiseTheHorizon) {
    placement p;
    EXPECT_EQ(view_turn(&p, 6, 768), 384 - 32);
    EXPECT_LT(p.axes.m[6], 0.0f);  // forward axis dips
    placement foot;
    EXPECT_EQ(view_turn(&foot, 24, 768), 384);
    EXPECT_EQ(foot.changed, 0);  // on foot, forward: no turn
}

TEST_F(ViewTurn, EachDirectionTurnsItsWay) {
    auto forward_after = [](int view) {
        placement p;
        view_turn(&p, view, 480);
        return p.axes.column(0);
    };
    EXPECT_NEAR(forward_after(1).x, -1.0, 1e-4);  // rear
    EXPECT_NEAR(forward_after(20).x, 1.0, 1e-5);  // 20 is no view: no turn
    // The vehicle's left view 30 turns as every left view does, opposite to the right views.
    const vec3d left = forward_after(30), right = forward_after(21);
    EXPECT_NEAR(std::fabs(left.y), 1.0, 1e-4);
    EXPECT_NEAR(left.y, forward_after(2).y, 1e-4);
    EXPECT_NEAR(left.y, -right.y, 1e-4);  // the sine table's ends differ slightly
    // The left view looks along the side axis, where a left yaw turns the nose.
    placement yawed;
    player_flight::yaw_left(&yawed, 0x10000000u);
    EXPECT_GT(yawed.axes.column(0).y, 0.1);
    EXPECT_GT(left.y, 0.99);
    EXPECT_GT(forward_after(16).z, 0.99);  // up, a hair past straight up
    EXPECT_LT(forward_after(17).z, -0.99);
}

TEST_F(GameMatrix, HalfTurnAboutZNegatesTheFirstTwoColumnsAndMarksTheChange) {
    placement p;
    const float before[9] = {0.6f, 0.8f, 0.0f, -0.8f, 0.6f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::copy(before, before + 9, p.axes.m);
    matrix3_rotate_z(&p, 0x80000000u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_FLOAT_EQ(p.axes.m[3 * r], -before[3 * r]);
        EXPECT_FLOAT_EQ(p.axes.m[3 * r + 1], -before[3 * r + 1]);
        EXPECT_FLOAT_EQ(p.axes.m[3 * r + 2], before[3 * r + 2]);
    }
    EXPECT_EQ(p.changed, 1);
    placement q;
    matrix3_rotate_z(&q, 0);
    EXPECT_EQ(q.changed, 0);
}

TEST_F(GameMatrix, LongerThanComparesTheLengthNotTheComponents) {
    const vec3d v(3, 4, 0);
    EXPECT_TRUE(v.is_beyond(4.5f));  // no component above 4.5, length 5
    EXPECT_FALSE(v.is_beyond(5.0f));
    EXPECT_FALSE(vec3d(std::nan(""), 0, 0).is_beyond(1.0f));
    EXPECT_EQ(vec3d_negate(v).y, -4.0);
}

}  // namespace
