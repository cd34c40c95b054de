// The explosion step: end of the break-up, debris, wrecks, the status count
// and the condition routines.
#include <gtest/gtest.h>

#include "tests/world/combat/damage_fixture.h"

using namespace combat_test;

namespace {

// Non-null addresses with nothing behind them; TearDown clears them before the rig frees the
// objects' members.
kvModel* const kSomeModel = reinterpret_cast<kvModel*>(alignof(std::max_align_t));
object_group* const kSomeGroup = reinterpret_cast<object_group*>(alignof(std::max_align_t));

class ExplosionStep : public testing::Test {
protected:
    void TearDown() override {
        for (auto& d : rig.made) d->model = nullptr, d->group = nullptr;
    }
    // Gives the object its model and group before destroying it, then returns it with the break-up
    // begun and no explosion step taken yet.
    dynamic* destroyed(int16_t cls) {
        dynamic* d = rig.make(cls);
        d->model = kSomeModel;
        d->group = kSomeGroup;
        d->destroy(nullptr, 1, "test");
        return d;
    }
    std::vector<int16_t> fragment_classes() const {
        std::vector<int16_t> out;
        for (object_head* p = rig.space.projectiles; p; p = p->next) out.push_back(p->class_index);
        return out;
    }
    combat_rig rig;
};

// One 40 ms step must release the whole debris of a class. The kinds count from 0, so a fighter's
// 2 to 6 are FRAG03 to FRAG07 and a station's 12 to 15 are FRAG13 to FRAG16.
TEST_F(ExplosionStep, DebrisBySizeGradeAndCategory) {
    struct {
        int16_t cls;
        int fragments;
        int first_kind, last_kind;
    } cases[] = {
        {kFighter, 30, 2, 6},     // size grade 3
        {kStation, 50, 12, 15},   // size grade 5
        {kCargo, 10, 0, 1},       // size grade 1
        {kSmokeGrenade, 0, 0, 0}, // the cloud instead
        {kFlash, 0, 0, 0},        // the flash instead
    };
    for (const auto& c : cases) {
        // The count below covers the whole list, so the debris of the previous case has to go
        // first.
        rig.clear_shots();
        dynamic* d = rig.make(c.cls);
        d->model = kSomeModel;
        d->group = kSomeGroup;
        d->destroy(nullptr, 1, "test");
        d->explosion_step(40);
        int n = 0;
        for (object_head* p = rig.space.projectiles; p; p = p->next, ++n) {
            const int kind = p->class_index - kFirstFragment;
            EXPECT_GE(kind, c.first_kind) << c.cls;
            EXPECT_LE(kind, c.last_kind) << c.cls;
            EXPECT_TRUE(p->flags & 0x200000);
        }
        // For the two rows with 0 fragments this is the check that matters, as the loop above then
        // has nothing to look at.
        EXPECT_EQ(n, c.fragments) << "class " << c.cls;
        d->model = nullptr;
        d->group = nullptr;
    }
}

TEST_F(ExplosionStep, FragmentsStartSetUpFromTheirClass) {
    // Asteroid debris has no set-up of its own: its heads would start unset.
    dynamic* rock = destroyed(kAsteroid);
    rock->explosion_step(40);
    // Stops the test on a wrong count; with an empty list the loop below would pass without
    // checking anything.
    ASSERT_EQ(rig.shots(), 10);
    for (object_head* o = rig.space.projectiles; o; o = o->next) {
        const projectile* f = static_cast<const projectile*>(o);
        EXPECT_EQ(f->launcher, rock);
        EXPECT_EQ(f->source, rock);
        EXPECT_EQ(f->arm_timer, 3000) << "no collision with the rock for 3 s";
        EXPECT_EQ(f->class_record, &objdefs[f->class_index]);
        // The lifetime load_classes gives to the classes it builds, so the fragment took it from
        // its record.
        EXPECT_EQ(f->lifetime, 4000);
        EXPECT_TRUE(f->flags & 0x10000);
        EXPECT_GE(f->head_word, 100000);
    }
}

TEST_F(ExplosionStep, EndActionsComeOnceEvenWhenTheModelClockStands) {
    static int effects;
    effects = 0;
    // Reports success for the first call alone, and the counter shows how often the step asked for
    // an effect.
    seam_explosion_effect = [](dynamic*, const char*, bool) { return ++effects == 1; };
    // A model whose break-up clock is not running does not move by itself.
    dynamic* d = destroyed(kCargo);
    // Wipes the clock that destroy() started, so the step has to advance it by itself.
    d->break_up = {};
    d->explosion_step(40);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(rig.shots(), 10);
    // Model time runs at ten units per millisecond: 40 ms gives 400.
    EXPECT_EQ(d->break_up.time, 400) << "the step advanced the clock itself";
    d->explosion_step(40);
    EXPECT_EQ(rig.shots(), 10) << "the end comes once";
}

TEST_F(ExplosionStep, WreckSitesWaitAsTheRegionRuleSays) {
    static int decals;
    decals = 0;
    seam_load_damage_decal = [](int) { ++decals; return true; };
    dynamic* ship = destroyed(kCivil);  // respawn time 5
    ship->explosion_step(40);
    // Five minutes in milliseconds: 5 * 60000.
    EXPECT_EQ(ship->respawn_timer, 300000);
    const int32_t decal = ship->decal_index();
    EXPECT_GE(decal, 0);
    EXPECT_LT(decal, 4);
    // A second call must keep the index already chosen instead of drawing another of the four.
    ship->damage_decal();
    EXPECT_EQ(ship->decal_index(), decal) << "a wreck keeps its texture";

    // Ninety and more count tenths, as for the wrecks the purge makes.
    dynamic_class slow = objdefs[kCivil];
    slow.respawn_time = 90;
    dynamic* other = rig.make(kCivil);
    other->class_record = &slow;
    other->model = kSomeModel;
    other->group = kSomeGroup;
    other->destroy(nullptr, 1, "test");
    other->explosion_step(40);
    // 90 tenths are 9 minutes, 9 * 60000 ms; read as whole minutes it would be 5400000.
    EXPECT_EQ(other->respawn_timer, 540000);
}

TEST_F(ExplosionStep, StatusCountsUpToGoneAndStops) {
    dynamic* d = destroyed(kCargo);
    d->explosion_step(40);
    // The first step ends the break-up and brings the status from its negative start to 0, where
    // the count towards gone begins.
    EXPECT_EQ(d->status, 0);
    // The limit of 40 frames, 16 s in total, makes a stuck count fail instead of looping for ever.
    for (int frame = 0; frame < 40 && d->status != kStatusGone; ++frame) d->explosion_step(400);
    EXPECT_EQ(d->status, kStatusGone);
    dynamic* e = destroyed(kCargo);
    e->explosion_step(40);
    e->explosion_step(20000);  // one long frame: 200 s of model time
    EXPECT_EQ(e->status, kStatusGone) << "never wraps round to a negative status";
}

TEST_F(ExplosionStep, IntegrityFollowsTheMaskAndHoldsDuringCaptureGrace) {
    dynamic* cargo = rig.make(kCargo);  // mask 0
    cargo->update_integrity();
    EXPECT_EQ(cargo->integrity, 0);
    dynamic* ship = rig.make(kFighter);  // mask 0x0E
    // Mask 0x0E picks systems 1, 2 and 3, so the 40 in system 0 doesn't count. Of 70, 0 and 100
    // the 0 is passed over, which leaves 70 as the lowest.
    ship->system_condition[0] = 40;
    ship->system_condition[1] = 70;
    ship->system_condition[2] = 0;
    ship->system_condition[3] = 100;
    ship->capture_grace_ms() = 1000;
    ship->update_integrity();
    EXPECT_EQ(ship->integrity, 70);
    // The current integrity has already dropped to 70, but the recorded lowest stays at 100 until
    // the grace time is over.
    EXPECT_EQ(ship->lowest_integrity(), 100);
    ship->capture_grace_ms() = 0;
    ship->update_integrity();
    EXPECT_EQ(ship->lowest_integrity(), 70);
}

TEST_F(ExplosionStep, IntegrityRollAndTowLoop) {
    player_ship& carrier = rig.ship(kSlotCarrier, kFrigate);
    carrier.flight_state = 5;
    // The carrier fails even with the full integrity of 100 that setup() gave it, so here the slot
    // decides and not the damage.
    EXPECT_FALSE(carrier.integrity_roll());
    player_ship& fighter = rig.ship(2, kFighter);
    fighter.flight_state = 5;
    fighter.integrity = 25;
    EXPECT_FALSE(fighter.integrity_roll());
    fighter.integrity = 75;
    EXPECT_TRUE(fighter.integrity_roll());
    // Just under 75 the answer turns random, so it is sampled: more than 4700 of 5000 rolls, 94
    // percent, must succeed.
    fighter.integrity = 74;
    int yes = 0;
    for (int i = 0; i < 5000; ++i) yes += fighter.integrity_roll();
    EXPECT_GT(yes, 4700);

    dynamic* a = rig.make(kFighter);
    dynamic* b = rig.make(kFighter);
    refer(a, a->tow_partner, b);
    refer(b, b->tow_partner, a);
    refer(a, a->held_by, b);
    refer(b, b->held_by, a);
    EXPECT_TRUE(a->in_tow_loop());
    dynamic* c = rig.make(kFighter);
    // From c the chain runs to a, b and a again without coming back to c, so the walk needs an end
    // other than meeting its start.
    refer(c, c->tow_partner, a);
    EXPECT_FALSE(c->in_tow_loop()) << "a closed chain that misses c ends";
}

TEST_F(ExplosionStep, PainCooldownIsNotReArmedWhileItRuns) {
    dynamic* p = rig.make(kPerson);
    p->pain_reaction(false);
    EXPECT_EQ(p->pain_cooldown, 3000);
    // A value other than 3000 makes a re-arm visible. Passing true below overrides the running
    // cooldown and sets it to 3000 again.
    p->pain_cooldown = 1000;
    p->pain_reaction(false);
    EXPECT_EQ(p->pain_cooldown, 1000);
    p->pain_reaction(true);
    EXPECT_EQ(p->pain_cooldown, 3000);
}

}  // namespace
