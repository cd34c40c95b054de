/*
 * Flies guided weapons at a craft by stepping a region in slices of 100 ms and checks how they
 * steer, strike the ground and set off a target's disruption. The fixture fills two class records
 * after the base set-up, and missile_at builds a weapon already in flight with its target linked.
 * Each test then steps the region and reads the outcome from the objects, the region or the
 * recorded endings.
 */
#include <gtest/gtest.h>

#include "tests/world/combat/combat_fixture.h"
#include "world/combat/combat_seams.h"
#include "world/regions/region_pass.h"
#include "world/vec_math.h"

namespace {

using combat_test::CombatWorld;

enum : int { kMissile = 1, kCraft };

class GuidedFlight : public CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        cls(kMissile).flags = 0x4000;
        cls(kMissile).category = 21;
        cls(kMissile).lifetime = 30000;
        cls(kMissile).top_speed = 600;
        cls(kMissile).cruise_speed = 300;
        cls(kMissile).launch_speed = 100;
        cls(kMissile).acceleration = 1.0f;
        cls(kCraft).category = 22;
    }
    // Time flown is the class's lifetime less the weapon's own, so a weapon given the full 30000
    // counts as just launched.
    dynamic* missile_at(const vec3d& at, dynamic* target) {
        dynamic* m = object(kMissile, at);
        refer(m, m->target, target);
        m->lifetime = 30000;
        m->velocity = {100, 0, 0};
        m->speed = 100.0f;
        return m;
    }
};

// Through the programs' per-frame update a guided weapon turns toward its
// target and closes on it.
TEST_F(GuidedFlight, AGuidedWeaponHomesOnItsTarget) {
    dynamic* target = object(kCraft, {3000, 1500, 0});
    dynamic* m = missile_at({}, target);
    const float start = vec3d_length(vec3d_sub(target->position, m->position));
    // Twenty steps of 100 make two seconds of flight.
    for (int i = 0; i < 20; ++i) region_update_dynamics(100, &space, true);
    EXPECT_GT(m->placement.axes.column(0).y, 0.05) << "turned toward the target";
    EXPECT_LT(vec3d_length(vec3d_sub(target->position, m->position)), start);
    EXPECT_LT(m->speed, 700.0f) << "the speed stays within the class's reach";
    EXPECT_TRUE(space.flags & 0x40);
}

TEST_F(GuidedFlight, OnASurfaceItStrikesTheGroundFirst) {
    // The ground impact needs a surface region; the weapon starts one unit up with its nose down.
    space.surface = 1;
    dynamic* target = object(kCraft, {3000, 0, 0});
    dynamic* m = missile_at({0, 0, 1}, target);
    matrix3_rotate_y(&m->placement, 0xC0000000u);  // nose down
    region_update_dynamics(100, &space, true);
    ASSERT_EQ(endings().size(), 1u);
    EXPECT_EQ(endings()[0].object, m);
    EXPECT_EQ(endings()[0].reason, "Ground Impact");
}

// A target that can fire, with its shields up, starts its disruption once the
// weapon has flown ten seconds and is armed.
TEST_F(GuidedFlight, AShieldedTargetStartsItsDisruption) {
    seam_craft_can_fire = [](dynamic*) { return true; };
    dynamic* target = object(kCraft, {800, 0, 0});
    target->shields = 50;
    dynamic* fresh = missile_at({}, target);
    // With the weapon already armed, only its short flight time can hold the disruption back.
    fresh->arm_timer = 0;
    region_update_dynamics(100, &space, true);
    EXPECT_FALSE(target->mode_bits & 0x80) << "a weapon within ten seconds of its launch";
    dynamic* old = missile_at({0, 100, 0}, target);
    // 15000 left of 30000 means fifteen seconds flown, past the ten required.
    old->lifetime = 15000;
    old->arm_timer = 0;
    region_update_dynamics(100, &space, true);
    EXPECT_TRUE(target->mode_bits & 0x80);
}

}  // namespace
