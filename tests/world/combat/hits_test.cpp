// Hits on objects that are not the player's: the shield/hull/system split,
// disabling, calls for help, credit and the simple objects' health byte.
#include <gtest/gtest.h>

#include "tests/world/combat/damage_fixture.h"
#include "world/combat/hits.h"

using namespace combat_test;

namespace {

// What the script seams report during one test.
struct recorded {
    int scripts_disabled = 0;
    std::vector<std::string> destroyed;
};
// The seam lambdas capture nothing, so they reach the running test's log through this pointer.
recorded* seen = nullptr;

// Every test gets a fresh rig and log; SetUp points the global at the log before any hit can fire
// a script, and TearDown clears it because the log goes with the fixture.
class Hits : public testing::Test {
protected:
    void SetUp() override {
        seen = &log;
        seam_script_fire_disabled = [](dynamic*) { ++seen->scripts_disabled; };
    }
    void TearDown() override { seen = nullptr; }
    recorded log;
    combat_rig rig;
};

TEST_F(Hits, ShieldsAbsorbFirstUnlessBypassed) {
    dynamic* d = rig.make(kFighter);
    // The rig's fighter starts with shields at 100 and hull at 500, so 60 points leave shields at
    // 40 and no remainder.
    d->take_hit(60, nullptr, "test", false, false);
    EXPECT_EQ(d->shields, 40);
    EXPECT_EQ(d->hull, 500) << "nothing reached the hull";

    dynamic* e = rig.make(kFighter);
    e->take_hit(60, nullptr, "test", true, false);
    EXPECT_EQ(e->shields, 100);
    // How the hit divides between hull and systems is random, so only the total can be checked:
    // with 45 on the hull, for example, the systems must have lost 15.
    int systems_lost = 0;
    for (uint8_t h : e->system_condition) systems_lost += 100 - h;
    EXPECT_EQ((500 - e->hull) + systems_lost, 60) << "every point lands on hull or systems";
}

TEST_F(Hits, HullZeroSendsEverythingToSystemsUntilTheObjectIsLost) {
    dynamic* d = rig.make(kFrigate);  // mask 0x10: lost with its fourth system
    d->shields = 0;
    d->hull = 0;
    d->take_hit(150, nullptr, "test", false, false);
    int left = 0;
    for (uint8_t h : d->system_condition) left += h;
    // The conditions add up to 400 before the hit; with no shields or hull to take any of it, 150
    // points leave 250.
    EXPECT_EQ(left, 250);
    // Static so that the captureless lambda can count in it, and set to 0 by hand because a static
    // keeps its value when the test is repeated in one run.
    static int destroyed;
    destroyed = 0;
    seam_script_fire_destroyed = [](dynamic*, dynamic*) { ++destroyed; };
    // 400 is more than the 250 left, so every system reaches 0 however the points are spread.
    d->take_hit(400, nullptr, "test", false, false);
    EXPECT_EQ(destroyed, 1) << "all four systems at 0: destroyed";
    EXPECT_EQ(d->hull, 0);
}

TEST_F(Hits, ShieldsThatAbsorbEverythingLeaveNothingToSplit) {
    // The split draws rand() % damage: a hit the shields swallow whole must not divide by zero.
    dynamic* d = rig.make(kFighter);
    // Damage equal to the shields is the edge case: 100 less 100 leaves a remainder of exactly 0.
    d->take_hit(100, nullptr, "test", false, false);
    EXPECT_EQ(d->shields, 0);
    EXPECT_EQ(d->hull, 500);
}

TEST_F(Hits, LowestIntegrityFromElevenToTenDisablesOnce) {
    dynamic* d = rig.make(kFighter);  // mask 0x0E: first three systems
    d->shields = 0;
    d->hull = 0;
    // The three counted systems add up to 33, an average of 11. Three points off make 30 and 10,
    // and three more make 27 and 9, so each hit moves the integrity by one.
    d->system_condition[0] = d->system_condition[1] = d->system_condition[3] = 11;
    d->system_condition[2] = 0;  // not counted by the mask
    // The conditions were written directly, so the integrity and its recorded low have to be
    // worked out again before the hit.
    d->update_integrity();
    ASSERT_EQ(d->lowest_integrity(), 11);
    d->take_hit(3, nullptr, "test", false, false);
    EXPECT_EQ(d->lowest_integrity(), 10);
    EXPECT_EQ(log.scripts_disabled, 1);
    EXPECT_TRUE(d->disabled);
    EXPECT_EQ(d->sos_timeout(), 300000);
    d->take_hit(3, nullptr, "test", false, false);
    EXPECT_EQ(d->lowest_integrity(), 9);
    EXPECT_EQ(log.scripts_disabled, 1) << "10 to 9 does not disable again";
}

// The cases pin both sides of each limit: a station calls at 25 but not at 26, a fighter at 15 but
// not at 16. A running capture grace silences a fighter that is well below its limit, and cargo
// does not call at all.
TEST_F(Hits, DistressByCategoryAndCaptureGrace) {
    struct {
        int16_t cls;
        int16_t lowest;
        int32_t grace;
        bool sos;
    } cases[] = {
        {kStation, 25, 0, true}, {kStation, 26, 0, false}, {kFighter, 16, 0, false},
        {kFighter, 15, 0, true}, {kFighter, 5, 600000, false}, {kCargo, 5, 0, false},
    };
    for (const auto& c : cases) {
        dynamic* d = rig.make(c.cls);
        d->shields = 0;
        d->capture_grace_ms() = c.grace;
        d->integrity = d->lowest_integrity() = c.lowest;
        // The conditions match the integrity set above, so working it out again during the hit
        // gives the same figure.
        for (uint8_t& h : d->system_condition) h = static_cast<uint8_t>(c.lowest);
        d->hull = 1000000;  // the hit stays on the hull
        d->take_hit(1, nullptr, "test", false, false);
        EXPECT_EQ(d->sos_mark() == 1, c.sos) << c.cls << " at " << c.lowest;
        EXPECT_EQ(d->sos_timeout() != 0, c.sos) << c.cls << " at " << c.lowest;
    }
}

TEST_F(Hits, ShotsCreditTheirLauncherOnlyForWeaponClasses) {
    dynamic* shooter = rig.make(kFighter);
    dynamic* victim = rig.make(kFighter);
    victim->add_alliance(shooter, true);  // a grudge: hostile whatever the races
    struct {
        int16_t shot_class;
        bool credited;
    } cases[] = {{kMissile, true}, {kMine, true}, {kFirstFragment, false}};
    for (const auto& c : cases) {
        // The launcher is passed in as the shot's owner; the victim has only the shot to find its
        // attacker by.
        dynamic shot;  // a shot's head in a whole record: the hit reads it as an object
        shot.init_head(&rig.space, c.shot_class, shooter);
        shot.status = kStatusActive;
        // The victim is shared by all the cases, so its mark is cleared; otherwise an earlier
        // announcement could silence a later case.
        victim->under_attack_announced() = 0;
        static dynamic* announced;
        announced = nullptr;
        seam_script_fire_attacked = [](dynamic* d) { announced = d; };
        victim->take_hit(1, &shot, nullptr, false, false);
        // Hostility is settled first, so a missing announcement can only come from the shot's
        // class.
        ASSERT_TRUE(victim->is_hostile_to(shooter, false));
        EXPECT_EQ(announced != nullptr, c.credited) << c.shot_class;
    }
}

TEST_F(Hits, SimpleObjectSurvivesDamageEqualToItsHealth) {
    dynamic rock;  // a simple object: only its head is set
    rock.flags = kDynHeadSet;
    rock.status = kStatusActive;
    rock.class_index = kAsteroid;
    rock.health = 20;
    dynamic* o = &rock;
    dyn_hit(o, 20, nullptr, "test", false, false);
    // Health at exactly 0 still leaves the object active; a hit has to exceed the health to finish
    // it.
    EXPECT_EQ(rock.health, 0);
    EXPECT_EQ(rock.status, kStatusActive);
    dyn_hit(o, 1, nullptr, "test", false, false);
    // One point against a health of 0 must leave 0, neither going below it nor wrapping round.
    EXPECT_EQ(rock.health, 0);
}

TEST_F(Hits, RemoteObjectsAreDamagedOnlyByTheirOwner) {
    static int forwarded;
    forwarded = 0;
    seam_mp_send_damage = [](dynamic*, int32_t damage, dynamic*, bool, bool) { forwarded += damage; };
    dynamic* d = rig.make(kFighter);
    d->flags |= kDynRemote;
    d->take_hit(300, nullptr, "test", true, false);
    // The full 300 goes to the owner once, while the local copy keeps its hull and status.
    EXPECT_EQ(forwarded, 300);
    EXPECT_EQ(d->hull, 500);
    EXPECT_EQ(d->status, kStatusActive);
}

}  // namespace
