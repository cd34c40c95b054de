// The services ordered for a system: repairs with spare parts, replacements
// and module installations, from the inventory or a market.
#include "player/player_state.h"
#include "player/systems/ship_systems.h"
#include "shell/run_mode.h"
#include "tests/player/systems/systems_fixture.h"
#include "world/tables/market.h"
#include "world/tables/systems_table.h"

namespace {

// At namespace level because the seam's lambda captures nothing and returns its address.
market test_market;

// Prepares system 7 as damaged at 40 with a repair ordered; service_kind 1 is a repair, 2 a
// replacement and 3 an installation. The tables and the market seam are global, so TearDown puts
// them back before the base fixture goes.
class Service : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        rows_.assign(kSystemRowCount, system_def{});
        // worn_parts follows the order of the items listed here: 3 of item 200 and 2 of item 201
        // are worn. Entry 0, for item 999, stays at 1 until all the others have been found.
        rows_[5] = {"PARTS", 3, {999, 200, 201}, 1};
        rows_[6] = {"UNIT", 1, {150}, 1};
        rows_[7] = {"MODULE", 1, {991}, 1};
        systems_table = rows_.data();
        saved_market_ = tables_seams::current_market;
        tables_seams::current_market = [] { return &test_market; };
        test_market = market{};
        // The item for each level of module 1, level 0 first.
        carrier_->upgrades[1] = {300, 301, 302};
        s().systems_row = 5;
        s().integrity = 40;
        s().status = kSystemDamaged;
        s().service_kind = 1;
        s().worn_parts[0] = 1, s().worn_parts[1] = 3, s().worn_parts[2] = 2;
        ps->systems[31].integrity = 80;  // ENGINEERING: 20 more ticks
    }
    void TearDown() override {
        systems_table = nullptr;
        tables_seams::current_market = saved_market_;
        mp_client = false;
        chosen_module = 0;
        SystemsFixture::TearDown();
    }
    ::system_record& s() { return ps->systems[7]; }

    std::vector<system_def> rows_;
    market* (*saved_market_)() = nullptr;
};

// Four of the five worn parts are there, so the repair aims at 40 + 48 = 88 instead of 100. Those
// 48 points at 60 ticks per hundred give 28, rounded down, and ENGINEERING's missing 20 are added.
TEST_F(Service, ARepairTakesThePartsThereAre) {
    ps->inventory[200] = 5;
    ps->inventory[201] = 1;
    ps->service_system(7, false);
    EXPECT_EQ(ps->inventory[200], 2);
    EXPECT_EQ(ps->inventory[201], 0);
    EXPECT_EQ(s().worn_parts[1], 0);
    EXPECT_EQ(s().worn_parts[2], 1);
    EXPECT_EQ(s().worn_parts[0], 1) << "a part is still missing";
    EXPECT_EQ(s().repair_target, 40 + 60 * 4 / 5);
    EXPECT_EQ(s().repair_left, 28 + 20) << "the parts' time and ENGINEERING's damage";
    EXPECT_EQ(s().status, kSystemNone);
}

TEST_F(Service, WithoutPartsNothingStarts) {
    ps->service_system(7, false);
    EXPECT_EQ(s().repair_left, 0);
    EXPECT_EQ(s().worn_parts[1], 3);
}

TEST_F(Service, MarketPartsHalveTheTimeAndAnAbsentChiefLengthensIt) {
    test_market.stock[200] = 10;
    test_market.stock[201] = 10;
    ps->inventory[200] = 7;
    ps->crew_member(1)->duty = kDutyOffDuty;
    ps->service_system(7, true);
    EXPECT_EQ(test_market.stock[200], 7);
    EXPECT_EQ(ps->inventory[200], 7) << "the market's stock, not the inventory";
    EXPECT_EQ(s().worn_parts[0], 0) << "every part was found";
    // The chief's absence adds a random 5 to 26 ticks before the halving, which rounds up, so the
    // result lies between 31 and 41.
    const int full = 36 + 20;  // (100 - 40) x 60 / 100 and ENGINEERING's 20
    EXPECT_GE(s().repair_left, (full + 5 + 1) / 2);
    EXPECT_LE(s().repair_left, (full + 26 + 1) / 2);
}

TEST_F(Service, AMultiplayerClientsRepairEndsAtOnce) {
    struct c {
        bool from_market;
        int16_t ticks;
    };
    for (const c& k : {c{false, 5}, c{true, 1}}) {
        // The first pass uses up the parts and sets the time, so the supplies, the worn count and
        // repair_left are all renewed for the second.
        ps->inventory[200] = test_market.stock[200] = 3;
        s().worn_parts[1] = 3;
        s().repair_left = 0;
        mp_client = true;
        ps->service_system(7, k.from_market);
        EXPECT_EQ(s().repair_left, k.ticks) << k.from_market;
    }
}

TEST_F(Service, AReplacementTakesTheUnit) {
    s().systems_row = 6;
    s().service_kind = 2;
    ps->inventory[150] = 2;
    // An intact ENGINEERING adds no ticks, which leaves the halved time alone to be checked.
    ps->systems[31].integrity = 100;
    ps->service_system(7, false);
    EXPECT_EQ(ps->inventory[150], 1);
    EXPECT_EQ(s().worn_parts[1], 0);
    EXPECT_EQ(s().repair_left, 36 / 2) << "a replacement takes half the repair time";
}

// chosen_module 2 picks item 302 from the module's levels. The old module, item 300 of level 0, is
// returned at integrity 95, and the new one starts at 50 with 15 ticks of work left.
TEST_F(Service, AnInstallationSwapsTheModule) {
    s().systems_row = 7;
    s().service_kind = 3;
    s().integrity = 95;
    ps->systems[31].integrity = 100;
    ps->inventory[302] = 1;
    chosen_module = 2;
    ps->service_system(7, false);
    EXPECT_EQ(ps->inventory[300], 1) << "the working module goes back to the inventory";
    EXPECT_EQ(ps->inventory[302], 0);
    EXPECT_EQ(ps->module_level[1], 2);
    EXPECT_EQ(s().integrity, 50);
    EXPECT_EQ(s().repair_left, 15);
}

TEST_F(Service, ACraftsServiceKeepsItInTheBay) {
    // Craft systems are numbered after the carrier's: 16 for each fighter from 65, then 12 for
    // each shuttle from 321, which is 65 + 16 x 16. Here that gives 359 and 97.
    const int shuttle3 = 321 + 12 * 3 + 2, fighter2 = 65 + 16 * 2;
    ps->service_system(shuttle3, false);
    ps->service_system(shuttle3, false);
    ps->service_system(fighter2, false);
    EXPECT_EQ(ps->sc[3].state, kBayEngineering);
    EXPECT_EQ(ps->fc[2].state, kBayEngineering);
    EXPECT_EQ(spoken(), rows{291}) << "the combat officer once";
}

}  // namespace
