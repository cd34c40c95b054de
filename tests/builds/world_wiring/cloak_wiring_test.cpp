// A craft that cloaks through the programs' wiring: its cloak step takes it
// off the player's side as a selected target and as a weapon's target, and
// the weapon records forget an object that lost contact.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/state_codes.h"

namespace {

dynamic* record_target(const uint8_t* record) {
    dynamic* t;
    std::memcpy(&t, record + 2, sizeof t);
    return t;
}

TEST(CloakWiring, ACloakingCraftIsNoLongerThePlayersTarget) {
    test_support::installed_wiring wiring;
    shell_seams.player_ships_init();
    region space{};
    dynamic_class cls{};
    cls.flags = 0x28;
    cls.category = 22;
    dynamic craft;
    craft.class_record = &cls;
    craft.region = &space;
    craft.status = kStatusActive;
    craft.flags = kDynFull;
    player_ship& carrier = player_ships[kSlotCarrier];
    player_ship& fighter = player_ships[1];
    carrier.selected_target() = &craft;
    fighter.selected_target() = &craft;
    uint8_t* missiles = carrier.launch_records + kLaunchRecordSize;  // the first missile launcher
    dynamic* held = &craft;
    std::memcpy(missiles + 2, &held, sizeof held);

    craft.cloak_state = 4;  // cloaking anew, as after a load
    craft.cloak_step();
    EXPECT_EQ(craft.cloak_state, 1) << "cloaking";
    EXPECT_EQ(carrier.selected_target(), nullptr);
    EXPECT_EQ(fighter.selected_target(), nullptr);
    EXPECT_EQ(record_target(missiles), nullptr);

    carrier.selected_target() = fighter.selected_target() = nullptr;
    player_ships_free_launch_records();
}

TEST(CloakWiring, AnObjectThatLostContactLeavesTheWeaponRecords) {
    test_support::installed_wiring wiring;
    shell_seams.player_ships_init();
    dynamic craft;
    dynamic* held = &craft;
    uint8_t* gun = player_ships[kSlotCarrier].launch_records;
    uint8_t* missiles = gun + kLaunchRecordSize;
    for (uint8_t* r : {gun, missiles}) {
        r[0] = 2;  // a mount selected
        r[1] = 2;  // armed
        std::memcpy(r + 2, &held, sizeof held);
    }
    craft.lose_contact();
    EXPECT_EQ(record_target(gun), nullptr);
    EXPECT_EQ(gun[0], 0xFF) << "no mount selected";
    EXPECT_EQ(gun[1], 2) << "the first record keeps its state";
    EXPECT_EQ(record_target(missiles), nullptr);
    EXPECT_EQ(missiles[1], 0) << "any other record is cleared";
    player_ships_free_launch_records();
}

}  // namespace
