/*
 * Builds small scenes in a test region, runs mainly region_update_dynamics over them with a step
 * in milliseconds, and checks what the step left behind. Class records filled in by the fixture
 * decide how an object behaves. Spent shots are freed during the pass, so the fixture puts its own
 * function in front of the shot removal hook and keeps a copy of their last values. Grenade
 * contact and shot tumbling are also checked by direct calls to the flight functions, where the
 * test supplies the step itself.
 */
#include <gtest/gtest.h>

#include <map>

#include "shell/config/customized_config.h"
#include "tests/support/scratch_dir.h"
#include "tests/world/combat/combat_fixture.h"
#include "world/combat/shots.h"
#include "world/combat/weapon_fire.h"
#include "world/regions/region_pass.h"

namespace {

using combat_test::CombatWorld;

// Indexes for cls(), counted from 1. SetUp adjusts the records a test depends on; kBolt keeps what
// the base fixture gives it.
enum : int { kGuided = 1, kStation, kCarrier, kPerson, kBolt, kFixed, kDud, kGrenade, kRocket };

// What a shot held when the region's purge freed it, by its address: the
// tests look at spent shots after the step that frees them.
struct freed_shot {
    int16_t class_index;
    // Takes the type of the shot's own field, so negative values such as -1 survive the copy.
    decltype(projectile::lifetime) lifetime;
    vec3d position;
};
// Keyed by address, and a freed address can be handed out again: a shot made after a purge in the
// same test could be mistaken for an older one. SetUp empties the map between tests.
std::map<const projectile*, freed_shot> freed_shots;
void (*installed_shot_remove)(projectile*) = nullptr;

// The values are copied before the earlier handler runs, so nothing it does to the shot can reach
// the record. It is a free function because the hook is a plain function pointer and cannot carry
// the fixture.
void remember_freed_shot(projectile* s) {
    freed_shots[s] = {s->class_index, s->lifetime, s->position};
    if (installed_shot_remove) installed_shot_remove(s);
}

class Shots : public CombatWorld {
protected:
    // The base runs first, so the handler saved here is the one it leaves installed, and the class
    // values below are applied on top of its own.
    void SetUp() override {
        CombatWorld::SetUp();
        freed_shots.clear();
        // Must be saved before the hook is replaced; in the other order remember_freed_shot would
        // save itself and call itself without end.
        installed_shot_remove = seam_shot_particles_remove;
        seam_shot_particles_remove = remember_freed_shot;
        cls(kGuided).flags = 0x4000;
        cls(kGuided).category = 21;
        cls(kStation).category = 26;
        cls(kCarrier).category = 24;
        cls(kPerson).category = 5;
        cls(kFixed).flags = kClassFixedShot;
        // An odd value to recognise: the spent-shot test finds it in the shot once its class has
        // been switched.
        cls(kDud).lifetime = 777;
        cls(kGrenade).category = 29;
        cls(kGrenade).flags = 0x4000;
        cls(kRocket).flags = 0x4000;
        cls(kRocket).top_speed = 300;
        // Works as a percentage of top speed per second: a 100 ms step gains 300 * 0.5 * 0.1 = 15.
        cls(kRocket).acceleration = 50.0f;
    }
    // Undoes SetUp in reverse, so the base tears down with the handler it had left in place.
    void TearDown() override {
        seam_shot_particles_remove = installed_shot_remove;
        CombatWorld::TearDown();
    }
    // The shot as it is, or as it was when the purge freed it.
    static freed_shot seen(const projectile* s) {
        // The map is asked first and by pointer value alone, because reading through s after a
        // purge would touch freed memory.
        const auto it = freed_shots.find(s);
        return it != freed_shots.end() ? it->second : freed_shot{s->class_index, s->lifetime, s->position};
    }
};

// The pass counts hostile guided weapons and loose persons afresh each time
// and sets the crowding bits only past their limits.
TEST_F(Shots, CrowdingBitsFollowTheCountsOfThisPass) {
    struct row {
        int weapons;
        int launcher_class;
        int persons;
        int16_t expected;
    };
    // The rows stand on both sides of each limit: 16 hostile weapons are accepted and 17 are not,
    // 8 loose persons are accepted and 9 are not. The bit for the launcher's kind needs no crowd,
    // as 5 weapons from a carrier already set it.
    const row rows[] = {
        {16, kStation, 0, kRegionStationWeapons},
        {17, kStation, 0, kRegionHostileWeapons | kRegionStationWeapons},
        {17, kCarrier, 0, kRegionHostileWeapons | kRegionCarrierWeapons},
        {5, kCarrier, 0, kRegionCarrierWeapons},
        {0, kStation, 8, 0},
        {0, kStation, 9, kRegionLoosePersons},
    };
    for (const row& r : rows) {
        // Without this the objects of the previous row would be counted again.
        clear_region();
        space.flags = kRegionCrowdBits;  // stale bits of an earlier pass
        dynamic* launcher = object(r.launcher_class);
        for (int i = 0; i < r.weapons; ++i) {
            dynamic* made = object(kGuided, {1000.0 * i, 0, 0});
            refer(made, made->launcher, launcher);
        }
        for (int i = 0; i < r.persons; ++i) object(kPerson);
        region_update_dynamics(40, &space, true);
        EXPECT_EQ(space.flags & kRegionCrowdBits, r.expected) << r.weapons << " weapons, " << r.persons << " persons";
    }
}

TEST_F(Shots, WeaponsOfThePlayersSideAndPersonsOnASurfaceDoNotCrowd) {
    dynamic* own = object(kCarrier);
    // Slot 0 puts the carrier on the players' side, so its 20 weapons, past the limit of 16, set
    // no bit.
    own->craft_slot = 0;
    for (int i = 0; i < 20; ++i) {
        dynamic* made = object(kGuided);
        refer(made, made->launcher, own);
    }
    // 12 persons would exceed the limit of 8 in open space. One pass judges both groups, so the
    // surface setting holds for the weapons too.
    space.surface = 1;
    for (int i = 0; i < 12; ++i) {
        dynamic* made = object(kPerson);
        refer(made, made->launcher, object(kStation));
    }
    region_update_dynamics(40, &space, true);
    EXPECT_EQ(space.flags & kRegionCrowdBits, 0);
}

// Shots are aged and flown by the programs' own region pass.
TEST_F(Shots, TheRegionPassAgesAndFliesShots) {
    projectile* flying = shot(kBolt, {10, 0, 0});
    flying->lifetime = 1000;
    flying->velocity = {100, 0, 50};
    // Shorter than the 40 ms step: the timer must stop at 0 instead of going to -10, and the link
    // to the shooter goes with it.
    flying->arm_timer = 30;
    dynamic* shooter = object(kStation);
    refer(flying, flying->source, shooter);
    projectile* unlimited = shot(kBolt, {5, 5, 5});
    unlimited->velocity = {100, 0, 0};
    projectile* debris = shot(kBolt, {0, 0, 0});
    debris->flags |= kShotAsteroidDebris;
    debris->velocity = {0, 10, 0};
    projectile* ending = shot(kBolt);
    // Runs out within the step. The expected result is -1, not 30 - 40 = -10, and the shot gets no
    // movement in that step.
    ending->lifetime = 30;
    ending->velocity = {100, 0, 0};

    region_update_dynamics(40, &space, true);

    EXPECT_NEAR(flying->position.x, 14.0, 1e-5);
    EXPECT_NEAR(flying->position.z, 2.0, 1e-5);
    EXPECT_DOUBLE_EQ(flying->old_position.x, 10.0) << "the collision pass sweeps from the start of the step";
    EXPECT_NEAR(flying->new_position.x, 14.0, 1e-5);
    EXPECT_EQ(flying->lifetime, 960);
    EXPECT_EQ(flying->arm_timer, 0);
    EXPECT_EQ(flying->source, nullptr) << "an arm timer run out frees the shot to hit its launcher";
    EXPECT_TRUE(space.flags & kRegionWeaponMoved);
    EXPECT_DOUBLE_EQ(unlimited->position.x, 5.0) << "lifetime 0 neither ages nor moves";
    EXPECT_EQ(unlimited->lifetime, 0);
    EXPECT_NEAR(debris->position.y, 0.4, 1e-5) << "asteroid debris moves without a lifetime";
    EXPECT_EQ(seen(ending).lifetime, -1);
    EXPECT_DOUBLE_EQ(seen(ending).position.x, 0.0) << "an expired shot stays where it is";
}

TEST_F(Shots, ASpentShotBecomesADudAndIsDestroyed) {
    dud_class = kDud;
    projectile* spent = shot(kBolt);
    // Already spent when the pass begins, so this pass ends it instead of ageing it.
    spent->lifetime = -2;
    projectile* fixed = shot(kFixed);
    fixed->lifetime = -2;
    region_update_dynamics(40, &space, true);

    // A single ending also shows that the fixed shot, spent in the same way, was removed without
    // one and without turning into a dud.
    ASSERT_EQ(endings().size(), 1u);
    EXPECT_EQ(endings()[0].object, spent);
    EXPECT_EQ(endings()[0].killer, nullptr);
    EXPECT_EQ(endings()[0].reason, "Energy Depletion");
    EXPECT_EQ(seen(spent).class_index, kDud);
    EXPECT_EQ(seen(spent).lifetime, 777);
    EXPECT_EQ(seen(fixed).class_index, kFixed);
}

TEST_F(Shots, AShotTumblesAboutItsSpinAxis) {
    projectile* s = shot(kBolt);
    s->lifetime = 5000;
    s->head_vector = {0, 0, 1};
    s->head_word = 0x4000;  // 90 degrees a second
    // One full second at a quarter turn a second carries the forward axis from x onto y. The check
    // uses the absolute value, so either direction of turn passes.
    projectile_flight(s, 1000);
    const vec3d forward = s->placement.axes.column(0);
    EXPECT_NEAR(forward.x, 0.0, 1e-3);
    EXPECT_NEAR(std::abs(forward.y), 1.0, 1e-3);
}

// A grenade striking the ground below 9 m/s rests at once; faster ones
// bounce back with 0.3 of their vertical speed until they are slow enough.
TEST_F(Shots, GrenadeComesToRestOrBounces) {
    space.surface = 1;
    struct row {
        double speed;
        bool rests;
    };
    for (const row& r : {row{8.9, true}, row{9.5, false}}) {
        // The centre is at 0.05 with a radius of 0.1, so the grenade touches the ground in its
        // first step.
        dynamic* g = object(kGrenade, {0, 0, 0.05});
        g->radius = 0.1f;
        g->velocity = {0, 0, -r.speed};
        // grenade_flight is called directly here, so the test fills in the working position
        // beforehand.
        scratch_position = g->position;
        g->grenade_flight(0.01f);
        EXPECT_EQ(g->bounce_state == 3, r.rests) << r.speed;
        if (r.rests) {
            EXPECT_DOUBLE_EQ(vec3d_length(g->velocity), 0.0);
            EXPECT_NEAR(g->position.z, 0.1, 1e-6) << "raised to lie on the ground";
        } else {
            // The bounce comes before gravity: 9.5 * 0.3 = 2.85 upward, less 0.098 for the 0.01 s
            // step, leaves 2.752.
            EXPECT_NEAR(g->velocity.z, r.speed * 0.3 - 9.8 * 0.01, 1e-4);
        }
    }
}

TEST_F(Shots, ADroppedGrenadeBouncesOnceAndSettlesThroughTheRegionPass) {
    space.surface = 1;
    dynamic* g = object(kGrenade, {0, 0, 10});
    g->radius = 0.1f;
    g->velocity = {2, 0, 0};
    int passes = 0, bounces = 0;
    // 500 passes of 20 ms allow ten seconds, so a grenade that never settles fails the test
    // instead of hanging it.
    while (g->bounce_state != 3 && passes < 500) {
        const uint8_t before = g->bounce_state;
        region_update_dynamics(20, &space, true);
        // The change to state 3 is the settling and is not counted as a bounce.
        if (g->bounce_state != before && g->bounce_state != 3) ++bounces;
        ++passes;
    }
    EXPECT_EQ(g->bounce_state, 3);
    EXPECT_EQ(bounces, 1) << "14 m/s at the first contact, about 4 m/s at the second";
    EXPECT_NEAR(g->position.z, 0.1, 1e-3);
    // A loose bound: falling 9.9 m takes about 1.4 s, which at 2 m/s is already some 2.8 m
    // sideways.
    EXPECT_GT(g->position.x, 1.0);
    EXPECT_GT(g->fuse_time, 0) << "the object update runs the grenade's fuse";
}

TEST_F(Shots, AnUnguidedWeaponAcceleratesAndStrikesTheGround) {
    dynamic* rocket = object(kRocket, {0, 0, 100});
    rocket->velocity = {100, 0, 0};
    region_update_dynamics(100, &space, true);
    EXPECT_NEAR(rocket->speed, 300 * 0.1 * 0.5, 1e-3) << "the gain of this step";
    EXPECT_NEAR(rocket->velocity.x, 115.0, 1e-3);
    // 100 * 0.1 = 10 and not 11.5, so the rocket moves with the velocity it had before this step's
    // gain.
    EXPECT_NEAR(rocket->position.x, 10.0, 1e-3);

    space.surface = 1;
    // 2000 a second for 100 ms is 200 down, twice the rocket's height, so it meets the ground
    // within this step.
    rocket->velocity = {0, 0, -2000};
    region_update_dynamics(100, &space, true);
    ASSERT_EQ(endings().size(), 1u);
    EXPECT_EQ(endings()[0].reason, "Ground Impact");
}

TEST_F(Shots, TheStrikeCameraReturnsToItsNearDistanceAndStops) {
    strike_camera_region = &space;
    strike_camera_mode = 3;
    camera_distance = 200.0f;
    int steps = 0;
    while (strike_camera_mode == 3 && steps < 100) {
        region_update_dynamics(100, &space, true);
        // Checked after each step, so overshooting the near distance is caught even if a later
        // step would correct it.
        EXPECT_GE(camera_distance, 152.4f);
        ++steps;
    }
    EXPECT_EQ(strike_camera_mode, 0);
    EXPECT_FLOAT_EQ(camera_distance, 152.4f);
    // A global pointer to the fixture's region, which must not outlive the test.
    strike_camera_region = nullptr;
}

// The local player's gun trigger fires the craft's guns and, on the pad,
// rumbles at half strength for ten passes.
TEST_F(Shots, TheGunTriggerFiresAndRumblesTenPasses) {
    local_player = true;
    test_support::ScratchDir dir;
    g_config.BuildDefaults("game_config.ini");
    g_config.SetInt("Controller", 4);
    // Static so that the lambdas below can reach them without captures, as plain function pointers
    // require. They are cleared because statics keep their contents if the test is repeated.
    static std::vector<int> stores, motors;
    stores.clear();
    motors.clear();
    seam_craft_has_gun = [](dynamic*) { return true; };
    seam_launch_stores = [](dynamic*, int kind) { stores.push_back(kind); };
    seam_pad_motors = [](int low, int) { motors.push_back(low); };
    hardpoint gun{};
    cls(kStation).gun_count = 1;
    cls(kStation).guns = &gun;
    player_ship& craft = player_ships[1];
    craft.class_index = kStation;
    craft.class_record = craft.class_record_full = &cls(kStation);
    craft.status = kStatusActive;
    craft.flags = kDynHeadSet | kDynFull;
    craft.region = &space;
    craft.weapons_selected = 1;
    space.objects = space.objects_tail = &craft;
    player_craft = &craft;

    gun_fire_request = 1;
    int passes = 0;
    // The first pass has to run before the condition is looked at, since it is the pass that
    // starts the rumble.
    do {
        region_update_dynamics(40, &space, true);
        ++passes;
    } while (rumble_active && passes < 50);
    space.objects = space.objects_tail = nullptr;  // the player's records are not the region's to free
    EXPECT_EQ(stores, std::vector<int>{1});
    // Two motor calls in ten passes: half of 0xFFFF to start, then 0 to stop.
    EXPECT_EQ(motors, (std::vector<int>{0x7FFF, 0}));
    EXPECT_EQ(passes, 10);
    EXPECT_EQ(gun_fire_request, 0);
    // The class record would otherwise keep pointing at gun, a local of this test.
    cls(kStation).guns = nullptr;
    g_config.SetInt("Controller", 2);
    craft.weapons_selected = 0;
    craft.region = nullptr;
}

}  // namespace
