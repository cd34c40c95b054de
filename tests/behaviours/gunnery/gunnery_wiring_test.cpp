// Gunfire through the programs' own wiring: the region pass fires a craft's
// guns when its tactics ask, the world step flies the shots and the
// collision pass lands them on the target.
#include "motion/craft_tactics.h"
#include "motion/motion_state.h"
#include "tests/behaviours/gunnery/gunnery_fixture.h"
#include "world/regions/region_pass.h"

namespace {

using namespace gunnery_test;

enum : int { kFighter = 1, kBolt };

class GunneryWiring : public GunneryWorld {
protected:
    void SetUp() override {
        GunneryWorld::SetUp();
        cls(kFighter).category = 22;
        cls(kFighter).flags = 0x01;  // does not fly: its guns fire along its nose
        cls(kFighter).weapon_range = 2000;
        cls(kFighter).reload_ms = 500;
        cls(kFighter).hull = 1000;
        cls(kFighter).gun_count = 1;
        cls(kFighter).guns = &gun_;
        cls(kBolt).top_speed = 1000;
        cls(kBolt).lifetime = 3000;
        cls(kBolt).damage = 120;
        gun_ = {{8, 0, 0}, {9, 0, 0}};
        loaded_regions = &space;
    }
    void TearDown() override {
        loaded_regions = nullptr;
        scratch_approach = scratch_destination = scratch_position = vec3d();
        GunneryWorld::TearDown();
    }
    hardpoint gun_;
    gun_mount guns_[1];
};

TEST_F(GunneryWiring, ACraftsGunfireHitsItsTarget) {
    dynamic* shooter = object(kFighter);
    guns_[0].shot_class = kBolt;
    shooter->gun_slots = guns_;
    dynamic* target = object(kFighter, {600, 0, 0}, 1);
    target->hull = target->hull_max = 1000;
    for (uint8_t& c : target->system_condition) c = 100;
    make_hostile(shooter, target);
    refer(shooter, shooter->target, target);
    // What the tactics leave behind when they ask for fire at the target ahead.
    scratch_approach = scratch_destination = target->position;
    scratch_position = shooter->position;
    seam_fire_requested(shooter);
    ASSERT_EQ(shots(), 1);
    const int32_t before = target->hull;
    for (int step = 0; step < 10 && shots() > 0; ++step) shell_seams.world_regions_step(100);
    EXPECT_EQ(shots(), 0) << "the bolt struck";
    EXPECT_EQ(before, 1000);
    EXPECT_LT(target->hull, 1000) << "the bolt did damage";
    shooter->gun_slots = nullptr;
}

}  // namespace
