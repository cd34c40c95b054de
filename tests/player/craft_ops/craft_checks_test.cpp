// The craft checks: fitting by asset class, firing, power for a consumer,
// the gun charge, integrity, the turret arrays and the module bonus.
#include <gtest/gtest.h>

#include "player/craft_ops/craft_checks.h"
#include "tests/player/craft_ops/craft_checks_fixture.h"
#include "world/alliance.h"

namespace {

using CraftChecks = CraftFixture;

// Follows a craft slot to its asset class: the carrier's own class, an entry of its fighter,
// shuttle or vehicle list, or a class the craft holds itself. The cases go from the plain lookup
// to the fallbacks, because later lines change state that the earlier ones depend on.
TEST_F(CraftChecks, EachCraftTakesTheClassItsBayCalls) {
    EXPECT_EQ(craft_asset_class(&carrier()), carrier_);
    EXPECT_EQ(craft_asset_class(&fighter(0)), craft_classes_[0]) << "the carrier's fighter list, entry 0";
    EXPECT_EQ(craft_asset_class(&shuttle(0)), craft_classes_[1]);
    EXPECT_EQ(craft_asset_class(&vehicle(0)), craft_classes_[2]);
    EXPECT_EQ(craft_asset_class(&fighter(3)), nullptr) << "the list holds one fighter class";
    EXPECT_STREQ(fc_asset_name(0), "ZIDOZEDUR");
    // One past fighter 15: the name comes back as an empty string, not null, so callers can print
    // it unchecked.
    EXPECT_STREQ(fc_asset_name(16), "");

    AssetClass own;
    fighter(15).own_asset_class = &own;
    EXPECT_EQ(craft_asset_class(&fighter(15)), &own) << "bay 15 keeps a class of its own";
    // Comes last because it redirects the lookup: fighter 0 no longer gets its list entry but the
    // player's class.
    carrier().flight_state = 0;
    EXPECT_EQ(craft_asset_class(&fighter(0)), carrier_) << "with the carrier out of the world: the player's class";
}

TEST_F(CraftChecks, ExclusionListsDecideWhatACraftIsFittedWith) {
    EXPECT_TRUE(craft_has_gun(&carrier()));
    EXPECT_TRUE(carrier_has_turrets(&carrier()));
    EXPECT_TRUE(craft_has_weapon_pods(&carrier()));
    EXPECT_TRUE(carrier_has_cloak(&carrier()));
    // exclude() replaces the whole list, so each call must name all the systems that should be
    // missing. All three turret arrays are listed because one fitted array would still count as
    // having turrets.
    exclude(carrier_, {kSysIonDisruptor, kSysPrimaryTurrets, kSysSecondaryTurrets, kSysAuxiliaryTurrets,
                       kSysWeaponsPod1, kSysWeaponsPod2, kSysCloak});
    EXPECT_FALSE(craft_has_gun(&carrier()));
    EXPECT_FALSE(carrier_has_turrets(&carrier()));
    EXPECT_FALSE(craft_has_weapon_pods(&carrier()));
    EXPECT_TRUE(carrier_has_pods_or_mines(&carrier())) << "the mine bay is still fitted";
    EXPECT_FALSE(carrier_has_cloak(&carrier()));

    EXPECT_TRUE(craft_has_gun(&fighter(0)));
    exclude(craft_classes_[0], {kFcGun});
    EXPECT_FALSE(craft_has_gun(&fighter(0))) << "IC_GUN excluded";
    // The touched craft share this one class record, so clearing the count removes the gun mount
    // from all of them. It must therefore follow the checks that expect a gun.
    armed_.gun_count = 0;
    EXPECT_FALSE(craft_has_gun(&vehicle(0))) << "no gun mount";
    EXPECT_FALSE(craft_has_gun(&shuttle(0)));
}

TEST_F(CraftChecks, WhoMayFire) {
    dynamic other;
    dynamic_class cruiser;
    cruiser.category = 23;
    other.class_record = &cruiser;
    other.status = kStatusActive;
    // The lowest integrity that may still fire; the refusal table below tries 49.
    other.integrity = 50;
    other.caste = 3;
    // The relation table is global, so the test works through a reference and puts the old value
    // back for later tests.
    uint8_t& relation = caste_relation[0][3];
    const uint8_t saved = relation;
    relation = 1;
    EXPECT_FALSE(craft_can_fire(&other)) << "relation 1 of its caste";
    relation = 2;
    EXPECT_TRUE(craft_can_fire(&other));
    relation = 0;
    other.script_id = 7;
    EXPECT_TRUE(craft_can_fire(&other)) << "a script gave it an id";
    relation = saved;

    struct case_t {
        const char* what;
        void (*change)(dynamic&);
    };
    // Each entry spoils one field of a craft that otherwise qualifies, so a refusal can be put
    // down to that field. The script id keeps the caste relation from deciding the result.
    const case_t refusals[] = {
        {"inactive", [](dynamic& d) { d.status = 0; }},
        {"disabled", [](dynamic& d) { d.disabled = 1; }},
        {"integrity 49", [](dynamic& d) { d.integrity = 49; }},
        {"cloaking", [](dynamic& d) { d.cloak_state = 1; }},
    };
    for (const case_t& c : refusals) {
        dynamic d;
        d.class_record = &cruiser;
        d.status = kStatusActive;
        d.integrity = 100;
        d.script_id = 7;
        c.change(d);
        EXPECT_FALSE(craft_can_fire(&d)) << c.what;
    }
    // Still active, at integrity 50 and with its script id, the craft is now refused for its
    // category alone.
    cruiser.category = 21;
    EXPECT_FALSE(craft_can_fire(&other)) << "not a fighter, cruiser or carrier";

    for (player_ship* s : {&carrier(), &fighter(0), &shuttle(0)}) {
        s->status = kStatusActive;
        s->integrity = 100;
    }
    EXPECT_TRUE(craft_can_fire(&carrier()));
    EXPECT_TRUE(craft_can_fire(&fighter(0)));
    EXPECT_FALSE(craft_can_fire(&shuttle(0))) << "shuttles never fire";
    // The system that silences a craft depends on its kind: the weapons computer for the carrier,
    // the disruptor for a fighter. The last check shows that the fire control integrity then reads
    // 0, whatever the system's record holds.
    exclude(carrier_, {kSysWeaponsComputer});
    exclude(craft_classes_[0], {kFcDisruptor});
    EXPECT_FALSE(craft_can_fire(&carrier()));
    EXPECT_FALSE(craft_can_fire(&fighter(0)));
    EXPECT_EQ(craft_weapons_integrity(&fighter(0)), 0) << "a craft that may not fire has no fire control";
}

TEST_F(CraftChecks, TheCarrierRaisesAChannelFromFreePower) {
    // The channel holds 3 and the request is 5, so 2 more are needed. A rating of 4 leaves 4 - 3 =
    // 1 free and is refused; a rating of 5 leaves exactly 2, and the channel goes up to 5.
    ps->power[0] = 3;  // weapon systems, kind 7
    ps->reactor_rating = 4;  // 1 free
    EXPECT_FALSE(craft_need_power(&carrier(), 7, 5));
    EXPECT_EQ(ps->power[0], 3) << "refused without a change";
    ps->reactor_rating = 5;  // 2 free
    EXPECT_TRUE(craft_need_power(&carrier(), 7, 5));
    EXPECT_EQ(ps->power[0], 5);
    EXPECT_TRUE(craft_need_power(&carrier(), 7, 5)) << "no shortfall";
    // Tested with a need of 0, which any channel would cover, so the refusal comes from the
    // missing distribution system.
    carrier().power_distribution = 0;
    EXPECT_FALSE(craft_need_power(&carrier(), 7, 0)) << "without power distribution nothing has power";
    EXPECT_TRUE(craft_need_power(nullptr, 7, 5)) << "no player craft";

    player_ship& f = fighter(0);
    f.reactor_on = 1;
    EXPECT_TRUE(craft_need_power(&f, 7, 5));
    f.reactor_on = 0;
    // With the reactor off the reserve is counted in units of 5000: 30000 / 5000 = 6, enough for a
    // need of 5.
    f.reactor_reserve() = 30000;  // 6 after / 5000
    EXPECT_TRUE(craft_need_power(&f, 1, 5));
    EXPECT_FALSE(craft_need_power(&f, 2, 3));
}

TEST_F(CraftChecks, AGunBurstNeedsItsRatingsCharge) {
    ps->power[0] = 10;
    struct {
        // At rating 5 a burst needs 22500, so 22499 is one short and gives 0. Rating 10 is ready
        // at 30000, while rating 0 is never ready at the same charge.
        int rating, charge, ready;
    } const cases[] = {{5, 22499, 0}, {5, 22500, 22500}, {10, 30000, 30000}, {0, 30000, 0}};
    for (const auto& c : cases) {
        carrier().gun_rating = static_cast<uint8_t>(c.rating);
        carrier().gun_charge = c.charge;
        EXPECT_EQ(craft_gun_ready(&carrier()), c.ready) << c.rating << " " << c.charge;
    }
    carrier().gun_rating = 5;
    carrier().power_distribution = 0;
    EXPECT_EQ(craft_gun_ready(&carrier()), 0) << "no power for the weapons";
    // The last case left 30000 in the gun, so spending 40000 would give -10000; the charge is held
    // at 0.
    craft_gun_spend(&carrier(), 40000);
    EXPECT_EQ(carrier().gun_charge, 0) << "never below empty";
}

TEST_F(CraftChecks, AveragesOverFittedSystemsOnly) {
    ps->fc[0].systems[0].integrity = 40;
    ps->fc[0].systems[1].integrity = 80;
    // Excluding systems 2 to 15 leaves 0 and 1, whose average is (40 + 80) / 2 = 60. The other
    // systems' integrity must not enter the sum or the count.
    std::vector<int32_t> all_but_two;
    for (int s = 2; s < 16; ++s) all_but_two.push_back(s);
    exclude(craft_classes_[0], all_but_two);
    EXPECT_EQ(craft_average_integrity(&fighter(0)), 60);
    // With the last two excluded as well there is nothing to divide by, and the answer is a full
    // 100 instead of 0.
    all_but_two.push_back(0);
    all_but_two.push_back(1);
    exclude(craft_classes_[0], all_but_two);
    EXPECT_EQ(craft_average_integrity(&fighter(0)), 100) << "none fitted";

    player_ship& foot = player_ships[kSlotOnFoot];
    // The on-foot slot has no systems to average; its crew index leads to the person whose health
    // stands in.
    foot.crew_index = 0;
    ps->crew_member(0)->health = 37;
    EXPECT_EQ(craft_average_integrity(&foot), 37) << "on foot: the person's health";
}

TEST_F(CraftChecks, TurretArraysCycleOverTheFittedOnes) {
    // carrier_turret_strength takes no craft and works from the current player craft, so that has
    // to be the carrier.
    player_craft = &carrier();
    ps->power[2] = 10;  // secondary
    ps->power[3] = 5;   // auxiliary
    ps->systems[kSysSecondaryTurrets].integrity = 80;
    ps->systems[kSysAuxiliaryTurrets].integrity = 60;
    exclude(carrier_, {kSysPrimaryTurrets});
    EXPECT_EQ(carrier_turret_strength(0), 10 * 80 / 5) << "secondary";
    EXPECT_EQ(carrier_turret_strength(1), 5 * 60 / 5) << "auxiliary";
    // The index counts fitted arrays, not array numbers. With the primary excluded two remain, so
    // index 2 wraps to the first of them, the secondary, giving 10 * 80 / 5 = 160 again.
    EXPECT_EQ(carrier_turret_strength(2), 160) << "round again";
    exclude(carrier_, {kSysPrimaryTurrets, kSysSecondaryTurrets, kSysAuxiliaryTurrets});
    EXPECT_EQ(carrier_turret_strength(0), 100) << "none fitted";
}

TEST_F(CraftChecks, ModuleBonusByChoice) {
    struct {
        uint8_t first, second;
        int bonus;
    } const cases[] = {{0, 0, 55}, {6, 4, 5}, {2, 1, 40}, {7, 9, 0}, {3, 200, 15}};
    for (const auto& c : cases) {
        ps->module_level[0] = c.first;
        ps->module_level[1] = c.second;
        EXPECT_EQ(carrier_module_bonus(), c.bonus) << int(c.first) << " " << int(c.second);
    }
    // Back to the pair that earned 55 above, so the 0 below can come only from the reactor core at
    // 19.
    ps->module_level[0] = ps->module_level[1] = 0;
    ps->systems[kSysReactorCore].integrity = 19;
    EXPECT_EQ(carrier_module_bonus(), 0) << "a drive system below 20 percent";
}

}  // namespace
