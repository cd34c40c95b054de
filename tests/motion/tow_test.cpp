/*
 * Steps a tower and its partner through tow_step and checks who holds whom afterwards. A tow
 * starts as a wish in the tower's tow_partner; once the partner is in reach and nothing forbids
 * it, a step sets the partner's held_by, and later steps count the time or let go. The refusal
 * odds of a crew and the motion of a held object are tested directly through crew_refuses_tow and
 * ride_with_holder. Most tests share tow_rig, whose destructor also resets the hooks, so a hook
 * has to be set after the rig of its case exists.
 */
#include <gtest/gtest.h>

#include <string>

#include "motion/flight/flight_seams.h"
#include "motion/flight/tow.h"
#include "physics_fixture.h"
#include "world/random.h"
#include "world/state_codes.h"

namespace {

// The last bit marks a class as towable; the blocker test clears it to make the lock fail.
constexpr uint32_t kTowableClass = kFlies | kMobile | 0x200000;

// A tower at the origin (the rig's object) and a towable partner placed
// relative to the tower's carrying position for it.
struct tow_rig : physics_rig {
    dynamic_class partner_cls{};
    dynamic partner;
    // Where the tower wants to carry its partner. The reach of the lock is measured from here, not
    // from the tower.
    vec3d carry;

    tow_rig() : physics_rig(kTowableClass) {
        // A copy, so a test can change the partner's class without changing the tower's.
        partner_cls = cls;
        partner.class_record = &partner_cls;
        partner.region = &space;
        partner.status = kStatusActive;
        partner.flags = kDynFull;
        partner.radius = 10.0f;
        partner.integrity = 100;
        space.objects = &obj;
        obj.next = &partner;
        // This names the partner but does not hold it: held_by stays empty until a step takes the
        // lock.
        refer(&obj, obj.tow_partner, &partner);
        obj.order_mode = 1;
        obj.formation_position(carry);
    }
    // The region's list points at objects that are about to go, so it is emptied first.
    ~tow_rig() {
        space.objects = nullptr;
        flight_seams_reset();
    }
    // The offset runs along x alone, so the number given is the exact distance from the carrying
    // place.
    void place_partner(double distance) { partner.position = vec3d_add(carry, vec3d(distance, 0, 0)); }
};

TEST(Tow, TheLockTakesHoldJustInsideItsReach) {
    struct reach_case {
        double distance;
        bool locks;
    };
    // The limit of 1000 is exclusive: 999.5 locks and 1000 does not. Out of reach, the tower still
    // keeps its partner and can lock in a later step.
    for (const reach_case& c : {reach_case{0.0, true}, reach_case{999.5, true}, reach_case{1000.0, false},
                                reach_case{1500.0, false}}) {
        tow_rig rig;
        rig.place_partner(c.distance);
        tow_step(&rig.obj, 100);
        EXPECT_EQ(rig.partner.held_by == &rig.obj, c.locks) << c.distance;
        EXPECT_EQ(rig.obj.tow_partner, &rig.partner) << c.distance;
    }
}

TEST(Tow, NoLockOnAnUntowableOrHeldPartnerNorFromAHiddenTowerOrATowLoop) {
    // Each pass has one obstacle on an otherwise lockable pair: the class bit, another holder, a
    // state bit of the tower, or a loop reported by the hook. The rig is rebuilt every time, which
    // also removes the loop hook.
    for (int blocker = 0; blocker < 4; ++blocker) {
        tow_rig rig;
        dynamic other;
        switch (blocker) {
            case 0: rig.partner_cls.flags &= ~0x200000u; break;
            case 1: refer(&rig.partner, rig.partner.held_by, &other); break;
            case 2: rig.obj.state_bits |= 0x20; break;
            case 3: seam_in_tow_loop = [](dynamic*) { return true; }; break;
        }
        tow_step(&rig.obj, 100);
        EXPECT_NE(rig.partner.held_by, &rig.obj) << blocker;
        EXPECT_EQ(rig.partner.status, kStatusActive) << blocker;
    }
}

TEST(Tow, APersonIsNeverTakenNorKilledByTheBeam) {
    tow_rig rig;
    rig.partner_cls.category = 5;
    rig.place_partner(1500.0);  // within a person's wider reach
    tow_step(&rig.obj, 100);
    EXPECT_EQ(rig.partner.held_by, nullptr);
    // Unlike a partner that is merely too far off, a person is dropped from tow_partner
    // altogether.
    EXPECT_EQ(rig.obj.tow_partner, nullptr);
    EXPECT_EQ(rig.partner.status, kStatusActive);
}

TEST(Tow, TheCrewOfALaunchedPlayerCraftRefusesByIntegrity) {
    struct odds_case {
        int16_t integrity;
        int min_refusals, max_refusals;  // of 500 draws
    };
    player_ship& craft = player_ships[1];
    craft.craft_slot = 1;
    craft.flight_state = 5;
    // A fixed seed makes the draws, and so the counts, repeat from run to run.
    game::srand(7);
    // From 75 up a crew refuses on every draw. Just below, at 74, it never does; the chance is
    // about half at 50 and close to certain at 25, then falls to none at 24. The pairs 75/74 and
    // 25/24 pin the two edges.
    for (const odds_case& c : {odds_case{80, 500, 500}, odds_case{75, 500, 500}, odds_case{74, 0, 0},
                               odds_case{50, 150, 350}, odds_case{25, 460, 499}, odds_case{24, 0, 0}}) {
        craft.integrity = c.integrity;
        int refusals = 0;
        for (int i = 0; i < 500; ++i) refusals += crew_refuses_tow(&craft);
        EXPECT_GE(refusals, c.min_refusals) << c.integrity;
        EXPECT_LE(refusals, c.max_refusals) << c.integrity;
    }
    // Not launched, disabled, or not a player craft: never.
    craft.integrity = 80;
    // Integrity 80 would refuse on every draw, so a false result here comes from the one condition
    // under test. Each is set back before the next is tried.
    craft.flight_state = 1;
    EXPECT_FALSE(crew_refuses_tow(&craft));
    craft.flight_state = 5;
    craft.disabled = 1;
    EXPECT_FALSE(crew_refuses_tow(&craft));
    craft.disabled = 0;
    craft.craft_slot = 0;
    EXPECT_FALSE(crew_refuses_tow(&craft));
    // The craft lives in a global table, so the changes would otherwise reach later tests.
    player_ship_reset(&craft);
}

TEST(Tow, ARefusingCrewScuttlesItsCraftAndTheCarriersTractorTakesDamage) {
    // Static, because the hooks that fill these are lambdas without captures.
    static int damaged_system = -1, damage = -1;
    static dynamic* killer = nullptr;
    static std::string reason;
    tow_rig rig;
    player_ship& carrier = player_ships[0];
    player_ship& craft = player_ships[1];
    carrier.craft_slot = 0;
    carrier.is_carrier = 1;
    carrier.class_record = &rig.cls;
    carrier.region = &rig.space;
    carrier.status = kStatusActive;
    carrier.flags = kDynFull;
    carrier.radius = 10.0f;
    craft.craft_slot = 1;
    craft.flight_state = 5;
    // High enough that the crew refuses for certain, which keeps chance out of this test.
    craft.integrity = 80;
    craft.class_record = &rig.partner_cls;
    craft.region = &rig.space;
    craft.status = kStatusActive;
    craft.flags = kDynFull;
    craft.radius = 10.0f;
    refer(&carrier, carrier.tow_partner, &craft);
    vec3d carry;
    carrier.formation_position(carry);
    // 500 from the carrying place is well within the reach of 1000, so the refusal is what
    // prevents the lock.
    craft.position = vec3d_add(carry, vec3d(500, 0, 0));
    rig.space.objects = &carrier;
    carrier.next = &craft;
    seam_tow_damage_carrier_system = [](int system, int amount) { damaged_system = system, damage = amount; };
    // Clears the status as a real loss would, and keeps who did it and why for the checks below.
    seam_destroy = [](dynamic* d, dynamic* by, int, const char* why) {
        d->status = 0;
        killer = by;
        reason = why;
    };

    tow_step(&carrier, 100);
    EXPECT_NE(craft.status, kStatusActive);
    EXPECT_EQ(killer, &carrier);
    EXPECT_EQ(reason, "Suicidal Crew");
    EXPECT_EQ(craft.held_by, nullptr);
    EXPECT_EQ(carrier.tow_partner, nullptr);
    EXPECT_EQ(damaged_system, 29);
    // The amount is drawn at random, so the test checks its range of 0 to 49 instead of one value.
    EXPECT_GE(damage, 0);
    EXPECT_LT(damage, 50);
    // The list is emptied before the two ships it links are reset.
    rig.space.objects = nullptr;
    player_ship_reset(&carrier);
    player_ship_reset(&craft);
}

TEST(Tow, AfterTheLockTheTowerFollowsItsOrderMode) {
    static int halts = 0, homes = 0;
    seam_halt = [](dynamic*) { ++halts; };
    seam_send_home = [](dynamic*) { ++homes; };
    dynamic destination;
    for (int16_t mode : {0, 1, 2, 3}) {
        halts = homes = 0;
        tow_rig rig;
        // Set again in each pass, because the destructor of the previous rig has reset the hooks.
        seam_halt = [](dynamic*) { ++halts; };
        seam_send_home = [](dynamic*) { ++homes; };
        rig.obj.order_mode = mode;
        refer(&rig.obj, rig.obj.tow_destination, &destination);
        tow_step(&rig.obj, 100);
        // The order is carried out in the same step that takes the lock; without a lock the checks
        // below would mean nothing.
        ASSERT_EQ(rig.partner.held_by, &rig.obj);
        EXPECT_EQ(homes, mode == 0 ? 1 : 0) << mode;
        EXPECT_EQ(halts, mode == 1 ? 1 : 0) << mode;
        if (mode == 2) {
            EXPECT_EQ(rig.obj.ai_tactic, kTacticCollide);
        }
        // In this mode the tower both follows and defends its destination.
        if (mode == 3) {
            EXPECT_EQ(rig.obj.leader, &destination);
            EXPECT_EQ(rig.obj.defended, &destination);
        }
    }
}

TEST(Tow, ALockedTowCountsItsTimeAndAnIncapacitatedTowerLetsGo) {
    tow_rig rig;
    tow_step(&rig.obj, 100);
    ASSERT_EQ(rig.partner.held_by, &rig.obj);
    // The step that takes the lock adds no time. The two steps of 100 after it make the 200 below.
    EXPECT_EQ(rig.obj.tow_time, 0);
    tow_step(&rig.obj, 100);
    tow_step(&rig.obj, 100);
    EXPECT_EQ(rig.obj.tow_time, 200);

    // Letting go clears both ends of the tow at once; the step after that, with no partner left,
    // is where the time is checked to be zero again.
    rig.obj.disabled = 1;
    tow_step(&rig.obj, 100);
    EXPECT_EQ(rig.partner.held_by, nullptr);
    EXPECT_EQ(rig.obj.tow_partner, nullptr);
    tow_step(&rig.obj, 100);
    EXPECT_EQ(rig.obj.tow_time, 0);
}

TEST(Tow, AnIncapacitatedPartnerInSpaceIsSavedFromSinking) {
    tow_rig rig;
    tow_step(&rig.obj, 100);
    // Disabled after the lock, so the rescue is seen on a partner already in tow. The timer,
    // distress bit and movement state get nonzero values to make their clearing visible.
    rig.partner.disabled = 1;
    rig.partner.sink_timer = 5000;
    rig.partner.sos = 1;
    rig.partner.movement_state = 9;
    tow_step(&rig.obj, 100);
    EXPECT_EQ(rig.partner.sink_timer, 0);
    EXPECT_EQ(rig.partner.movement_state, kMoveNone);
    EXPECT_EQ(rig.partner.sos & 1, 0);
}

TEST(Tow, AHeldObjectRidesAtItsCarryingPlaceAndTurnsWithItsHolder) {
    tow_rig rig;
    // The hold is set by hand, so the ride is tested without a lock step. The lock target is there
    // to show that a held object loses it.
    refer(&rig.partner, rig.partner.held_by, &rig.obj);
    rig.partner.lock_target = &rig.obj;
    // The holder faces along y; the held object starts facing along x.
    matrix3_set_column(&rig.obj.placement.axes, 0, 0, 1, 0);
    matrix3_set_column(&rig.obj.placement.axes, 1, -1, 0, 0);
    matrix3_set_column(&rig.obj.placement.axes, 2, 0, 0, 1);
    vec3d carry;
    rig.obj.formation_position(carry);
    // The held object starts along x, so this component grows when it turns towards its holder's
    // y. The check asks for some turn, not for full alignment after one call.
    const double before = rig.partner.placement.axes.column(0).y;
    ride_with_holder(&rig.partner);
    EXPECT_EQ(rig.partner.lock_target, nullptr);
    // The new place is read from the shared scratch variables, where position and destination must
    // both be the carrying place.
    EXPECT_TRUE(near(scratch_position, carry));
    EXPECT_TRUE(near(scratch_destination, carry));
    EXPECT_EQ(scratch_destination_set, 1);
    EXPECT_GT(rig.partner.placement.axes.column(0).y, before);
}

}  // namespace
