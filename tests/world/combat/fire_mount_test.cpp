/*
 * Fires guns, turrets and missile tubes through dyn_fire_mount and checks the shot that comes out:
 * where it starts, how fast it flies, how long it lives and what it costs in reload. SetUp writes
 * the class records, arm() lends a shooter the fixture's own gun and turret mounts, and a test
 * then reads the returned shot, the region's lists and the state left in the mounts. Shooters
 * armed in one test share those mounts, so arming a second one changes the shot class of the
 * first. The mounts belong to the fixture and must be detached before the objects are torn down.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "tests/world/combat/combat_fixture.h"
#include "world/combat/shots.h"
#include "world/combat/weapon_fire.h"
#include "world/regions/region_pass.h"
#include "world/vec_math.h"

namespace {

using combat_test::CombatWorld;

// Class indexes for this file's own records, which SetUp fills in by hand; the numbers don't match
// those of the damage fixture.
enum : int { kShooter = 1, kBolt, kBeam, kTarget, kMissile, kCarrier };

// Adds one gun, one turret and one tube to the combat world, with round numbers that let the
// expected values be worked out by hand.
class FireMount : public CombatWorld {
protected:
    void SetUp() override {
        // The base set-up runs first, and the class records are then changed on top of it.
        CombatWorld::SetUp();
        step_ms = 40;
        cls(kShooter).reload_ms = 200;
        // At the bolt's speed of 1000 this range takes 2 s to cross, which is less than the bolt's
        // own lifetime of 3 s, so the range decides how long a gun shot lives.
        cls(kShooter).weapon_range = 2000;
        cls(kShooter).gun_count = 1;
        cls(kShooter).guns = &gun_point_;
        cls(kShooter).turret_count = 1;
        cls(kShooter).turrets = &turret_point_;
        cls(kShooter).tube_count = 1;
        // The tube shares the gun's hardpoint, so a missile also starts at x = 10.
        cls(kShooter).tubes = &gun_point_;
        cls(kBolt).top_speed = 1000;
        cls(kBolt).lifetime = 3000;
        cls(kBolt).damage = 120;
        cls(kBeam).flags = 0x20000;
        cls(kBeam).lifetime = 400;
        cls(kMissile).flags = 0x4000;
        cls(kMissile).launch_speed = 50;
        // Copied once the shooter's record is complete, pointers included; a later change to the
        // shooter's counts or reload wouldn't reach it.
        cls(kCarrier) = cls(kShooter);
        // The first point is the muzzle and the second lies one unit further along x, so both
        // barrels point straight ahead. The records hold addresses, so filling the points this
        // late is fine.
        gun_point_ = {{10, 0, 0}, {11, 0, 0}};
        turret_point_ = {{0, 0, 5}, {1, 0, 5}};
    }

    // A shooter of class c with one gun and one turret firing shots of class shot.
    dynamic* shooter(int c = kShooter, int shot = kBolt) {
        dynamic* d = object(c);
        arm(d, shot);
        return d;
    }
    // Stores pointers to the fixture's arrays and copies nothing: the reload and beam state of a
    // shot can be read from guns_ and turrets_ afterwards.
    void arm(dynamic* d, int shot) {
        guns_[0].shot_class = turrets_[0].shot_class = static_cast<int16_t>(shot);
        d->gun_slots = guns_;
        d->turret_slots = turrets_;
    }
    void TearDown() override {
        // Reaches just the objects in the region's list. Player ship records aren't in it, so
        // tests that arm one must clear its pointers themselves.
        for (dynamic* d = space.objects; d; d = d->next_dynamic()) d->gun_slots = nullptr, d->turret_slots = nullptr;
        CombatWorld::TearDown();
    }

    gun_mount guns_[1];
    turret_mount turrets_[1];
    hardpoint gun_point_, turret_point_;
};

TEST_F(FireMount, AGunShotFliesFromTheMuzzleAndAddsTheReload) {
    dynamic* ai = shooter();
    ai->velocity = {100, 0, 0};
    projectile* shot = static_cast<projectile*>(dyn_fire_mount(&space, kFireGun, 0, nullptr, ai, 0, nullptr, 0, -1));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(space.projectiles, shot);
    // 200 + 2 * 40 = 280.
    EXPECT_EQ(ai->reload, 280) << "an AI craft adds twice the step time to the class reload";
    EXPECT_NEAR(shot->position.x, 10.0, 1e-3);
    EXPECT_NEAR(shot->velocity.x, 1100.0, 1e-2) << "a shooter flying forward lends the shot its velocity";
    EXPECT_EQ(shot->lifetime, 2000) << "the shooter's range at the shot's speed";
    EXPECT_EQ(shot->launcher, ai);
    EXPECT_TRUE(shot->flags & 0x2000000);

    ai->craft_slot = 3;  // one of the player's craft
    // Firing adds to what is there, so the 280 must be cleared for the plain 200 to show.
    ai->reload = 0;
    ai->velocity = {-100, 0, 0};
    shot = static_cast<projectile*>(dyn_fire_mount(&space, kFireGun, 0, nullptr, ai, 0, nullptr, 0, -1));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(ai->reload, 200);
    EXPECT_NEAR(shot->velocity.x, 1000.0, 1e-2) << "flying backwards lends nothing";
}

TEST_F(FireMount, WhatFiresNothing) {
    dynamic* ai = shooter();
    struct row {
        int kind, index;
        const char* why;
    };
    // The missing name is passed with all the rows, but it matters to the two kinds that look a
    // record up by name. The shooter has a single gun, so index 1 is the first one out of range.
    for (const row& r : {row{8, 0, "kind 8"}, row{13, 0, "kind 13"}, row{14, 0, "kind 14"}, row{99, 0, "unknown"},
                         row{kFireGun, 1, "gun past the count"}, row{kFireTurretAimed, 0, "aimed turret without target"},
                         row{kFireHandShot, 0, "no record of that name"}, row{kFireBesideLeft, 0, "no record"}})
        EXPECT_EQ(dyn_fire_mount(&space, r.kind, r.index, nullptr, ai, 0, "NOPE.3D", 0, -1), nullptr) << r.why;
    // Null results alone could hide a shot left behind in the list.
    EXPECT_EQ(space.projectiles, nullptr);
}

TEST_F(FireMount, ABeamGunHoldsItsBeamInsteadOfAShot) {
    dynamic* ai = shooter(kShooter, kBeam);
    ai->position = ai->placement.origin = {0, 0, 100};
    EXPECT_EQ(dyn_fire_mount(&space, kFireGun, 0, nullptr, ai, 0, nullptr, 0, -1), nullptr);
    EXPECT_EQ(space.projectiles, nullptr);
    // The beam's class lifetime of 400 goes into the mount as its firing time; there is no shot
    // object to carry it.
    EXPECT_EQ(guns_[0].firing, 400);
    EXPECT_NEAR(guns_[0].beam_start.x, 10.0, 1e-3);
    // Muzzle at 10 plus the range of 2000.
    EXPECT_NEAR(guns_[0].beam_end.x, 2010.0, 1e-2) << "the beam reaches the shooter's range";
    EXPECT_NEAR(guns_[0].beam_end.z, 100.0, 1e-3);
}

// An aimed turret leads its target; a target faster than the shot, or one
// the shot would not reach in its lifetime, gets no shot.
TEST_F(FireMount, AnAimedTurretLeadsOrHoldsFire) {
    dynamic* ai = shooter();
    // Placed at the turret's height, z = 5, so the lead is a matter of x and y alone.
    dynamic* target = object(kTarget, {1000, 0, 5});
    target->velocity = {0, 300, 0};
    projectile* shot =
        static_cast<projectile*>(dyn_fire_mount(&space, kFireTurretAimed, 0, target, ai, 0, nullptr, 0, -1));
    ASSERT_NE(shot, nullptr);
    // The shot meets the target when (1000t)² = 1000² + (300t)², so t is about 1.048 s. The target
    // has then moved 314.5 along y, a slope of 0.3145.
    const double t = 1000.0 / std::sqrt(1000.0 * 1000.0 - 300.0 * 300.0);
    const vec3d dir = shot->placement.axes.column(0);
    EXPECT_NEAR(dir.y / dir.x, 300.0 * t / 1000.0, 1e-3) << "aimed at the lead point";
    EXPECT_EQ(shot->lifetime, 2500) << "range at speed plus half a second";
    // No step time is added here, unlike the 280 of an AI craft's fixed gun.
    EXPECT_EQ(turrets_[0].reload, 200);

    // Moving sideways as fast as the shot flies, the target can't be met: the equation for t has
    // no solution.
    target->velocity = {0, 1000, 0};
    EXPECT_EQ(dyn_fire_mount(&space, kFireTurretAimed, 0, target, ai, 0, nullptr, 0, -1), nullptr);
    target->velocity = vec3d();
    target->position = {5000, 0, 5};
    EXPECT_EQ(dyn_fire_mount(&space, kFireTurretAimed, 0, target, ai, 0, nullptr, 0, -1), nullptr)
        << "5 s of flight against a 3 s lifetime";
}

TEST_F(FireMount, AManualTurretShotStartsFarOutAlongTheBarrel) {
    dynamic* ai = shooter();
    projectile* shot =
        static_cast<projectile*>(dyn_fire_mount(&space, kFireTurretManual, 0, nullptr, ai, 0, nullptr, 0, -1));
    ASSERT_NE(shot, nullptr);
    // The turret's muzzle is at x = 0, so the shot starts 1024 units out along the barrel, at the
    // turret's own height.
    EXPECT_NEAR(shot->position.x, 1024.0, 1e-2);
    EXPECT_NEAR(shot->position.z, 5.0, 1e-3);
    EXPECT_NEAR(shot->velocity.x, 1000.0, 1e-2);
}

// The carrier's weapon power scales its turret shots' damage by (p + 2) / 12
// and its turret reload by (p + 8) / 18.
TEST_F(FireMount, TheCarriersWeaponPowerScalesDamageAndReload) {
    // A global record, set up by hand because object() doesn't make it; what the test lends it is
    // taken back at the end.
    player_ship& carrier = player_ships[kSlotCarrier];
    carrier.class_index = kCarrier;
    carrier.class_record = carrier.class_record_full = &cls(kCarrier);
    carrier.status = kStatusActive;
    carrier.flags = kDynHeadSet | kDynFull;
    carrier.region = &space;
    carrier.position = carrier.placement.origin = vec3d();
    carrier.placement.reset();
    arm(&carrier, kBolt);
    dynamic* target = object(kTarget, {500, 0, 5});
    struct row {
        int power;
        int damage, reload;
    };
    // With power 0 the damage is 120 * 2 / 12 = 20 and the reload 200 * 8 / 18 = 88.9, cut to 88.
    // With power 4 they are 60 and 133. The mount isn't reset between rows, so the reload is set
    // rather than added, and a running reload doesn't stop dyn_fire_mount.
    for (const row& r : {row{10, 120, 200}, row{0, 20, 88}, row{4, 60, 133}}) {
        carrier.weapon_power = static_cast<uint8_t>(r.power);
        projectile* shot =
            static_cast<projectile*>(dyn_fire_mount(&space, kFireTurretAimed, 0, target, &carrier, 0, nullptr, 0, -1));
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->damage, r.damage) << "power " << r.power;
        EXPECT_EQ(turrets_[0].reload, r.reload) << "power " << r.power;
    }
    carrier.gun_slots = nullptr;
    carrier.turret_slots = nullptr;
    // Power 10 is where both scales equal 1.
    carrier.weapon_power = 10;
    carrier.region = nullptr;
}

// The player's ground vehicle fires its fixed gun along the look placement
// its controls keep, the sight line's tilt at least; a fighter's guns
// converge on the sights straight ahead, whatever its look in gun mode.
TEST_F(FireMount, APlayersGroundVehicleFiresAlongItsLookAndAFighterAtItsSights) {
    // The look depends on the control settings, so the test starts from the defaults with no
    // controller. The configuration is global and is put back to its defaults at the end.
    g_config.BuildDefaults("game_config.ini");
    g_config.SetInt("Controller", kControllerNone);
    player_ships_set_roles();
    struct row {
        int slot;
        bool along_look;
    };
    for (const row& r : {row{33, true}, row{1, false}}) {
        player_ship& p = player_ships[r.slot];
        p.class_index = kShooter;
        p.class_record = p.class_record_full = &cls(kShooter);
        p.status = kStatusActive;
        p.flags = kDynHeadSet | kDynFull;
        p.region = &space;
        p.placement.reset();
        p.gun_mode = 1;  // the fighter's SCROLL key: its look follows the inputs too
        arm(&p, kBolt);
        // Must run before the shot: it updates second_placement, the look that the vehicle's gun
        // follows.
        p.flight_controls(100);
        const vec3d look = p.second_placement.axes.column(0);
        // With a level look both rows would expect the same direction, and the test couldn't tell
        // the two rules apart.
        ASSERT_GT(std::fabs(look.z), 0.05f) << "slot " << r.slot << ": the look keeps the sight line's tilt";

        projectile* shot = static_cast<projectile*>(dyn_fire_mount(&space, kFireGun, 0, nullptr, &p, 0, nullptr, 0, -1));
        ASSERT_NE(shot, nullptr) << "slot " << r.slot;
        const vec3d along = shot->placement.axes.column(0);
        const vec3d want = r.along_look ? look : vec3d(1, 0, 0);
        EXPECT_NEAR(along.x, want.x, 1e-3) << "slot " << r.slot;
        EXPECT_NEAR(along.y, want.y, 1e-3) << "slot " << r.slot;
        EXPECT_NEAR(along.z, want.z, 1e-3) << "slot " << r.slot;

        p.gun_slots = nullptr;
        p.turret_slots = nullptr;
        p.region = nullptr;
        p.class_record = p.class_record_full = nullptr;
        p.status = 0;
        p.flags = 0;
        // The record is global, so the borrowed mounts, region and class are dropped before the
        // reset and nothing of this fixture stays behind in it.
        player_ship_reset(&p);
    }
    g_config.BuildDefaults("game_config.ini");
}

TEST_F(FireMount, AMissileIsAFullObjectLinkedAfterItsTarget) {
    dynamic* ai = shooter();
    ai->velocity = {10, 0, 0};
    dynamic* target = object(kTarget, {3000, 0, 0});
    // A second object behind the target shows that the missile is linked between the two and not
    // at the end of the list.
    dynamic* last = object(kTarget);
    dynamic* missile = static_cast<dynamic*>(dyn_fire_mount(&space, kFireMissile, 0, target, ai, kMissile, nullptr, 0, -1));
    ASSERT_NE(missile, nullptr);
    EXPECT_TRUE(missile->flags & kDynFull);
    EXPECT_EQ(target->next, missile);
    EXPECT_EQ(missile->next, last);
    EXPECT_EQ(missile->target, target);
    // The launch speed of 50 plus the shooter's 10.
    EXPECT_NEAR(missile->velocity.x, 60.0, 1e-3);
    EXPECT_NEAR(missile->position.x, 10.0, 1e-3);
}

// A shot fired through the programs' wiring flies in the next region pass.
TEST_F(FireMount, AFiredShotFliesInTheRegionPass) {
    dynamic* ai = shooter();
    projectile* shot = static_cast<projectile*>(dyn_fire_mount(&space, kFireGun, 0, nullptr, ai, 0, nullptr, 0, -1));
    ASSERT_NE(shot, nullptr);
    region_update_dynamics(40, &space, true);
    // From the muzzle at 10, a step of 40 ms at speed 1000 adds 40, and the same 40 ms come off
    // the lifetime of 2000.
    EXPECT_NEAR(shot->position.x, 50.0, 1e-2);
    EXPECT_EQ(shot->lifetime, 1960);
}

TEST_F(FireMount, AShotIntoARegionThatIsNotLoadedIsNotKept) {
    dynamic* ai = shooter();
    // Zero-initialised, so its loaded mark is 0; the shooter itself is in the loaded region, which
    // leaves the target region as the reason for the refusal.
    region unloaded{};
    EXPECT_EQ(dyn_fire_mount(&unloaded, kFireGun, 0, nullptr, ai, 0, nullptr, 0, -1), nullptr);
    EXPECT_EQ(unloaded.projectiles, nullptr);
}

TEST_F(FireMount, AGunWithABeamTagAddsTwoMuzzleBeamRecords) {
    dynamic* ai = shooter();
    // The expected width of 10 fits this radius times the 0.5 passed below.
    ai->radius = 20.0f;
    dyn_add_beam_effect(ai, {10, 0, 0}, {20, 0, 0}, 0.5f, 4);
    ASSERT_NE(ai->muzzle_beams, nullptr);
    const muzzle_beam* first = ai->muzzle_beams;
    const muzzle_beam* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr);
    // The first record carries the kind passed in, and the second, of kind 10, is linked behind
    // it.
    EXPECT_EQ(first->kind, 4);
    EXPECT_EQ(second->kind, 10);
    EXPECT_FLOAT_EQ(first->width, 10.0f);
    EXPECT_EQ(first->life, 125);
    EXPECT_EQ(first->flags, 0x2000008u);
    EXPECT_NEAR(vec3d_length(first->points[0]), 10.0, 0.05) << "the width, through the fixed-point turn";
    // The two points are at right angles as seen from the origin, so the beam's cross-section has
    // two independent directions.
    EXPECT_NEAR(vec3d_dot(first->points[0], first->points[1]), 0.0, 1e-3);
}

}  // namespace
