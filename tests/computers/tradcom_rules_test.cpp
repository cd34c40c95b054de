// TRADCOM's rules on the player object: a purchase the balance pays to the
// last credit, the sale price, the refusals, the customs' confiscation of
// contraband, and the units a craft's cabin has room for.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "computers/craft_units.h"
#include "computers/tradcom/tradcom.h"
#include "frontend/dispatcher.h"
#include "tests/player/systems/systems_fixture.h"
#include "world/tables/items_table.h"
#include "world/tables/market.h"
#include "world/tables/starchart_table.h"

namespace {

// Kept apart from items 420, 430 and 455, which the customs and cabin tests set up for their own
// cases.
constexpr int kGoods = 100;

// Puts the player at a single market with plain item records and a carrier with ample room. Each
// test starts with three units of the goods in stock at 500 credits.
class Tradcom : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        tradcom_reset();
        // items_table and ps->market point into vectors, so each vector is sized before its
        // address is taken. The tests then edit entries in place; resizing would leave those
        // pointers dangling.
        items_.assign(kItemCount, item_record{});
        for (int i = 0; i < kItemCount; ++i) {
            std::snprintf(items_[i].name, sizeof items_[i].name, "ITEM %03d", i);
            items_[i].cargo_bay = 0;
            items_[i].component_disp = 1;
        }
        items_table = items_.data();
        carrier_->cargo_bays = 2;
        carrier_->cargo_capacity = 10000;
        carrier_->weapon_bays = 2;
        carrier_->weapon_capacity = 10000;
        ps->recalc_cargo();
        markets.assign(1, market{});
        ps->market = &markets[0];
        saved_market_ = tables_seams::current_market;
        // The seam is a plain function pointer, so the lambda captures nothing and looks the
        // player up at each call.
        tables_seams::current_market = [] { return g_player_state ? g_player_state->market : nullptr; };
        markets[0].stock[kGoods] = 3;
        markets[0].price[kGoods] = 500;
        ps->vessel_kind = 0;
        selected_group = kGroupCarrier;
        tradcom_category = 2;
    }
    void TearDown() override {
        // The global pointer must not outlive items_, which dies with the fixture.
        items_table = nullptr;
        markets.clear();
        tables_seams::current_market = saved_market_;
        star_systems.clear();
        planet_rows.clear();
        tradcom_reset();
        craft_units_reset();
        dispatcher_reset();
        SystemsFixture::TearDown();
    }
    std::vector<item_record> items_;
    market* (*saved_market_)() = nullptr;
};

TEST_F(Tradcom, ABalanceEqualToThePriceBuysAndOneCreditLessIsRefused) {
    // A null return means the trade went through, anything else names the refusal's message. At a
    // price of 500, a balance of 499 leaves stock and hold untouched, while 500 is spent down to
    // 0.
    ps->credits = 499;
    EXPECT_STREQ(tradcom_buy_one(kGoods), "TRADCOM_MSG9");
    EXPECT_EQ(markets[0].stock[kGoods], 3);
    EXPECT_EQ(ps->item_count(kGoods), 0);
    ps->credits = 500;
    EXPECT_EQ(tradcom_buy_one(kGoods), nullptr);
    EXPECT_EQ(ps->credits, 0);
    EXPECT_EQ(markets[0].stock[kGoods], 2);
    EXPECT_EQ(ps->item_count(kGoods), 1);
    // The personnel page's texts are the first of each pair.
    tradcom_category = kPersonnelCategory;
    // The balance is still 0 after the purchase, so money is again what is lacking; only the
    // message differs by category.
    EXPECT_STREQ(tradcom_buy_one(kGoods), "TRADCOM_MSG8");
    tradcom_category = 2;
    // With money plentiful again, the empty stock is the only ground left for refusal.
    ps->credits = 10000;
    markets[0].stock[kGoods] = 0;
    EXPECT_STREQ(tradcom_buy_one(kGoods), "TRADCOM_MSG13");
}

TEST_F(Tradcom, ASalePaysThePriceLessTheDiscountTruncated) {
    items_[kGoods].index_number = 0;  // discount 2-5 %
    // The fraction picks a point inside the range: 2 + (5 - 2) / 3 = 3 %. A price of 101 then
    // gives 101 * 0.97 = 97.97, paid as 97.
    markets[0].fraction = 1.0f / 3.0f;  // 3 %
    markets[0].price[kGoods] = 101;
    EXPECT_STREQ(tradcom_sell_one(kGoods), "TRADCOM_MSG15") << "nothing held";
    ps->add_item(kGoods, 2);
    ps->credits = 0;
    EXPECT_EQ(tradcom_sell_one(kGoods), nullptr);
    EXPECT_EQ(ps->credits, 97);
    EXPECT_EQ(markets[0].stock[kGoods], 4);
    EXPECT_EQ(ps->item_count(kGoods), 1);
    tradcom_category = kPersonnelCategory;
    EXPECT_STREQ(tradcom_sell_one(kGoods), "TRADCOM_MSG14");
    // The discount ranges by price class, and no discount past class 7.
    items_[kGoods].index_number = 7;
    EXPECT_DOUBLE_EQ(tradcom_sell_factor(kGoods), 1.0);
    items_[kGoods].index_number = 9;
    EXPECT_DOUBLE_EQ(tradcom_sell_factor(kGoods), 1.0);
    items_[kGoods].index_number = 5;
    // A fraction of 0 gives the low end of the range, 10 % for class 5.
    markets[0].fraction = 0.0f;
    EXPECT_NEAR(tradcom_sell_factor(kGoods), 0.90, 1e-6);
}

TEST_F(Tradcom, CustomsTakeTheContrabandOnlyAtALegalPlace) {
    // System 0 lists planet row 0, whose last field is the same name as DockLocation; that links
    // the dock to its security value.
    planet_rows = {{1, "PT", 0, 0, 1, "LUNA DOCK"}};
    star_system terra{};
    std::strcpy(terra.name, "TERRA");
    terra.stations = {0};
    star_systems = {terra};
    fe_current_system = 0;
    std::strcpy(ps->DockLocation, "LUNA DOCK");
    ps->race = 2;   // not Terran
    ps->caste = 0;  // EARTHCOM
    ps->add_item(420, 3);
    ps->add_item(kGoods, 2);
    ps->sc[0].cargo[430] = 2;
    ps->sc[0].state = kBayReady;
    const int16_t violations = ps->violations;
    EXPECT_GE(tradcom_confiscate(), 2);
    EXPECT_EQ(ps->item_count(420), 0);
    EXPECT_EQ(ps->sc[0].cargo[430], 0) << "a shuttle aboard is searched too";
    EXPECT_EQ(ps->item_count(kGoods), 2);
    EXPECT_EQ(ps->violations, violations);

    ps->add_item(420, 3);
    planet_rows[0].security = 1;  // illegal trade goes on there
    EXPECT_EQ(tradcom_confiscate(), 0);
    // Security goes back to 0 so that race alone explains the next result.
    planet_rows[0].security = 0;
    ps->race = 1;  // Terrans are not inspected
    EXPECT_EQ(tradcom_confiscate(), 0);
    EXPECT_EQ(ps->item_count(420), 3);
}

TEST_F(Tradcom, AShuttleCabinTakesOnlyTheFreePlacesOfTheGroup) {
    ps->vessel_kind = 2;
    ps->vessel_index = 0;
    items_[455].cargo_bay = 4;  // the crew quarters
    ASSERT_EQ(ps->system_engineers_present(), 20);
    EXPECT_EQ(tradcom_room_short(455, 1), -1) << "every system-engineer place is taken";
    // Five deaths bring the group from 20 to 15, which frees exactly five places: five units fit
    // and a sixth does not. A result of 0 means there is room, -1 that there is not.
    for (int e = 0; e < 5; ++e) engineer(e)->kill();
    ASSERT_EQ(ps->system_engineers_present(), 15);
    EXPECT_EQ(tradcom_room_short(455, 5), 0);
    EXPECT_EQ(tradcom_room_short(455, 6), -1);
    EXPECT_EQ(tradcom_room_short(kGoods, -1), -1) << "selling more than the shuttle holds";
    ps->sc[0].cargo[kGoods] = 2;
    EXPECT_EQ(tradcom_room_short(kGoods, -1), 0);
}

}  // namespace
