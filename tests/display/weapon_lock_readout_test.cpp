#include <gtest/gtest.h>

#include <cstring>

#include "display/targeting/weapon_lock_readout.h"
#include "display/targeting/weapon_selection.h"
#include "tests/display/targeting_fixture.h"

namespace {

using namespace targeting_test;

class WeaponLockReadout : public TargetingFixture {
protected:
    void SetUp() override {
        TargetingFixture::SetUp();
        instruments_.flags = 0x20;
        display_seams().weapon_name = [](int item) { return item == 500 ? "Lance" : "?"; };
        display_seams().item_class_index = [](int) { return int(kSpaceWeapon); };
        display_seams().loadout_empty = [](const player_ship*) { return fakes->loadout.empty(); };
    }
    void TearDown() override {
        for (int slot : {0, 2, 35}) player_ships[slot].class_record = nullptr;
        TargetingFixture::TearDown();
    }
    // The craft flying, armed or not, with weapon slot `slot` selected (-1 none).
    void fly(int craft_slot, bool armed, int slot, int lock) {
        player_craft = &player_ships[craft_slot];
        player_craft->class_record = &instruments_;
        player_craft->mode_bits = armed ? 0x80 : 0;
        player_craft->launch_records[0] = static_cast<uint8_t>(slot);
        player_craft->launch_records[1] = static_cast<uint8_t>(lock);
    }
    dynamic_class instruments_;
};

TEST_F(WeaponLockReadout, ShowsTheWeaponTheSeekerAndTheModeWord) {
    fakes_.loadout = {{0, 500}, {1, 500}, {4, 500}};
    dynamic& ship = add(kCraft, vec3d(1000, 0, 0));
    carrier().target = &ship;
    struct Case {
        const char* what;
        int craft_slot;
        bool armed;
        int slot, lock;
        const char* weapon;
        bool engages;
        const char* lock_key;
        bool blinks;
        const char* mode;
    };
    const Case cases[] = {
        {"disarmed: the mode word only", 0, false, 0, 2, "", false, nullptr, false, "NAV"},
        {"the carrier scanning at a ship in space", 0, true, 0, 0, "Lance", true, "HUD_ML_SCAN", false, "TAC"},
        {"locked: the lock word blinks", 0, true, 0, 2, "Lance", true, "HUD_ML_LOCK", true, "TAC"},
        {"jammed: steady", 0, true, 0, 3, "Lance", true, "HUD_ML_JAM", false, "TAC"},
        {"a fighter names no weapon", 2, true, 1, 1, "", false, "HUD_ML_TRACK", false, "TAC"},
        {"a ground vehicle counts its slots of the type", 35, true, 4, 0, "Lance X 3", false, "HUD_ML_SCAN", false,
         "TAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fly(c.craft_slot, c.armed, c.slot, c.lock);
        const weapon_lock_readout r = weapon_lock_readout_build();
        EXPECT_EQ(r.weapon, c.weapon);
        if (!r.weapon.empty()) {
            EXPECT_EQ(r.weapon_engages, c.engages);
        }
        EXPECT_STREQ(r.lock_key, c.lock_key);
        EXPECT_EQ(r.lock_blinks, c.blinks);
        EXPECT_STREQ(r.mode, c.mode);
        EXPECT_FALSE(r.no_weapons);
    }
}

TEST_F(WeaponLockReadout, WarnsWhenNothingIsSelectedOrLoadedAndBlinksAWeaponThatCannotReachTheTarget) {
    fakes_.loadout = {{0, 500}};
    fly(0, true, -1, 0);
    EXPECT_FALSE(weapon_lock_readout_build().no_weapons) << "loaded, just not selected";
    fakes_.loadout.clear();
    EXPECT_TRUE(weapon_lock_readout_build().no_weapons);

    fakes_.loadout = {{0, 500}};
    region_.surface = 1;
    dynamic& tank = add(kGroundCraft, vec3d(1000, 0, 0));
    carrier().target = &tank;
    fly(0, true, 0, 0);
    EXPECT_FALSE(weapon_lock_readout_build().weapon_engages) << "a space weapon against a surface target";

    instruments_.flags = 0;
    EXPECT_EQ(weapon_lock_readout_build().mode, nullptr) << "no flight instruments, no mode word";
}

}  // namespace
