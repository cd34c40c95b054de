// Turret and barrel nodes turned toward the target: smoothing back to rest,
// the barrel's rest elevation against the pitch limits, mounts under the
// hull, yaw kept within a turn, the aim itself, and the nodes a turret carries.
#include <cmath>
#include <numbers>

#include "motion/controls/controls_seams.h"
#include "tests/behaviours/gunnery/gunnery_fixture.h"
#include "tests/world/fake_model.h"
#include "world/model_tags.h"

namespace {

using namespace gunnery_test;

// Builds a fake model with one turret and one barrel, hangs it on a tank and checks how the mount
// follows a target or settles without one. tank() finds the mount, the aim call moves its yaw and
// pitch a frame at a time, and model_mount_barrel_points tells where the barrel then points. Node
// matrices written through the seam land in the fake nodes, where the tests can read them.
enum : int { kTank = 1 };

float degrees_of(double radians) { return static_cast<float>(radians * 180.0 / std::numbers::pi); }

class TurretMounts : public GunneryWorld {
protected:
    void SetUp() override {
        GunneryWorld::SetUp();
        model_ = std::make_unique<FakeModel>();
        seam_node_set_local_matrix = [](model_node* n, const kvMatrix& m) { reinterpret_cast<fake_node*>(n)->local = m; };
        cls(kTank).category = 14;
    }
    void TearDown() override {
        model_.reset();
        GunneryWorld::TearDown();
    }
    // A turret on the hull at height z with one barrel whose tag runs from
    // the barrel's origin along (engine axes) second.
    fake_node* turret(float z, const kvVector& second) {
        fake_node* t = model_->add("turret_top", model_->root);
        // Engine axes carry height in y, so z goes second here, while a barrel along engine z
        // points forward.
        t->local.SetTranslation(kvVector(0, z, 0));
        fake_node* barrel = model_->add("gun_barrel", t);
        // Positions count from the hull, not from the parent node, so the barrel repeats the
        // turret's height.
        barrel->local.SetTranslation(kvVector(0, z, 0.5f));
        FakeModel::tag(barrel, kTagGun, kvVector(0, 0, 0), second);
        return t;
    }
    dynamic* tank() {
        dynamic* d = object(kTank);
        // This call sets up mounts[0][0], so a test must come through tank() before it touches the
        // mount.
        EXPECT_EQ(d->turret_mount_present(0, 0), 1);
        return d;
    }

    std::unique_ptr<FakeModel> model_;
};

TEST_F(TurretMounts, WithoutATargetAMountSettlesBackByFourQuarterStepsAFrame) {
    turret(1.0f, kvVector(0, 0, 1));
    dynamic* d = tank();
    model_mount& m = d->mounts[0][0];
    m.yaw = 40.0f;
    m.pitch = 20.0f;
    seam_aim_turret_mount(d, 0, -1, nullptr);
    // Four steps that each leave three quarters keep 0.316 of the way to rest: yaw goes from 40 to
    // about 12.7, toward 0.1 and not 0, and pitch from 20 to about 6.3.
    const float left = std::pow(0.75f, 4.0f);
    EXPECT_NEAR(m.yaw, 0.1f + 39.9f * left, 1e-4);
    EXPECT_NEAR(m.pitch, 20.0f * left, 1e-4);
}

TEST_F(TurretMounts, ABarrelRaisedAtRestShiftsItsPitchLimitsOnce) {
    const float rad = 10.0f * std::numbers::pi_v<float> / 180.0f;
    struct row {
        kvVector second;
        float lower, upper;
    } rows[] = {{kvVector(0, 0, 1), 0.0f, 45.0f}, {kvVector(0, std::sin(rad), std::cos(rad)), -10.0f, 35.0f}};
    for (const row& r : rows) {
        clear_region();
        model_.reset();  // its end resets the model seams
        model_ = std::make_unique<FakeModel>();
        turret(1.0f, r.second);
        model_mount& m = tank()->mounts[0][0];
        vec3d a, b;
        // The second pass catches a shift applied again, which would give -20 and 25.
        for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(model_mount_barrel_points(&m, &a, &b, 0));
        EXPECT_NEAR(m.lower_limit, r.lower, 1e-3);
        EXPECT_NEAR(m.upper_limit, r.upper, 1e-3);
        EXPECT_FALSE(model_mount_barrel_points(&m, &a, &b, 1)) << "one barrel tag";
    }
}

TEST_F(TurretMounts, AMountUnderTheHullAimsDownward) {
    // The height below the hull's origin is what turns the limits from 0 to 45 into -45 to 0.
    turret(-1.0f, kvVector(0, 0, 1));
    dynamic* d = tank();
    dynamic* target = object(kTank, {100, 0, -50});
    seam_aim_turret_mount(d, 0, -1, target);
    EXPECT_FLOAT_EQ(d->mounts[0][0].lower_limit, -45.0f);
    EXPECT_FLOAT_EQ(d->mounts[0][0].upper_limit, 0.0f);
}

TEST_F(TurretMounts, TheBarrelComesRoundOntoTheTargetWithItsYawWithinATurn) {
    turret(1.0f, kvVector(0, 0, 1));
    dynamic* d = tank();
    model_mount& m = d->mounts[0][0];
    // The mount keeps its yaw from one bearing to the next, so going from 175 to -175 takes it
    // across the half turn, where an unwrapped yaw would pass 180.
    for (double bearing : {60.0, -120.0, 175.0, -175.0, 10.0}) {
        const double r = bearing * std::numbers::pi / 180.0;
        dynamic* target = object(kTank, {1000 * std::cos(r), 1000 * std::sin(r), 1.5});
        for (int frame = 0; frame < 200; ++frame) {
            seam_aim_turret_mount(d, 0, -1, target);
            ASSERT_LE(std::fabs(m.yaw), 180.0f) << bearing;
        }
        vec3d a, b;
        ASSERT_TRUE(model_mount_barrel_points(&m, &a, &b, 0));
        const float pointing = degrees_of(std::atan2(b.y - a.y, b.x - a.x));
        float off = pointing - static_cast<float>(bearing);
        // Folds the difference into half a turn either way: pointing at -179 for a bearing of 175
        // is 6 degrees off, not -354.
        off = std::remainder(off, 360.0f);
        EXPECT_LT(std::fabs(off), 3.0f) << bearing << " points at " << pointing;
    }
}

TEST_F(TurretMounts, ATurretCarriesNoMoreNodesThanItsMountHolds) {
    fake_node* t = turret(1.0f, kvVector(0, 0, 1));
    std::vector<fake_node*> parts;
    for (int i = 0; i < 9; ++i) {
        parts.push_back(model_->add("part", t));
        parts.back()->local.SetTranslation(kvVector(static_cast<float>(i), 1.0f, 0.0f));
    }
    dynamic* d = tank();
    model_mount& m = d->mounts[0][0];
    // The barrel takes offset 0 and parts 0 to 6 take 1 to 7, which fills the mount; parts 7 and 8
    // get none.
    EXPECT_EQ(m.offset_count, kMountRestOffsets) << "the barrel and seven parts";
    EXPECT_FLOAT_EQ(m.rest_offsets[1].x, 0.0f);
    EXPECT_FLOAT_EQ(m.rest_offsets[1].y, 0.0f) << "relative to the turret";
    const kvMatrix rest7 = parts[7]->local, rest8 = parts[8]->local;
    seam_model_mount_turn(d, 0, 0, 0.0f, 90.0f, 0.04f);
    EXPECT_NE(parts[6]->local.m[0], 1.0f) << "the last part with a rest offset turns";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(parts[7]->local.m[i], rest7.m[i]) << "beyond the eighth node: left alone";
        EXPECT_EQ(parts[8]->local.m[i], rest8.m[i]);
    }
    seam_model_mount_turn(d, 5, 0, 0.0f, 90.0f, 0.04f);  // no such group: nothing
}

}  // namespace
