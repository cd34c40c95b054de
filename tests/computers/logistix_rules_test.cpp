// LOGISTIX's rules on the player object: the docked service's price, time
// and result, when it is free, that it never charges more than the credits
// hold (a whole craft included), the repair buttons' rules, and the power
// channels' limits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "computers/craft_units.h"
#include "computers/logistix/logistix.h"
#include "tests/player/systems/systems_fixture.h"
#include "world/tables/bases_table.h"
#include "world/tables/market.h"
#include "world/tables/systems_table.h"

namespace {

constexpr int kUnit = 50, kPartA = 60, kPartB = 61;

class Logistix : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        logistix_reset();
        rows_.assign(kSystemRowCount, system_def{});
        systems_table = rows_.data();
        markets.assign(1, market{});
        ps->market = &markets[0];
        saved_market_ = tables_seams::current_market;
        tables_seams::current_market = [] { return g_player_state ? g_player_state->market : nullptr; };
        std::strcpy(ps->DockLocation, "EARTH BASE");
        logistix.docked = true;
        ps->race = 1;
        ps->caste = 2;  // a Terran of the military
        lbasesmp_table = {{"EARTH BASE", "EARTHZ", "TERRAN", "EARTHCOM", "", "", ""},
                          {"VEGA POST", "VEGAZ", "GAMMULAN", "INSURGENT", "", "", ""}};
    }
    void TearDown() override {
        systems_table = nullptr;
        markets.clear();
        tables_seams::current_market = saved_market_;
        lbasesmp_table.clear();
        logistix_reset();
        craft_units_reset();
        SystemsFixture::TearDown();
    }
    // Component c on systems row 1: the unit and the parts given, repair factor r.
    system_record& component(int c, std::vector<int> parts, int r, int integrity) {
        system_def& row = rows_[1];
        row.part_count = static_cast<int16_t>(parts.size());
        for (int i = 0; i < kSystemPartSlots; ++i) row.parts[i] = i < int(parts.size()) ? parts[i] : kNoPart;
        row.repair_factor = static_cast<int16_t>(r);
        system_record& rec = *ps->system_record(c);
        rec.systems_row = 1;
        rec.integrity = static_cast<int8_t>(integrity);
        rec.status = integrity > 89 ? 1 : integrity > 14 ? 2 : 3;
        return rec;
    }
    void stock(int item, int count, int price) {
        markets[0].stock[item] = count;
        markets[0].price[item] = price;
    }
    std::vector<system_def> rows_;
    market* (*saved_market_)() = nullptr;
};

TEST_F(Logistix, TheDockedServiceIsPricedAndTimedFromTheRepairFactor) {
    std::strcpy(ps->DockLocation, "VEGA POST");  // paid
    // A replacement: R 7, the unit at 1000 credits.
    system_record& unit = component(5, {kUnit}, 7, 40);
    unit.worn_parts[0] = 1;
    stock(kUnit, 2, 1000);
    docked_quote q = logistix_docked_quote(5);
    ASSERT_TRUE(q.replace_listed);
    EXPECT_EQ(q.replace_cost, 2750);
    EXPECT_EQ(logistix_half_hours_text(q.replace_half_hours), "3.5 HRS");

    // A repair: R 4 at 50 %, one part needed and at the market.
    system_record& r = component(6, {kUnit, kPartA}, 4, 50);
    r.worn_parts[1] = 1;
    stock(kPartA, 5, 300);
    q = logistix_docked_quote(6);
    ASSERT_TRUE(q.repair_offered);
    EXPECT_EQ(q.have, 1);
    EXPECT_EQ(q.missing, 0);
    EXPECT_EQ(q.repair_time, 200);
    EXPECT_EQ(logistix_hundredths_text(q.repair_time), "2.0 HRS");
    EXPECT_EQ(q.repair_cost, 300 + 1000);
    EXPECT_EQ(q.repair_result, 100);
    EXPECT_EQ(logistix_hundredths_text(105), "1.5 HRS") << "hundredths without a leading zero";

    // Two parts needed, one at the market and one not: half the way.
    system_record& half = component(7, {kUnit, kPartA, kPartB}, 4, 50);
    half.worn_parts[1] = half.worn_parts[2] = 1;
    stock(kPartB, 0, 100);
    q = logistix_docked_quote(7);
    EXPECT_EQ(q.have, 1);
    EXPECT_EQ(q.missing, 1);
    EXPECT_EQ(q.repair_result, 75);

    // Nothing at the market for the only part needed: no repair offered.
    stock(kPartA, 0, 300);
    EXPECT_FALSE(logistix_docked_quote(6).repair_offered);
}

TEST_F(Logistix, TheServiceIsFreeOnlyAtAFriendlyBase) {
    struct row {
        int race, caste;
        const char* docked;
        bool free;
    } const rows[] = {
        {1, 2, "VEGA POST", false},   // Terran MILITARY at an INSURGENT base pays
        {1, 2, "EARTH BASE", true},   // ... and is served free at EARTHCOM
        {1, 1, "VEGA POST", true},    // an INSURGENT at an INSURGENT base
        {1, 1, "EARTH BASE", false},
        {1, 3, "VEGA POST", true},    // an EXPLORER never pays
        {2, 2, "VEGA POST", true},    // nor anyone not Terran
        {1, 0, "VORDALHQ", false},       // no base row: paid
        {1, 0, "", false},               // not docked
    };
    for (const row& r : rows) {
        ps->race = static_cast<int16_t>(r.race);
        ps->caste = static_cast<int16_t>(r.caste);
        std::strcpy(ps->DockLocation, r.docked);
        EXPECT_EQ(logistix_free_service(), r.free) << r.race << " " << r.caste << " " << r.docked;
    }
}

TEST_F(Logistix, AServiceThatTheCreditsCannotPayIsRefused) {
    std::strcpy(ps->DockLocation, "VEGA POST");
    system_record& r = component(6, {kUnit, kPartA}, 4, 50);
    r.worn_parts[1] = 1;
    stock(kPartA, 5, 300);
    ps->credits = 1299;
    EXPECT_FALSE(logistix_perform_service(6, 2));
    EXPECT_EQ(ps->credits, 1299);
    EXPECT_EQ(r.integrity, 50);
    EXPECT_EQ(markets[0].stock[kPartA], 5);

    ps->credits = 1300;
    EXPECT_TRUE(logistix_perform_service(6, 2));
    EXPECT_EQ(ps->credits, 0);
    EXPECT_EQ(r.integrity, 100);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.worn_parts[1], 0);
    EXPECT_EQ(markets[0].stock[kPartA], 4);

    // Free: nothing is charged.
    std::strcpy(ps->DockLocation, "EARTH BASE");
    r.integrity = 50;
    r.worn_parts[1] = 1;
    EXPECT_TRUE(logistix_perform_service(6, 2));
    EXPECT_EQ(ps->credits, 0);
    EXPECT_EQ(r.integrity, 100);
}

TEST_F(Logistix, AWholeCraftServiceStopsWhereTheCreditsEnd) {
    std::strcpy(ps->DockLocation, "VEGA POST");
    ps->vessel_kind = 2;
    ps->vessel_index = 0;
    selected_group = kGroupSc;
    selected_unit = 0;
    const component_range range = unit_component_range(kGroupSc, 0);
    ASSERT_GT(range.last, range.first);
    stock(kPartA, 50, 300);
    for (int c = range.first; c <= range.last; ++c) component(c, {kUnit, kPartA}, 4, 50).worn_parts[1] = 1;
    ps->credits = 3 * 1300 + 5;  // three repairs and a little
    for (int c = range.first; c <= range.last; ++c) logistix_perform_service(c, 2);
    EXPECT_EQ(ps->credits, 5) << "never below zero, never wrapped";
    int repaired = 0;
    for (int c = range.first; c <= range.last; ++c) repaired += ps->system_record(c)->integrity == 100;
    EXPECT_EQ(repaired, 3);
}

TEST_F(Logistix, TheRepairButtonWantsThePartsOnHand) {
    system_record& r = component(8, {kUnit, kPartA}, 4, 10);
    r.worn_parts[1] = 1;
    stock(kPartA, 5, 300);
    logistix.docked = false;
    ps->inventory[kPartA] = 5;
    EXPECT_FALSE(logistix_can_repair(8)) << "down, with a real unit, in space";
    logistix.docked = true;
    EXPECT_TRUE(logistix_can_repair(8)) << "docked, the part at the market";
    stock(kPartA, 0, 300);
    EXPECT_FALSE(logistix_can_repair(8));
    r.integrity = 100;
    r.status = 1;
    EXPECT_FALSE(logistix_can_repair(8));
    r.status = kSystemSuspended;
    EXPECT_TRUE(logistix_can_repair(8)) << "a suspended repair goes on";
}

TEST_F(Logistix, APowerChannelOpensAtItsMinimumOnlyWhenThatMuchIsFree) {
    // Channel 2, launch control, takes 20 or nothing.
    ps->power[2] = 0;
    ps->power[0] = 40, ps->power[1] = 30, ps->power[3] = 0;
    const int spare = ps->free_power() - 19;
    ASSERT_GE(spare, 5);
    ASSERT_LE(spare, 50);
    ps->power[3] = static_cast<int16_t>(spare);
    ASSERT_EQ(ps->free_power(), 19);
    HotZone up;
    up.id = 2;
    logistix_power_up(up);
    EXPECT_EQ(ps->power[2], 0) << "19 free is not enough";
    ps->power[3] = static_cast<int16_t>(ps->power[3] - 1);
    logistix_power_up(up);
    EXPECT_EQ(ps->power[2], 20) << "switched on at its minimum";
    logistix_power_down(up);
    EXPECT_EQ(ps->power[2], 0) << "below the minimum: off";
}

TEST_F(Logistix, PowerConsumersStayWithinTheChannelsAndAZeroMaximumShowsAnEmptyBar) {
    carrier_->power.assign(25, asset_power{"spare", 0, 0});
    ps->power[0] = 0;
    EXPECT_EQ(logistix_power_consumers(), 19);
    HotZone up;
    up.id = 20;
    logistix_power_up(up);  // past the channels: nothing
    up.id = 0;
    logistix_power_up(up);  // a maximum of 0: already at it
    EXPECT_EQ(ps->power[0], 0);
    EXPECT_EQ(logistix_power_percent(5, 0), 0);
    EXPECT_EQ(logistix_power_percent(15, 30), 50);
}

}  // namespace
