// Carried stock: where each kind of object keeps its counts, and that a count
// never goes below zero.
#include <gtest/gtest.h>

#include "tests/behaviours/orders/orders_fixture.h"
#include "behaviours/orders/stock.h"

using namespace orders_test;

namespace {

// Reads counts with dynamic_stock_count and changes them with dynamic_stock_add across the places
// where stock may live: a table indexed by type, a list of type and count pairs, and the inventory
// behind the carrier seams. The results are then checked through the count call or straight in the
// storage, so a change made in the wrong place shows up.
constexpr int kMedkit = 25;

class Stock : public OrdersWorld {};

TEST_F(Stock, PersonOfTheComputersSideKeepsItsOwnTableAndStopsAtZero) {
    dynamic* person = object(kPerson, kSideA);
    person->cargo_table = new int16_t[462]();
    person->cargo_table[kMedkit] = 2;
    EXPECT_EQ(dynamic_stock_count(person, kMedkit), 2);
    // 2 - 3 would leave -1; the count stops at 0 instead, so the 4 added next gives 4 and not 3.
    dynamic_stock_add(person, kMedkit, -3);
    EXPECT_EQ(dynamic_stock_count(person, kMedkit), 0);
    dynamic_stock_add(person, kMedkit, 4);
    EXPECT_EQ(person->cargo_table[kMedkit], 4);
    EXPECT_EQ(dynamic_stock_count(person, 462), 0) << "a type past the table is none";
}

TEST_F(Stock, CargoListChangesTheFirstEntryOfTheTypeOnly) {
    dynamic* freighter = object(kFreighter, kSideA);
    // Pairs of type and count: 5 of type 12, then 1 and 7 of type 25. The count of type 25 is
    // therefore 1, not 8.
    int16_t lots[] = {12, 5, 25, 1, 25, 7};
    freighter->stock_list = lots;
    freighter->cargo_lot_count = 3;
    EXPECT_EQ(dynamic_stock_count(freighter, 25), 1);
    dynamic_stock_add(freighter, 25, 1);
    EXPECT_EQ(dynamic_stock_count(freighter, 25), 2);
    EXPECT_EQ(lots[5], 7);
    dynamic_stock_add(freighter, 40, 3);
    EXPECT_EQ(dynamic_stock_count(freighter, 40), 0) << "no entry, no change";
    // The list lives on this test's stack, so the object must let go of it before the test
    // returns.
    freighter->stock_list = nullptr;
}

TEST_F(Stock, FighterOfThePlayerCarriesNothingCarrierGoesThroughTheInventory) {
    static int carrier_count;
    static int added;
    carrier_count = 9;
    added = 0;
    seam_carrier_item_count = [](int) { return carrier_count; };
    seam_carrier_add_item = [](int, int n) { added += n; };
    seam_player_stock_slot = [](const dynamic*, int) -> int16_t* {
        ADD_FAILURE() << "a fighter keeps no slot";
        return nullptr;
    };
    player_ship& fighter = player_ships[3];
    fighter.cargo_table = new int16_t[462]();
    fighter.cargo_table[kMedkit] = 5;
    EXPECT_EQ(dynamic_stock_count(&fighter, kMedkit), 0);
    dynamic_stock_add(&fighter, kMedkit, 2);
    EXPECT_EQ(fighter.cargo_table[kMedkit], 5);
    delete[] fighter.cargo_table;
    fighter.cargo_table = nullptr;

    EXPECT_EQ(dynamic_stock_count(&player_ships[kSlotCarrier], kMedkit), 9);
    // The -4 reaches the seam unchanged, with no clamping on the way.
    dynamic_stock_add(&player_ships[kSlotCarrier], kMedkit, -4);
    EXPECT_EQ(added, -4) << "the inventory keeps its own limits";
}

}  // namespace
