// Needs and care of a person on foot: medical kits, meals and armour repair,
// the station's timed services, the stress of exertion and the gestures.
#include <cstring>
#include <string>
#include <vector>

#include "tests/ai/on_foot/gear_fixture.h"

#include "ai/on_foot/gear_setup.h"
#include "ai/on_foot/gestures.h"
#include "ai/on_foot/needs.h"
#include "ai/on_foot/on_foot_seams.h"
#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

// One crew record the fake hands out for crew index 1 and the player's person.
struct fake_crew {
    int16_t kit[kInventoryItems] = {};
    int8_t health = 100;
    int8_t stress = 0;
    uint16_t hunger = 0;
    int16_t flags = 0;
    int role = kCrewOther;
};
// The fake crew seam hands out pointers into this one object, so a test reads the effects of a
// call straight from it. Resetting it by assignment keeps its address, and the pointers stay good.
fake_crew g_crew;
std::vector<std::string> g_messages;

// Holds two people whose needs are stored in different places. person_ has crew index 1, so the
// seam gives it g_crew; other_ gets no crew record from the seam, and its health and stock are its
// own npc_health and cargo_table.
class Needs : public GearTest {
protected:
    void SetUp() override {
        GearTest::SetUp();
        g_crew = fake_crew{};
        g_messages.clear();
        // The lambda captures nothing, so the record it hands out has to be a global. Returning
        // false tells the caller that the person has no crew record.
        seam_fp_crew = [](const dynamic* d, fp_crew_view* out) {
            if (d->crew_index < 0) return false;
            out->kit = g_crew.kit;
            out->health = &g_crew.health;
            out->stress = &g_crew.stress;
            out->hunger = &g_crew.hunger;
            out->flags = &g_crew.flags;
            out->real = true;
            out->role = g_crew.role;
            return true;
        };
        seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { g_messages.push_back(text); };
        cls_.category = 5;
        for (dynamic* d : std::initializer_list<dynamic*>{&person_, &other_}) {
            d->class_record = &cls_;
            d->flags = kDynFull;
            d->status = kStatusActive;
            d->region = &surface_;
            d->landed = 1;
        }
        surface_.surface = 1;
        person_.crew_index = 1;
        // The empty parentheses zero the whole stock. TearDown deletes it, so a test may change
        // the entries but must not replace the pointer.
        other_.cargo_table = new int16_t[kInventoryItems]();
    }
    void TearDown() override {
        // The gear manager belongs to the fixture, so the person drops its pointer before the base
        // class tears down. The seams are put back too, or the fakes would stay in place for later
        // tests in the same program.
        person_.item_mgr = nullptr;
        delete[] other_.cargo_table;
        other_.cargo_table = nullptr;
        on_foot_seams_reset();
        seams_reset();
        GearTest::TearDown();
    }
    // Runs a service through in 50 ms steps; the highest health seen below each step's value.
    void run_service(dynamic& d, int kind, int32_t limit_ms = 60000) {
        d.fp_pick_up(kind);
        // Ends when the sequence is back at zero or after limit_ms, by default 60000 / 50 = 1200
        // steps, so a service that never finishes cannot hang the test.
        for (int32_t t = 0; d.item_sequence != 0 && t < limit_ms; t += 50) d.fp_item_sequence(50);
    }

    region surface_{};
    dynamic_class cls_{};
    dynamic person_;  // a crew member
    dynamic other_;   // a person of its own with a stock
};

// One kit is good for two uses and leaves the stock on the second. Each use adds 34 health, 20 to
// 54 to 88, and takes off 15 stress, 20 to 5 and then to 0 instead of -10. With no kit left a
// third use is refused.
TEST_F(Needs, AMedicalKitGivesTwoUsesAndHealsThePlayerLess) {
    g_crew.kit[kMedkitItem] = 1;
    g_crew.health = 20;
    g_crew.stress = 20;
    g_crew.flags = 0x180;
    ASSERT_TRUE(person_.fp_apply_medkit(&person_));
    EXPECT_EQ(g_crew.health, 54);
    EXPECT_EQ(g_crew.stress, 5);
    EXPECT_EQ(g_crew.flags, 0);
    EXPECT_EQ(g_crew.kit[kMedkitItem], 1);
    ASSERT_TRUE(person_.fp_apply_medkit(&person_));
    EXPECT_EQ(g_crew.health, 88);
    EXPECT_EQ(g_crew.stress, 0);
    EXPECT_EQ(g_crew.kit[kMedkitItem], 0);
    EXPECT_FALSE(person_.fp_apply_medkit(&person_));

    // The player's own person gets 10 a use; a person without record its own health.
    g_crew.kit[kMedkitItem] = 1;
    // The on-foot craft slot marks this as the player's own person, for whom the same kit gives 10
    // instead of 34, so 88 becomes 98.
    person_.craft_slot = kSlotOnFoot;
    person_.fp_apply_medkit(&person_);
    EXPECT_EQ(g_crew.health, 98);
    other_.npc_health = 50;
    other_.cargo_table[kMedkitItem] = 1;
    // Integrity goes straight to 100 with one use, while health gains only the usual 34, from 50
    // to 84.
    other_.integrity = 3;
    EXPECT_TRUE(other_.fp_apply_medkit(&other_));
    EXPECT_EQ(other_.npc_health, 84);
    EXPECT_EQ(other_.integrity, 100);
}

TEST_F(Needs, MealsAndArmourRepairUseTheirItems) {
    // A meal takes 480 off hunger, so 500 becomes 20. The second meal has to stop at 0, because 20
    // - 480 stored in the unsigned 16-bit field would come out as 65076.
    g_crew.hunger = 500;
    EXPECT_FALSE(person_.fp_eat_nutripak(&person_));
    g_crew.kit[kNutripakItem] = 2;
    EXPECT_TRUE(person_.fp_eat_nutripak(&person_));
    EXPECT_EQ(g_crew.hunger, 20);
    EXPECT_TRUE(person_.fp_eat_nutripak(&person_));
    EXPECT_EQ(g_crew.hunger, 0);  // never wraps below empty
    EXPECT_EQ(g_crew.kit[kNutripakItem], 0);

    other_.cargo_table[291] = 1;
    other_.cargo_table[kArmorRepairItem] = 1;
    other_.hull = 0;
    // One repair unit lasts four uses: they bring the hull from 0 to 100, the unit leaves the
    // stock and the use counter returns to zero for the next one.
    for (int use = 1; use <= 4; ++use) other_.fp_repair_armor(&other_);
    EXPECT_EQ(other_.hull, 100);
    EXPECT_EQ(other_.cargo_table[kArmorRepairItem], 0);
    EXPECT_EQ(other_.repair_uses, 0);
}

TEST_F(Needs, TreatmentIsNeededByHealthStressAndConditionUnlessNoKitIsAtHand) {
    // With limits of 60 and 80, health 59 needs treatment and 60 does not, and stress 81 is enough
    // at full health. Either flag bit, 0x80 or 0x100, also suffices alone. In the last row health
    // is 30, but without a kit the answer is still no.
    const struct {
        int health, stress, flags;
        bool kit, expected;
    } cases[] = {
        {100, 0, 0, true, false}, {59, 0, 0, true, true},   {60, 0, 0, true, false}, {100, 81, 0, true, true},
        {100, 0, 0x80, true, true}, {100, 0, 0x100, true, true}, {30, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        g_crew.health = static_cast<int8_t>(c.health);
        g_crew.stress = static_cast<int8_t>(c.stress);
        g_crew.flags = static_cast<int16_t>(c.flags);
        g_crew.kit[kMedkitItem] = c.kit ? 1 : 0;
        EXPECT_EQ(person_.fp_needs_treatment(true, 60, 80), c.expected) << c.health << " " << c.stress << " " << c.flags;
    }
}

TEST_F(Needs, TheStationTreatmentRaisesHealthStepByStepAndCalms) {
    g_crew.health = 42;
    g_crew.stress = 70;
    g_crew.flags = 0x180;
    person_.fp_pick_up(0);
    int lowest_after_start = 100;
    int32_t t = 0;
    for (; person_.item_sequence != 0 && t < 60000; t += 50) {
        person_.fp_item_sequence(50);
        // The steps at t = 0, 50 and 100 are left out. From then on the minimum must be exactly
        // 42, which also shows that health does not jump up at the start.
        if (t > 100) lowest_after_start = std::min<int>(lowest_after_start, g_crew.health);
    }
    EXPECT_EQ(lowest_after_start, 42);  // never lowered by the steps below it
    EXPECT_EQ(g_crew.health, 100);
    EXPECT_EQ(g_crew.stress, 0);
    EXPECT_EQ(g_crew.flags, 0);
    EXPECT_EQ(g_messages, std::vector<std::string>{"SYS_MAX_HEALTH_GIVEN"});
    // A finished treatment sets the timer to 300000 ms, five minutes, but to 0 when debug_log is
    // on, so the check has to follow that switch.
    EXPECT_EQ(person_.item_timer, debug_log ? 0 : 300000);
}

TEST_F(Needs, ServicesThatHaveNothingToDoEndAtOnce) {
    // Item 290 allows a hull of 25 at most, and health is still at its default of 100, so both
    // services post their message and start no sequence.
    g_crew.kit[290] = 1;
    person_.hull = 25;
    person_.fp_pick_up(0);
    person_.fp_pick_up(2);
    EXPECT_EQ(g_messages, (std::vector<std::string>{"SYS_HAVE_MAX_HEALTH", "SYS_HAVE_MAX_ARMOR"}));
    EXPECT_EQ(person_.item_sequence, 0);
}

TEST_F(Needs, TheArmourServiceKeepsTheArmourUntilItEndsFull) {
    // Item 292 caps the hull at 75, not at the 100 that item 291 allows, so 75 is what full means
    // at the end of this test.
    g_crew.kit[292] = 1;
    person_.hull = 30;
    person_.fp_pick_up(2);
    for (int i = 0; i < 40; ++i) {
        person_.fp_item_sequence(50);
        ASSERT_EQ(person_.hull, 30);  // a service cut short leaves the armour as it was
    }
    run_service(person_, 2);
    EXPECT_EQ(person_.hull, 75);
    EXPECT_EQ(g_messages.back(), "SYS_MAX_ARMOR_GIVEN");
    for (int kind : {0, 2})
        for (const char* sound : fp_service_sounds(kind))
            if (sound) {
                // The length is tested first, so the pointer four characters before the end cannot
                // fall in front of a short name.
                EXPECT_TRUE(std::strlen(sound) > 4 && std::strcmp(sound + std::strlen(sound) - 4, ".wav") == 0) << sound;
            }
}

TEST_F(Needs, RearmingFillsOneModeASecond) {
    gear_row(5, 305);
    gear_ammo(5, 0, 306, 10, 30);
    // Slot 6 is moved to item 406 because item 306 serves as slot 5's ammunition here; sharing the
    // number would make that ammunition count as the slot 6 weapon.
    gear_row(6, 306 + 100, "0", "0");
    gear_row(7, 307);
    gear_ammo(7, 0, 308, 5, 20);
    g_crew.kit[305] = 1;
    g_crew.kit[307] = 1;
    person_.item_mgr = &load();
    // load() reads the fixture's inventory, so the gear is loaded again from the crew kit, where
    // slots 5 and 7 are owned.
    person_.item_mgr->LoadGear(g_crew.kit, false, 0, &person_);
    person_.fp_pick_up(1);
    ASSERT_NE(person_.item_sequence, 0);
    auto missing = [&](int slot) { return fp_ammo_missing(*person_.item_mgr, slot, 0); };
    EXPECT_GT(missing(5), 0);
    EXPECT_GT(missing(7), 0);
    // Slots are filled in turn: slot 5 on the 20th step of 50 ms, slot 7 after 20 more, and the
    // service ends within another 20.
    for (int i = 0; i < 19; ++i) person_.fp_item_sequence(50);  // 951 ms
    EXPECT_GT(missing(5), 0);
    person_.fp_item_sequence(50);
    EXPECT_EQ(missing(5), 0);
    EXPECT_GT(missing(7), 0);
    for (int i = 0; i < 20; ++i) person_.fp_item_sequence(50);
    EXPECT_EQ(missing(7), 0);
    for (int i = 0; i < 20; ++i) person_.fp_item_sequence(50);
    EXPECT_EQ(person_.item_sequence, 0);
    EXPECT_EQ(g_messages.back(), "SYS_MAX_AMMO_GIVEN");
}

TEST_F(Needs, ExertionAtRestCalmsAndHeavyRunningStressesTheUnfitFaster) {
    person_.item_mgr = &load();
    person_.item_mgr->SetPosture(kPostureStand);
    g_crew.stress = 50;
    person_.step_direction = 255;  // standing still, nothing in hand
    for (int i = 0; i < 20000; ++i) person_.fp_exertion(50);
    EXPECT_LT(g_crew.stress, 50);

    // Steps of 50 ms until stress rises by one.
    auto steps_to_stress = [&](int role, int health) {
        g_crew = fake_crew{};
        g_crew.role = role;
        g_crew.health = static_cast<int8_t>(health);
        g_crew.stress = 10;
        // Exertion is kept on the person between calls, so it is cleared to give each role and
        // health the same start. Only the step counts are compared, which leaves the exact rates
        // free to change.
        person_.exertion = 0;
        person_.step_direction = 4;  // running ahead
        int steps = 0;
        while (g_crew.stress == 10 && steps < 100000) {
            person_.fp_exertion(50);
            ++steps;
        }
        return steps;
    };
    const int marine = steps_to_stress(kCrewMarine, 100);
    const int medic = steps_to_stress(kCrewMedic, 100);
    const int hurt_marine = steps_to_stress(kCrewMarine, 40);
    EXPECT_LT(medic, marine);
    EXPECT_LT(hurt_marine, marine);
}

TEST_F(Needs, StressAbove85SlowsOnlyARealCrewMember) {
    // The limit is strict: 86 slows the person and 85 does not. other_ has no crew record, so it
    // is not slowed.
    g_crew.stress = 86;
    EXPECT_TRUE(person_.fp_is_stressed());
    g_crew.stress = 85;
    EXPECT_FALSE(person_.fp_is_stressed());
    EXPECT_FALSE(other_.fp_is_stressed());
}

TEST_F(Needs, APlayersGestureNeedsEmptyHandsAndAnIdleStance) {
    gear_row(5, 305);
    g_crew.kit[305] = 1;
    person_.item_mgr = &load();
    person_.item_mgr->LoadGear(g_crew.kit, false, 0, &person_);
    person_.item_mgr->SetPosture(kPostureStand);
    person_.item_mgr->SetGait(kGaitIdle);
    EXPECT_TRUE(fp_gesture(&person_, 1, true));
    EXPECT_EQ(person_.gesture, 1);
    // Cleared by hand so that the zero checked after the refused call shows that it started
    // nothing.
    person_.gesture = 0;
    person_.item_mgr->Equip(5);
    advance_until([&] { return person_.item_mgr->GetItemInHand() == 5; });
    EXPECT_FALSE(fp_gesture(&person_, 1, true));
    EXPECT_EQ(person_.gesture, 0);
    // A sign the body has no animation for does not start.
    EXPECT_FALSE(fp_gesture(&person_, 3, false));
}

TEST_F(Needs, AFullRestoreRefillsAndLeavesTwoKitsAndOneUnit) {
    other_.cargo_table[291] = 1;
    // The restore sets the stock instead of adding to it: five kits drop to two, while the repair
    // units rise from none to one.
    other_.cargo_table[kMedkitItem] = 5;
    other_.npc_health = 10;
    other_.medkit_in_use = 1;
    other_.hull = 3;
    other_.fp_heal_full();
    EXPECT_EQ(other_.hull, 100);
    EXPECT_EQ(other_.npc_health, 100);
    EXPECT_EQ(other_.cargo_table[kMedkitItem], 2);
    EXPECT_EQ(other_.cargo_table[kArmorRepairItem], 1);
    EXPECT_EQ(other_.medkit_in_use, 0);
}

}  // namespace
