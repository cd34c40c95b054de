/*
 * Checks how the player's weapon selection is kept in launch records: cycling through the loaded
 * types, choosing by type, reloading pods, matching weapon to target and handing a designation to
 * a carrier group. Tests fill the fixture's loadout and cargo, call the selection functions, and
 * read the result back from the first launch record or, for a carrier, from its nine.
 */
#include <gtest/gtest.h>

#include "display/targeting/weapon_selection.h"
#include "tests/display/targeting_fixture.h"

namespace {

using namespace targeting_test;

class WeaponSelection : public TargetingFixture {
protected:
    void SetUp() override {
        TargetingFixture::SetUp();
        player_craft = &fighter();
    }
    static player_ship& fighter() { return player_ships[2]; }
    int selected() const { return launch_record_mount(player_craft->launch_records); }
};

TEST_F(WeaponSelection, TheCycleRunsFromNoneThroughEachTypeBackToNone) {
    fakes_.loadout = {{0, 500}, {1, 500}, {2, 501}, {3, 502}, {5, 501}};
    // Slots 0 and 1 share type 500 and slots 2 and 5 share 501, so the cycle stops at the first
    // slot of a type: 0, 2, 3, then -1 for none, then 0 again.
    const int forward[] = {0, 2, 3, -1, 0};
    for (int slot : forward) {
        EXPECT_EQ(weapon_select_cycle(false), 1);
        EXPECT_EQ(selected(), slot);
    }
    weapon_list_build();
    EXPECT_EQ(weapon_list[1].count, 2) << "a type in two slots is listed once";
    EXPECT_EQ(weapon_list[3].count, 0);

    weapon_select_clear(player_craft->launch_records);
    EXPECT_EQ(radar_contact_count, -1) << "clearing a selection makes the radar rebuild";
    const int backward[] = {3, 2, 0, -1};
    for (int slot : backward) {
        weapon_select_cycle(true);
        EXPECT_EQ(selected(), slot);
    }

    fakes_.pods = false;
    EXPECT_EQ(weapon_select_cycle(false), 0);
    EXPECT_EQ(selected(), -1);
}

TEST_F(WeaponSelection, AGroundVehicleWithEveryPodFiredReloadsFromItsCargo) {
    player_craft = &player_ships[35];
    fakes_.cargo[kWeaponPodItem] = 4;
    weapon_select_cycle(false);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(fakes_.loadout[slot], kWeaponPodItem) << slot;
    // count() is used because operator[] would insert the missing slot; four pods in cargo fill
    // slots 0 to 3 and leave nothing for slot 4.
    EXPECT_EQ(fakes_.loadout.count(4), 0u);
    EXPECT_EQ(fakes_.cargo[kWeaponPodItem], 0);
    EXPECT_EQ(selected(), 0);
}

TEST_F(WeaponSelection, SelectingByTypeFindsTheCarriersAuxiliarySlots) {
    player_craft = &carrier();
    display_seams().is_carrier_hardpoint_slot = [](int slot) { return slot == 1; };
    display_seams().is_special_weapon_slot = [](int) { return false; };
    fakes_.loadout = {{0, 500}, {1, 700}, {25, 600}};
    weapon_select_type(600);
    EXPECT_EQ(selected(), 25);
    weapon_list_build();
    EXPECT_EQ(weapon_list[0].item, 500);
    EXPECT_EQ(weapon_list[1].count, 0) << "neither the hardpoint slot nor the auxiliary slots are cycled";
    weapon_select_type(700);
    EXPECT_EQ(selected(), 0) << "a hardpoint slot is not offered: the cycle starts again at the first type";

    weapon_select_clear(carrier().launch_records);
    carrier().mode_bits |= 0x80;
    EXPECT_FALSE(weapon_any_selected());
    // Only the fifth group is set; selected() reads the first record alone and would not see it.
    carrier().launch_records[4 * kLaunchRecordSize] = 3;
    EXPECT_TRUE(weapon_any_selected()) << "any of the carrier's nine groups";
    carrier().mode_bits &= ~0x80;
    EXPECT_FALSE(weapon_any_selected()) << "not while disarmed";
}

TEST_F(WeaponSelection, AWeaponEngagesTargetsOfItsEnvironment) {
    dynamic& ship = add(kCraft, vec3d());
    dynamic& tank = add(kGroundCraft, vec3d());
    // The result is the weapon's own class when it can engage and 0 when it cannot, so it serves
    // as a truth value too.
    EXPECT_EQ(weapon_can_engage(kSpaceWeapon, &ship), kSpaceWeapon);
    EXPECT_EQ(weapon_can_engage(kSurfaceWeapon, &ship), 0);
    EXPECT_EQ(weapon_can_engage(0, &ship), 0);
    EXPECT_EQ(weapon_can_engage(kSpaceWeapon, nullptr), 0);
    region_.surface = 1;
    EXPECT_EQ(weapon_can_engage(kSurfaceWeapon, &tank), kSurfaceWeapon);
    EXPECT_EQ(weapon_can_engage(kSpaceWeapon, &tank), 0);
}

TEST_F(WeaponSelection, ADesignationTakesTheFirstFreeCarrierGroup) {
    dynamic& a = add(kCraft, vec3d(1000, 0, 0));
    dynamic& b = add(kCraft, vec3d(2000, 0, 0));
    uint8_t* records = carrier().launch_records;
    // Group 1 already has a target, so the designation goes to group 2; group 0 is passed over
    // although this test gave it none.
    launch_record_set_target(records + kLaunchRecordSize, &a);
    weapon_designate(&b, 7);
    EXPECT_EQ(launch_record_target(records + 2 * kLaunchRecordSize), &b);
    EXPECT_EQ(launch_record_mount(records + 2 * kLaunchRecordSize), 7);
    // With groups 3 to 8 taken as well, none is free, and mount 8 must not overwrite one.
    for (int i = 3; i < 9; ++i) launch_record_set_target(records + i * kLaunchRecordSize, &a);
    weapon_designate(&b, 8);
    for (int i = 1; i < 9; ++i) EXPECT_NE(launch_record_mount(records + i * kLaunchRecordSize), 8) << i;
}

}  // namespace
