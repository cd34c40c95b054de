// What each hardpoint carries, the reload after a shot, the special weapon
// slots, an empty loadout and the weapon display list.
#include <gtest/gtest.h>

#include "player/craft_ops/craft_loadout.h"
#include "tests/player/craft_ops/craft_checks_fixture.h"

namespace {

// Starts with the carrier's weapon and mine slots empty and a two-entry table of object
// definitions, so an item has a model only if the test supplied it. Tests point launch records at
// loadout slots with aim() and then follow record, slot and item through the loadout functions.
class CraftLoadout : public CraftFixture {
protected:
    void SetUp() override {
        CraftFixture::SetUp();
        for (int16_t& s : ps->weapon_slots) s = kEmptySlot;
        for (int16_t& s : ps->mine_slots) s = kEmptySlot;
        // The global table is about to point into this fixture. The old pointer and count are kept
        // so TearDown can restore them before the fixture, and names_ with it, is destroyed.
        saved_names_ = objdef_names;
        saved_count_ = objdefs_count;
        // Definition 1 is the model of store 438, a special weapon.
        names_[1].model_file = const_cast<char*>("OTS_RANDOM.3D");
        // Set together with the model name so that definition 1 can be found as the model of store
        // 438.
        names_[1].type_code = 0x1400;
        objdef_names = names_;
        objdefs_count = 2;
    }
    void TearDown() override {
        objdef_names = saved_names_;
        objdefs_count = saved_count_;
        CraftFixture::TearDown();
    }
    // Points launch record r of the craft at loadout slot s.
    static void aim(player_ship& craft, int r, int s) { craft.launch_records[r * kLaunchRecordSize] = uint8_t(s); }

    object_def_name names_[2] = {};
    object_def_name* saved_names_ = nullptr;
    int saved_count_ = 0;
};

TEST_F(CraftLoadout, HardpointsMapToLoadoutSlots) {
    ps->weapon_slots[4] = 300;
    ps->mine_slots[2] = 0x11f;
    ps->fc[1].loadout[3] = 0x191;
    aim(carrier(), 1, 4);
    aim(carrier(), 2, 22);
    aim(fighter(1), 0, 3);
    // Carrier record 1 is aimed at slot 4, a weapon of kind 4. Record 2 is aimed at slot 22, which
    // is mine slot 22 - 20 = 2 and kind 8. Fighter 1 reads its own loadout instead. Where nothing
    // is loaded the kind is 0 and the item kEmptySlot.
    struct {
        player_ship* craft;
        int record, kind, item;
    } const cases[] = {
        {&carrier(), 1, 4, 300},      {&carrier(), 2, 8, 0x11f},    {&carrier(), 3, 0, kEmptySlot},
        {&fighter(1), 0, 4, 0x191},   {&shuttle(0), 0, 0, kEmptySlot}, {&carrier(), 9, 0, kEmptySlot},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hardpoint_slot_kind(c.craft, c.record), c.kind) << c.craft->craft_slot << "/" << c.record;
        EXPECT_EQ(craft_hardpoint_item(c.craft, c.record), c.item) << c.craft->craft_slot << "/" << c.record;
    }
    EXPECT_EQ(craft_loadout_item(&shuttle(0), 0), -1) << "shuttles carry no stores";
    // A negative slot is answered with kEmptySlot instead of being used as an index.
    EXPECT_EQ(craft_loadout_item_or_none(&carrier(), -1), kEmptySlot);

    craft_reload_hardpoint(&fighter(1), 0);
    EXPECT_EQ(ps->fc[1].loadout[3], kEmptySlot) << "a fighter's slot is spent";
    // The slot check takes no craft and asks the player's. Slot 22 qualifies because record 2 is
    // still aimed at it; no record was aimed at 5.
    player_craft = &carrier();
    EXPECT_TRUE(is_carrier_hardpoint_slot(22));
    EXPECT_FALSE(is_carrier_hardpoint_slot(5));
}

TEST_F(CraftLoadout, TheRandomWeaponNeedsBothParts) {
    // One part in the stores is not enough. Once 439 is there too, slot 20 offers the weapon under
    // the number of its first part, 438.
    ps->inventory[438] = 1;
    EXPECT_EQ(carrier_weapon_item(20), kEmptySlot);
    ps->inventory[439] = 1;
    EXPECT_EQ(carrier_weapon_item(20), 438);
    EXPECT_TRUE(is_special_weapon_slot(20));
}

TEST_F(CraftLoadout, SpecialWeaponsCountAsEmpty) {
    // Store 438 fills a slot, yet the loadout still counts as empty because it is a special
    // weapon. Item 300, added further down, is an ordinary one and ends that.
    ps->weapon_slots[3] = 438;
    EXPECT_TRUE(craft_loadout_empty(&carrier(), true, false));
    ps->mine_slots[0] = 0x11f;
    EXPECT_TRUE(craft_loadout_empty(&carrier(), true, false)) << "mines not asked";
    EXPECT_FALSE(craft_loadout_empty(&carrier(), true, true));
    ps->weapon_slots[5] = 300;
    EXPECT_FALSE(craft_loadout_empty(&carrier(), true, false));
    EXPECT_TRUE(craft_loadout_empty(&fighter(0), true, true));
    ps->fc[0].loadout[9] = 300;
    EXPECT_FALSE(craft_loadout_empty(&fighter(0), false, false)) << "a fighter ignores the flags";
    EXPECT_TRUE(craft_loadout_empty(&shuttle(0), true, true));
}

TEST_F(CraftLoadout, TheDisplayListFollowsTheSlots) {
    // Item 438 resolves to definition 1 of the fixture's table, which is the class index expected
    // in entry 0. Entry 2 has an empty slot behind it and is marked absent.
    ps->weapon_slots[0] = 438;
    ps->weapon_slots[1] = 300;
    craft_loadout_view_build(&carrier());
    ASSERT_EQ(carrier().weapon_view_count, 20);
    // A page is half the list: 10 of the carrier's 20 entries, 5 of a vehicle's 10.
    EXPECT_EQ(carrier().weapon_view_page, 10);
    EXPECT_EQ(carrier().weapon_view[0].present, 1);
    EXPECT_EQ(carrier().weapon_view[0].class_index, 1);
    EXPECT_EQ(carrier().weapon_view[2].present, 0);

    ps->oc[0].loadout[2] = 300;
    craft_loadout_view_build(&vehicle(0));
    ASSERT_EQ(vehicle(0).weapon_view_count, 10);
    EXPECT_EQ(vehicle(0).weapon_view_page, 5);
    vehicle(0).weapon_view[2].present = 0;  // fired off
    // The list is a working copy. Clearing an entry changes nothing in the loadout until apply
    // writes it back, which empties the slot behind it.
    craft_loadout_view_apply(&vehicle(0));
    EXPECT_EQ(ps->oc[0].loadout[2], kEmptySlot);

    craft_loadout_view_build(&shuttle(0));
    // The build leaves a shuttle's list alone, so the count is still the 0 it started with.
    EXPECT_EQ(shuttle(0).weapon_view_count, 0) << "a shuttle keeps its list";
}

}  // namespace
