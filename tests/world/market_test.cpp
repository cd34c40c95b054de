/*
 * Checks how markets are rolled, priced, drifted, restocked, adjusted, saved and loaded, over
 * small tables built in memory. Each test adds its places before calling markets_init, because the
 * markets are made from those rows and come out in the order the places were added. A test then
 * overwrites single fields of the global markets, runs an operation and looks at the fields again.
 * Results that depend on random rolls are checked as ranges or over many rounds.
 */
#include "world/tables/market.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/world/tables_fixture.h"
#include "world/tables/bases_table.h"
#include "world/tables/items_table.h"
#include "world/random.h"
#include "world/tables/starchart_table.h"

namespace {

// Markets over tables set up in memory: every item priced 1000 with type
// code "PT" and maximum inventory 500, and the given places.
class MarketTest : public TablesTest {
protected:
    void SetUp() override {
        items_table = new item_record[kItemCount]();
        for (int i = 0; i < kItemCount; ++i) {
            items_table[i].price = 1000;
            std::snprintf(items_table[i].item_type, 3, "PT");
            items_table[i].maximum_inventory = 500;
        }
        // The fixed seed gives every test the same sequence of rolls on each run.
        game::srand(3);
    }
    // Appends a place to both tables under one name, so an index means the same place in each.
    // Inflation raises the price index by 10 a point from 100, so 2 gives 120. A code equal to the
    // items' "PT" makes their goods local, and security 1 makes the place one that deals in
    // illegal goods.
    void add_place(const std::string& name, int tech, const char* code, int inflation, int security) {
        planet_row row{};
        row.name = name;
        row.tech_level = static_cast<uint8_t>(tech);
        std::snprintf(row.class_code, 3, "%s", code);
        row.inflation = static_cast<uint8_t>(inflation);
        row.security = static_cast<uint8_t>(security);
        planet_rows.push_back(row);
        lbasesmp_record base;
        base.name = name;
        lbasesmp_table.push_back(base);
    }
    static std::string saved() {
        std::ostringstream out;
        markets_save(out);
        return out.str();
    }
};

TEST_F(MarketTest, RestockRollsStockAndPricesByPlace) {
    items_table[7].maximum_inventory = 9;  // c = 0, raised to 2
    add_place("LOCAL", 0, "PT", 2, 0);
    add_place("FOREIGN", 0, "WP", 0, 1);
    markets_init();
    ASSERT_EQ(markets.size(), 2u);
    const market& local = markets[0];
    const market& foreign = markets[1];
    EXPECT_FLOAT_EQ(local.price_index, 120.0f);
    EXPECT_EQ(local.planet_row, 0);
    for (int i = 0; i < kMarketTypes; ++i) {
        if (i >= 416 && i <= 434) {
            // Illegal goods exist only at illegal places.
            EXPECT_EQ(local.stock[i], 0);
            EXPECT_EQ(local.price[i], 0);
            EXPECT_GT(foreign.price[i], 0);
            continue;
        }
        if (i >= 435 && i <= 444) {
            EXPECT_EQ(local.stock[i], 0) << i;  // special devices are never rolled
            EXPECT_EQ(foreign.stock[i], 0) << i;
        } else {
            const int c = i == 7 ? 2 : 500;  // 500 / 10 x (0 + 10)
            EXPECT_LE(local.stock[i], c) << i;
            EXPECT_GE(foreign.stock[i], 1) << i;
            // The foreign place may hold a quarter more: 500 x 5 / 4 = 625, while for item 7 the
            // whole-number result of 2 x 5 / 4 is still 2.
            EXPECT_LE(foreign.stock[i], c * 5 / 4) << i;
        }
        // Both places end at 1100: 120 - 10 and 100 + 10 are each 110 percent of 1000.
        EXPECT_EQ(local.price[i], 1000 * (120 - 10) / 100) << i;  // local goods are cheaper
        EXPECT_EQ(foreign.price[i], 1000 * (100 + 10) / 100) << i;
    }
    EXPECT_GE(local.restock_timer, 3600);
    EXPECT_LE(local.restock_timer, 10800);
    EXPECT_GE(local.fraction, 0.0f);
    EXPECT_LE(local.fraction, 1.0f);
}

TEST_F(MarketTest, RepriceFollowsThePriceIndex) {
    add_place("LOCAL", 5, "PT", 0, 0);
    markets_init();
    market& m = markets[0];
    // The half point shows that the fraction of the index counts: 999 x 260.5 / 100 is 2602.395,
    // kept as 2602, where an index cut to 260 would give 2597.
    m.price_index = 250.5f;
    items_table[3].price = 999;
    // With another type code than the place's, item 3 is no longer local, so 10 is added to the
    // index instead of taken off.
    std::snprintf(items_table[3].item_type, 3, "WP");
    market_reprice(m);
    EXPECT_EQ(m.price[0], 2405);  // 1000 x 240.5 / 100, truncated
    EXPECT_EQ(m.price[3], 2602);  // 999 x 260.5 / 100
    EXPECT_EQ(m.price[420], 0);
}

// A base price near the table's largest at the highest index is more than a
// price holds: it stays at the largest, on restocking and repricing alike.
TEST_F(MarketTest, PricesPastWhatAPriceHoldsStayAtTheLargest) {
    // The local factor is 2640 / 100. 82000000 x 26.4 = 2164800000 is just past INT32_MAX
    // (2147483647), and 4000000000 is past it before any multiplication.
    const struct {
        uint32_t base;
        int32_t restocked;  // at inflation 255: index 2650, local goods -10
    } cases[] = {{1000, 26400}, {82000000, INT32_MAX}, {4000000000u, INT32_MAX}};
    for (const auto& c : cases) {
        // add_place appends, so without clearing the tables the first case's row would stay in
        // front of the new one.
        markets.clear();
        planet_rows.clear();
        lbasesmp_table.clear();
        items_table[0].price = c.base;
        add_place("DEAR", 0, "PT", 255, 0);
        markets_init();
        market& m = markets[0];
        EXPECT_EQ(m.price[0], c.restocked) << c.base;
        market_reprice(m);
        EXPECT_EQ(m.price[0], c.restocked) << c.base;
    }
}

TEST_F(MarketTest, DriftKeepsTheIndexInItsBandAndRenewsTheTimer) {
    add_place("A", 0, "PT", 0, 0);
    markets_init();
    market& m = markets[0];
    const int32_t price_before = m.price[0];
    for (int i = 0; i < 200; ++i) {
        // Odd rounds start below the band and even rounds above it, so each single drift must
        // bring the index back to the matching end. The landing point is random within a range,
        // hence the many rounds.
        m.price_index = i % 2 ? 5.0f : 600.0f;
        market_drift(m, 1);
        if (i % 2) {
            EXPECT_GE(m.price_index, 7.0f);
            EXPECT_LE(m.price_index, 14.0f);
        } else {
            EXPECT_GE(m.price_index, 475.0f);
            EXPECT_LE(m.price_index, 525.0f);
        }
    }
    EXPECT_EQ(m.price[0], price_before);  // drift does not reprice
    m.restock_timer = 100;
    // A rolled fraction lies between 0 and 1, so -1 stays visible until a new roll replaces it.
    // The timer goes 100 - 60 = 40 without a roll; the next 40 use it up and renew both fields.
    m.fraction = -1;
    markets_drift(60);
    EXPECT_EQ(m.restock_timer, 40);
    EXPECT_EQ(m.fraction, -1);
    markets_drift(40);
    EXPECT_GE(m.restock_timer, 3600);
    EXPECT_GE(m.fraction, 0.0f);
}

TEST_F(MarketTest, DockingChangesStockWithinItsRanges) {
    add_place("LEGAL", 0, "PT", 0, 0);
    add_place("ILLEGAL", 0, "PT", 0, 1);
    markets_init();
    // Slots that start empty can show a restock and must not fall below 0; slots that start full
    // can show a sale and must not rise above the maximum.
    for (market& m : markets)
        for (int i = 0; i < kMarketSlots; ++i) m.stock[i] = i < 100 ? 0 : kMarketStockMax;
    for (int round = 0; round < 20; ++round) {
        markets_dock_restock(0);
        markets_dock_restock(1);
        markets_dock_restock(7);  // no such market
    }
    const market& legal = markets[0];
    const market& illegal = markets[1];
    for (int i = 345; i <= 348; ++i) EXPECT_EQ(legal.stock[i], kMarketStockMax) << i;  // never change
    EXPECT_EQ(legal.stock[420], kMarketStockMax);
    // Illegal goods move only where security is 1; the same slot in the legal market has just been
    // checked as untouched.
    EXPECT_LT(illegal.stock[420], kMarketStockMax);
    for (int i = 0; i < 100; ++i) {
        EXPECT_GE(legal.stock[i], 0);
        EXPECT_GT(legal.stock[i], 0) << i;  // 20 dockings: some restock surely came
    }
    for (int i = 435; i <= 444; ++i) EXPECT_EQ(legal.stock[i], kMarketStockMax);  // full: nothing to add
}

TEST_F(MarketTest, SpecialDevicesComeOneAtATimeAfterTheirDate) {
    add_place("A", 0, "PT", 0, 0);
    markets_init();
    // Static, so that the lambda below can read it without a capture and the test can move the
    // clock between dockings.
    static int32_t now;
    tables_seams::game_date_to_minutes = [](int, int, int, int, int) { return int32_t(1000000); };
    tables_seams::game_minutes = [] { return now; };
    market& m = markets[0];
    now = 1000000 + 4319;  // not yet: more than 4319 minutes after the date are needed
    for (int i = 0; i < 100; ++i) market_dock_restock(m);
    int specials = 0;
    for (int i = 435; i <= 444; ++i) specials += m.stock[i];
    EXPECT_EQ(specials, 0);
    now = 1000000 + 4320;
    // Which device comes, and whether one comes at all, is left to chance, so the limit of one is
    // checked on the sum over all ten slots at each docking.
    for (int round = 0; round < 30; ++round) {
        int before = 0, after = 0;
        for (int i = 435; i <= 444; ++i) before += m.stock[i];
        market_dock_restock(m);
        for (int i = 435; i <= 444; ++i) after += m.stock[i];
        EXPECT_LE(after - before, 1);
    }
    for (int i = 435; i <= 444; ++i) specials += m.stock[i];
    EXPECT_GT(specials, 0);
}

TEST_F(MarketTest, StockOfTheCurrentMarket) {
    add_place("A", 0, "PT", 0, 0);
    markets_init();
    EXPECT_EQ(market_adjust_stock(5, 10), 0);  // no current market
    EXPECT_EQ(market_stock(5), 0);
    tables_seams::current_market = [] { return &markets[0]; };
    markets[0].stock[5] = 7;
    // The cases build on each other from a stock of 7: 7 + 3 = 10, then 10 - 100 is held at 0,
    // then the maximum is reached, held there when as much again is added, and lowered by 5.
    const struct {
        int32_t delta, result;
    } cases[] = {{3, 10}, {-100, 0}, {kMarketStockMax, kMarketStockMax}, {kMarketStockMax, kMarketStockMax}, {-5, kMarketStockMax - 5}};
    for (const auto& c : cases) EXPECT_EQ(market_adjust_stock(5, c.delta), c.result) << c.delta;
    EXPECT_EQ(market_stock(5), kMarketStockMax - 5);
    EXPECT_EQ(market_price(5), markets[0].price[5]);
    // An index outside the table, on either side, reads as 0 and changes nothing that the caller
    // could see in the result.
    EXPECT_EQ(market_stock(9999), 0);
    EXPECT_EQ(market_adjust_stock(-1, 5), 0);
}

TEST_F(MarketTest, SaveAndLoadRoundTripIsByteIdentical) {
    add_place("EARTH STATION", 5, "PT", 1, 0);
    add_place("7TH FLEET DEPOT", 3, "WP", 2, 1);  // a name that begins with a digit
    add_place("LUNA", 1, "PT", 0, 0);
    markets_init();
    markets[1].price_index = 333.25f;
    markets[1].stock[460] = 123456;
    markets[2].price[0] = -5;
    const std::string first = saved();
    EXPECT_EQ(first.substr(0, 15), "13EARTH STATION");
    EXPECT_EQ(first.back(), '0');
    // Each market is its name's length in decimal, the name and a body of 3720 bytes; a single '0'
    // ends the list. "7TH FLEET DEPOT" has 15 characters but takes 16 bytes, one more than its
    // length, because its leading digit would otherwise run on from the length.
    EXPECT_EQ(first.size(), 2 + 13 + 2 + 16 + 1 + 4 + 3 * 3720 + 1);

    game::srand(99);  // markets_load rolls the markets afresh before reading
    std::istringstream in(first);
    ASSERT_TRUE(markets_load(in));
    EXPECT_FLOAT_EQ(markets[1].price_index, 333.25f);
    EXPECT_EQ(markets[1].stock[460], 123456);
    EXPECT_EQ(markets[2].price[0], -5);
    // The new seed makes the fresh rolls differ, so a field that was not read back would show up
    // here as changed bytes.
    EXPECT_EQ(saved(), first);
}

TEST_F(MarketTest, LoadSkipsUnknownBasesAndSurvivesACutSave) {
    add_place("EARTH STATION", 5, "PT", 1, 0);
    add_place("LUNA", 1, "PT", 0, 0);
    markets_init();
    markets[0].stock[1] = 11;
    markets[1].stock[1] = 22;
    const std::string full = saved();
    // A save from tables that had a base the tables no longer have.
    std::string with_unknown = "4GONE" + std::string(kMarketBodyBytes, '\x7f') + full;
    std::istringstream in(with_unknown);
    ASSERT_TRUE(markets_load(in));
    EXPECT_EQ(markets[0].stock[1], 11);
    EXPECT_EQ(markets[1].stock[1], 22);

    // The last cut drops only the closing '0': even with every market complete, a save without its
    // end mark is refused.
    for (size_t cut : {size_t(0), size_t(1), size_t(10), full.size() / 2, full.size() - 1}) {
        std::istringstream part(full.substr(0, cut));
        EXPECT_FALSE(markets_load(part)) << cut;
    }
    // The length claims far more characters than the 100 that follow.
    std::istringstream garbage("65535" + std::string(100, 'x'));
    EXPECT_FALSE(markets_load(garbage));
    // A refused save still leaves one market for each place.
    EXPECT_EQ(markets.size(), 2u);
}

}  // namespace
