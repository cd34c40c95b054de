// Turrets: targets kept within their arc and range, shared out among the
// turrets, shots only along a clear line, beams and their announcements, and
// the gun sound setting.
#include <cmath>
#include <memory>
#include <numbers>

#include "tests/support/scratch_dir.h"
#include "tests/behaviours/gunnery/gunnery_fixture.h"
#include "behaviours/gunnery/gunnery_common.h"

namespace {

using namespace gunnery_test;

// Drives the turret pass, seam_fire_turrets, over a ship with two turrets and checks which target
// a turret keeps, when it fires and what it leaves in its mount. The pass takes candidates from
// the ship's tracked list, and a mount's target and wait decide whether it searches, holds or
// shoots. Mounts and list are fixture members handed to the newest ship, so a test fills them
// after ship() and before the pass. Remote beams, gun sounds and muzzle beams are checked through
// calls of their own.
enum : int { kShip = 1, kBolt, kBeam, kEnemy, kGroundUnit };

// Degrees are counted from the x axis, where both turrets point, so 59 and 61 fall on either side
// of the arc's edge.
vec3d at_angle(double degrees, double distance) {
    const double r = degrees * std::numbers::pi / 180.0;
    return {distance * std::cos(r), distance * std::sin(r), 0.0};
}

class TurretFire : public GunneryWorld {
protected:
    void SetUp() override {
        GunneryWorld::SetUp();
        cls(kShip).category = 1;
        cls(kShip).weapon_range = 1000;
        cls(kShip).reload_ms = 500;
        cls(kShip).turret_count = 2;
        cls(kShip).turrets = points_;
        cls(kBolt).top_speed = 1000;
        cls(kBolt).lifetime = 3000;
        cls(kBeam).flags = 0x20000;
        // A beam's lifetime becomes the mount's beam_time, which is why the beam tests look for
        // 400.
        cls(kBeam).lifetime = 400;
        cls(kEnemy).category = 22;
        // The copy has to follow the kShip lines above: it takes over their range and turret
        // points, so a ship switched to this class still has turrets.
        cls(kGroundUnit) = cls(kShip);
        cls(kGroundUnit).category = 14;
        points_[0] = points_[1] = {{0, 0, 0}, {1, 0, 0}};  // both along the ship's nose
    }

    // A second call in one test takes the mounts and the list away from the first ship, which
    // still points at them; finish with the first ship before making another.
    dynamic* ship(int shot = kBolt, int c = kShip) {
        dynamic* d = object(c);
        for (turret_mount& t : turrets_) {
            // Nulling the raw pointer first means the destructor finds no reference to follow,
            // even if clear_region has already freed the old target.
            held_ref_backdoor::raw(t.target) = nullptr;  // the fixture's mounts start over for each ship
            std::destroy_at(&t);
            std::construct_at(&t);
            t.shot_class = static_cast<int16_t>(shot);
        }
        d->turret_slots = turrets_;
        d->tracked = tracked_;
        d->max_tracked = 4;
        for (held_ref& q : tracked_) held_ref_backdoor::raw(q) = nullptr;
        ship_ = d;
        return d;
    }
    // Hostile twice over: race 1 against the ship's 0, and a grudge on both sides. A test that
    // wants peace has to undo both.
    dynamic* enemy(dynamic* of, const vec3d& at, int c = kEnemy) {
        dynamic* e = object(c, at, 1);
        make_hostile(of, e);
        return e;
    }

    hardpoint points_[2];
    turret_mount turrets_[2];
    held_ref tracked_[4];
    dynamic* ship_ = nullptr;  // the last ship made: the holder of the mounts and the list
};

TEST_F(TurretFire, ATargetOffTheArcIsDroppedForTheFirstContactWithinIt) {
    dynamic* s = ship();
    dynamic* off = enemy(s, at_angle(61, 500));
    dynamic* within = enemy(s, at_angle(59, 500));
    // The contact off the arc comes first in the list as well, so the turret must pass over it
    // there too and go on to the second entry.
    refer(ship_, tracked_[0], off);
    refer(ship_, tracked_[1], within);
    refer(ship_, turrets_[0].target, off);
    seam_fire_turrets(s);
    EXPECT_EQ(turrets_[0].target, within);
    // Neither the 300 ms of an empty search nor the 500 ms of a blocked shot was set.
    EXPECT_EQ(turrets_[0].wait, 0);
}

TEST_F(TurretFire, WithNoCandidateATurretWaits300msBeforeLookingAgain) {
    dynamic* s = ship();
    cls(kShip).turret_count = 1;
    seam_fire_turrets(s);
    EXPECT_EQ(turrets_[0].target, nullptr);
    EXPECT_EQ(turrets_[0].wait, 300);
    refer(ship_, tracked_[0], enemy(s, {500, 0, 0}));
    seam_fire_turrets(s);
    EXPECT_EQ(turrets_[0].target, nullptr) << "still waiting";
    turrets_[0].wait = 0;  // the object update counted it down
    seam_fire_turrets(s);
    EXPECT_EQ(turrets_[0].target, tracked_[0]);
}

TEST_F(TurretFire, TurretsShareContactsOutAndDoubleUpOnASingleOne) {
    dynamic* s = ship();
    refer(ship_, tracked_[0], enemy(s, {500, 0, 0}));
    // 100 m aside at 500 m is about 11 degrees, well within the arc, so it is the sharing and not
    // the arc that parts the two turrets.
    refer(ship_, tracked_[1], enemy(s, {500, 100, 0}));
    seam_fire_turrets(s);
    EXPECT_EQ(turrets_[0].target, tracked_[0]);
    EXPECT_EQ(turrets_[1].target, tracked_[1]);

    dynamic* t = ship();
    refer(ship_, tracked_[0], enemy(t, {400, 0, 0}));
    seam_fire_turrets(t);
    EXPECT_EQ(turrets_[0].target, tracked_[0]);
    EXPECT_EQ(turrets_[1].target, tracked_[0]);
}

TEST_F(TurretFire, AShotWaitsForAClearLine) {
    dynamic* s = ship();
    dynamic* target = enemy(s, {500, 0, 0});
    // Made with object() and not enemy(), so it bears no grudge: it blocks the line without being
    // a target itself.
    dynamic* blocker = object(kEnemy, {250, 0, 0});
    refer(ship_, turrets_[0].target, target);
    refer(ship_, turrets_[1].target, target);
    seam_fire_turrets(s);
    EXPECT_EQ(shots(), 0);
    EXPECT_EQ(turrets_[0].wait, 500);
    EXPECT_EQ(turret_line_target(s, 0), blocker);

    // 50 m aside takes its 10 m sphere off the line.
    blocker->position = blocker->old_position = {250, 50, 0};
    // The 500 ms wait would otherwise still hold the turrets back in the next call.
    turrets_[0].wait = turrets_[1].wait = 0;
    seam_fire_turrets(s);
    EXPECT_EQ(shots(), 2);
    EXPECT_GT(turrets_[0].reload, 0);
}

// A turret aims its shot where a moving craft will be when the shot gets there.
TEST_F(TurretFire, AShotLeadsAMovingCraft) {
    cls(kShip).turret_count = 1;
    dynamic* s = ship();
    dynamic* target = enemy(s, {500, 0, 0});
    target->velocity = {0, 300, 0};
    refer(ship_, turrets_[0].target, target);
    seam_fire_turrets(s);
    ASSERT_EQ(shots(), 1);
    const projectile* shot = static_cast<const projectile*>(space.projectiles);
    // The shot covers 1000t while the craft moves 300t sideways from 500 m off: (1000t)² = 500² +
    // (300t)², so t is about 0.524 s, the lead about 157 m and dir.y / dir.x about 0.314.
    const double time = 500.0 / std::sqrt(1000.0 * 1000.0 - 300.0 * 300.0);
    const vec3d dir = shot->placement.axes.column(0);
    EXPECT_NEAR(dir.y / dir.x, 300.0 * time / 500.0, 1e-3) << "aimed at the lead point";
}

TEST_F(TurretFire, RangeEdges) {
    cls(kShip).turret_count = 1;
    struct row {
        double gap;  // between the two spheres
        // With a weapon range of 1000 a turret engages below twice the range and fires below once
        // the range; both limits are exclusive, as 2000 and 1000 show.
        bool engaged, fired;
    } rows[] = {{2000, false, false}, {1999, true, false}, {1000, true, false}, {999, true, true}};
    for (const row& r : rows) {
        clear_region();
        dynamic* s = ship();
        dynamic* target = enemy(s, {r.gap + 10.0, 0, 0});  // two radii of 5
        EXPECT_EQ(turret_can_engage(s, target, 0), r.engaged) << r.gap;
        refer(ship_, turrets_[0].target, target);
        seam_fire_turrets(s);
        EXPECT_EQ(shots(), r.fired ? 1 : 0) << r.gap;
    }
}

TEST_F(TurretFire, WhatATurretNeverEngages) {
    cls(kShip).turret_count = 1;
    struct row {
        const char* what;
        void (*change)(dynamic* ship, dynamic* target, dynamic_class& target_class);
    } rows[] = {
        {"cloaked", [](dynamic*, dynamic* t, dynamic_class&) { t->cloak_state = 2; }},
        {"waiting for the server", [](dynamic*, dynamic* t, dynamic_class&) { t->state_bits |= 0x20; }},
        {"disabled", [](dynamic*, dynamic* t, dynamic_class&) { t->disabled = 1; }},
        {"a person", [](dynamic*, dynamic*, dynamic_class& k) { k.category = 5; }},
        {"ignored", [](dynamic*, dynamic* t, dynamic_class&) { t->ignore = 1; }},
        {"not hostile", [](dynamic*, dynamic* t, dynamic_class&) { t->alliances->grudge = 0, t->race = 0; }},
        {"a mine, to a ground unit", [](dynamic* s, dynamic*, dynamic_class& k) {
             s->class_record = s->class_record_full = &objdefs[kGroundUnit];
             k.category = 10;
         }},
    };
    for (const row& r : rows) {
        clear_region();
        // The person and mine rows change the class itself, which clear_region does not restore;
        // without this line a later row would start from the wrong category.
        cls(kEnemy).category = 22;
        dynamic* s = ship();
        dynamic* target = enemy(s, {500, 0, 0});
        // Proves the target could be engaged before the change, so the refusal below is due to
        // that row alone.
        ASSERT_TRUE(turret_can_engage(s, target, 0));
        r.change(s, target, cls(kEnemy));
        EXPECT_FALSE(turret_can_engage(s, target, 0)) << r.what;
    }
}

TEST_F(TurretFire, ABeamIsHeldAndAnnouncedButNotFromADeadCarrierArray) {
    cls(kShip).turret_count = 1;
    dynamic* s = ship(kBeam);
    dynamic* target = enemy(s, {500, 0, 0});
    refer(ship_, turrets_[0].target, target);
    seam_fire_turrets(s);
    EXPECT_EQ(turrets_[0].beam_time, 400);
    EXPECT_EQ(turrets_[0].announce, 1);
    EXPECT_NEAR(turrets_[0].beam_end.x, 1000.0, 1e-3) << "out to the weapon range";
    EXPECT_EQ(shots(), 0);

    // The player's carrier: a turret array at strength 0 starts nothing.
    seam_carrier_turret_strength = [](int) { return 0; };
    // ship() rebuilds the shared mount, so the zeros below cannot be hidden or faked by the first
    // ship's beam.
    dynamic* carrier = ship(kBeam);
    carrier->craft_slot = 0;
    refer(ship_, turrets_[0].target, enemy(carrier, {500, 0, 0}));
    seam_fire_turrets(carrier);
    EXPECT_EQ(turrets_[0].beam_time, 0);
    EXPECT_EQ(turrets_[0].announce, 0);
}

TEST_F(TurretFire, ARemoteBeamIsSetUpOnceAndNeverAnnouncedAgain) {
    dynamic* s = ship(kBeam);
    dynamic* first = enemy(s, {500, 0, 0});
    dynamic* second = enemy(s, {0, 500, 0});
    // Set beforehand so that the 0 below shows the call clearing it.
    turrets_[1].announce = 1;
    turret_fire_remote(s, 1, first);
    EXPECT_EQ(turrets_[1].target, first);
    EXPECT_EQ(turrets_[1].beam_time, 400);
    EXPECT_EQ(turrets_[1].remote_beam, 1);
    EXPECT_EQ(turrets_[1].announce, 0);

    // The second call is turned away, yet it must still clear the announcement; otherwise a beam
    // that came from the network would be announced again.
    turrets_[1].announce = 1;
    turret_fire_remote(s, 1, second);
    EXPECT_EQ(turrets_[1].target, first) << "a beam from the network is already set up";
    EXPECT_EQ(turrets_[1].announce, 0);
    turret_fire_remote(s, 7, second);  // no such turret: nothing
    turret_fire_remote(s, -1, second);
}

TEST_F(TurretFire, GunSoundsFollowTheSetting) {
    test_support::ScratchDir dir;
    ASSERT_TRUE(g_config.BuildDefaults("game_config.ini"));
    dynamic* s = ship();
    dynamic* ai = enemy(s, {500, 0, 0});
    player_craft = &player_ships[3];
    struct row {
        const char* setting;
        bool at_ai, at_player;
    } rows[] = {{"ALL", true, true}, {"AT MY CRAFT", false, true}, {"OFF", false, false}, {"all", false, false}};
    // The setting is matched exactly, case included: "all" is not "ALL" and silences both craft,
    // just as "OFF" does.
    for (const row& r : rows) {
        g_config.SetString("NpcCraftGunSounds", r.setting);
        EXPECT_EQ(gunnery::gun_sound_wanted(ai), r.at_ai) << r.setting;
        EXPECT_EQ(gunnery::gun_sound_wanted(player_craft), r.at_player) << r.setting;
    }
}

TEST_F(TurretFire, MuzzleBeamsLeaveInTheStepTheirTimeRunsOut) {
    dynamic* s = ship();
    for (int32_t life : {125, 60}) {
        muzzle_beam* b = new muzzle_beam;
        b->life = life;
        // life counts down, so kind keeps the starting value to tell the two beams apart.
        b->kind = life;
        muzzle_beam** tail = &s->muzzle_beams;
        while (*tail) tail = &(*tail)->next;
        *tail = b;
    }
    // With steps of 60 the beam of 125 goes to 65, 5 and then below zero, leaving in the third
    // tick; the beam of 60 reaches exactly 0 and leaves in the first.
    step_ms = 60;
    seam_tick_impact_marks(s);
    ASSERT_NE(s->muzzle_beams, nullptr);
    EXPECT_EQ(s->muzzle_beams->kind, 125);
    EXPECT_EQ(s->muzzle_beams->next, nullptr);
    seam_tick_impact_marks(s);
    EXPECT_NE(s->muzzle_beams, nullptr) << "5 ms left";
    seam_tick_impact_marks(s);
    EXPECT_EQ(s->muzzle_beams, nullptr);
}

}  // namespace
