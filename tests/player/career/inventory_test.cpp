// The inventory and its storage bays, people joining the crew, the cargo
// hold, stores loaded into the slots, devices, the trade order, the market,
// the value of what is carried and what the carrier's loss writes off.
#include <gtest/gtest.h>

#include <vector>

#include "player/location.h"
#include "player/person.h"
#include "tests/player/career/career_fixture.h"

namespace {

class Inventory : public CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        start_career();
        ps->crew_member(5)->skill = 80;  // combat officer
        ps->crew_member(7)->skill = 80;  // research engineer
    }
};

TEST_F(Inventory, StoresWhatFitsAndReturnsTheRest) {
    set_item(100, 7, 0);
    ps->bay_space[0] = 50;
    // 10 units of volume 7 into 50 free: 7 stored (49 units), 3 left over.
    EXPECT_EQ(ps->inventory_fit(100, 10), 3);
    EXPECT_EQ(ps->add_item(100, 10), 3);
    EXPECT_EQ(ps->inventory[100], 7);
    EXPECT_EQ(ps->bay_space[0], 1);
    // Removing more than is held takes what there is; the rest is negative.
    ps->inventory[100] = 3;
    EXPECT_EQ(ps->add_item(100, -5), -2);
    EXPECT_EQ(ps->inventory[100], 0);
    EXPECT_EQ(ps->bay_space[0], 22);
    EXPECT_EQ(ps->add_item(100, 0), 0);
}

TEST_F(Inventory, AnOverfullBayRefusesGoodsInsteadOfTakingSomeAway) {
    set_item(100, 7, 0);
    ps->bay_space[0] = -30;
    ps->inventory[100] = 4;
    EXPECT_EQ(ps->add_item(100, 2), 2);
    EXPECT_EQ(ps->inventory[100], 4);
    EXPECT_EQ(ps->bay_space[0], -30);
}

TEST_F(Inventory, ItemTypesOutsideTheTableStoreNothing) {
    for (int type : {-1, 462, 9999}) {
        EXPECT_EQ(ps->add_item(type, 5), 5) << type;
        EXPECT_EQ(ps->item_count(type), 0) << type;
        EXPECT_EQ(ps->hold_add(type, 5), 5) << type;
        EXPECT_EQ(ps->order_add(type, 5), 0) << type;
    }
}

TEST_F(Inventory, BaysMergeWhenTheClassHasFewer) {
    set_item(100, 1, 1);
    set_item(101, 1, 3);
    carrier->cargo_bays = 1;
    carrier->weapon_bays = 1;
    ps->recalc_cargo();
    EXPECT_EQ(ps->bay_space[0], 2000);
    EXPECT_EQ(ps->bay_space[2], 800);
    EXPECT_EQ(ps->cargo_bay_space(1), 2000);
    EXPECT_EQ(ps->cargo_bay_space(3), 800);
    EXPECT_EQ(ps->cargo_bay_space(4), 0);
    ps->add_item(100, 10);
    ps->add_item(101, 20);
    EXPECT_EQ(ps->bay_space[0], 1990);
    EXPECT_EQ(ps->bay_space[2], 780);
    EXPECT_EQ(ps->bay_of(5), 5);
}

TEST_F(Inventory, CraftGoodsCountAgainstTheCarriersCraft) {
    for (int type : {58, 67, 71, 72}) set_item(type, 1, 5);
    const std::pair<int, int16_t> cases[] = {{58, 1}, {67, 2}, {71, 1}, {72, 2}};  // 2 shuttles, 1 ATV, 2 fighters, 1
    for (auto [type, rest] : cases) EXPECT_EQ(ps->add_item(type, 3), rest) << type;
    EXPECT_EQ(ps->inventory[58], 2);
    EXPECT_EQ(ps->inventory[67], 1);
}

TEST_F(Inventory, PeopleFillVacantPlacesUpToTheClassesComplement) {
    // Every system engineer of the class is aboard: no place for more.
    EXPECT_EQ(ps->add_item(455, 3), 3);
    EXPECT_EQ(ps->system_engineers_present(), 12);
    ps->kill_crew(17);
    ps->kill_crew(20);
    EXPECT_EQ(ps->add_item(455, 3), 1);
    EXPECT_EQ(ps->system_engineers_present(), 12);
    EXPECT_EQ(ps->crew_member(17)->get_duty(), kDutyNone);
    // Guests are welcomed without a name; the inventory counts never move.
    EXPECT_EQ(ps->add_item(459, 1), 0);
    EXPECT_EQ(ps->guests_present(), 1);
    EXPECT_EQ(ps->inventory[459], 0);
    EXPECT_EQ(ps->item_count(459), 1);
    // The officers and pilots always count as a full complement.
    for (int type = 445; type <= 453; ++type) EXPECT_EQ(ps->item_count(type), 1);
    EXPECT_EQ(ps->item_count(454), 8);
}

TEST_F(Inventory, HoldTakesUpTo1500Units) {
    set_item(120, 100, 0);
    EXPECT_EQ(ps->hold_add(120, 20), 5);
    EXPECT_EQ(ps->hold_count(120), 15);
    EXPECT_EQ(ps->hold_space, 0);
    EXPECT_EQ(ps->hold_add(120, -20), -5);
    EXPECT_EQ(ps->hold_space, 1500);
    ps->hold[120] = 3;
    ps->recalc_cargo();
    EXPECT_EQ(ps->hold_space, 1200);
}

TEST_F(Inventory, WeaponSlotsReloadOnlyWithASkilledCombatOfficerOnStation) {
    set_item(269, 1, 2, "LASER MK1");
    set_item(300, 1, 2, "LASER MK3");
    set_item(301, 1, 2, "LAS-X");
    ps->inventory[269] = 1;
    ps->reload_weapon_slot(0);
    EXPECT_EQ(ps->weapon_slots[0], 269);
    EXPECT_EQ(ps->inventory[269], 0);
    // Out of the slot's item: the first held weapon of the same family.
    ps->inventory[301] = 2;
    ps->inventory[300] = 2;
    ps->reload_weapon_slot(0);
    EXPECT_EQ(ps->weapon_slots[0], 300);
    EXPECT_EQ(ps->inventory[300], 1);
    // Nothing of the family: the slot empties, and an empty slot stays so.
    ps->weapon_slots[1] = 272;
    ps->reload_weapon_slot(1);
    EXPECT_EQ(ps->weapon_slots[1], kEmptySlot);
    ps->inventory[272] = 5;
    ps->reload_weapon_slot(1);
    EXPECT_EQ(ps->weapon_slots[1], kEmptySlot);
    // Off station: emptied although the stock is there.
    ps->assign_duty(5, kDutyOffDuty);
    ps->reload_weapon_slot(0);
    EXPECT_EQ(ps->weapon_slots[0], kEmptySlot);
    EXPECT_EQ(ps->inventory[300], 1);
}

TEST_F(Inventory, MineSlotsFallBackToAnyMine) {
    ps->inventory[289] = 1;
    ps->reload_mine_slot(0);
    EXPECT_EQ(ps->mine_slot_item(0), 289);
}

TEST_F(Inventory, ProbesLoadOnlyWithTheResearchEngineer) {
    ps->inventory[196] = 1;
    ps->load_probe(0);
    EXPECT_EQ(ps->probe_state[0], 6);
    EXPECT_EQ(ps->inventory[196], 0);
    ps->load_probe(1);
    EXPECT_EQ(ps->probe_state[1], 9);
    EXPECT_EQ(ps->probe_slots[1], kEmptySlot);
    ps->load_probe(1);  // an empty slot has no probe to look for
    EXPECT_EQ(ps->probe_slots[1], kEmptySlot);
    ps->probe_launched(0);
    EXPECT_EQ(ps->probe_state[0], 10);
}

TEST_F(Inventory, DeviceStatesOutsideTheirRangeReadAsNone) {
    ps->set_device_state(437, 2);
    EXPECT_EQ(ps->device_state_of(437), 2u);
    ps->device_state[3] = 7;
    EXPECT_EQ(ps->device_state_of(438), 0u);
    EXPECT_EQ(ps->device_state[3], 0u);
    EXPECT_EQ(ps->device_state_of(445), 0u);
}

TEST_F(Inventory, TradeOrderStaysWithin500UnitsAndDeliversWhatFits) {
    set_item(130, 30, 0);
    set_item(131, 1, 0);
    EXPECT_EQ(ps->order_add(130, 20), 16);  // 480 units
    EXPECT_EQ(ps->order_add(131, 50), 20);
    EXPECT_EQ(ps->order_volume(), 500);
    EXPECT_EQ(ps->order_add(131, 0), 0);
    EXPECT_EQ(ps->order_add(131, -30), -20);
    ps->bay_space[0] = 300;
    ps->order_deliver();
    EXPECT_EQ(ps->inventory[130], 10);
    EXPECT_EQ(ps->trade_order[130], 6);
    ps->order_clear();
    EXPECT_EQ(ps->order_volume(), 0);
    EXPECT_EQ(ps->trade_order[130], 0);
}

TEST_F(Inventory, MarketSelectionKeepsThePreviousOnABadIndex) {
    ps->select_market(5);  // nothing chosen yet, nothing to value
    EXPECT_EQ(ps->market, nullptr);
    ASSERT_GE(markets.size(), 2u);
    markets[1].price_index = 3.75f;
    ps->select_market(1);
    EXPECT_EQ(ps->market, &markets[1]);
    EXPECT_EQ(ps->market_value, 3);
    ps->select_market(static_cast<int>(markets.size()));
    EXPECT_EQ(ps->market, &markets[1]);
}

TEST_F(Inventory, NetWorthCountsEverythingAboardThatIsNotLost) {
    for (int16_t& n : ps->inventory) n = 0;
    ps->inventory[10] = 2;        // 110 each
    ps->inventory[440] = 5;       // special devices are not counted
    ps->hold[20] = 1;             // 120
    ps->sc[0].cargo[30] = 1;      // 130
    ps->sc[1].cargo[30] = 9;
    ps->sc[1].state = kBayLost;
    ps->drones[0].cargo_item[0] = 40;  // 140 x 2
    ps->drones[0].cargo_count[0] = 2;
    EXPECT_EQ(ps->net_worth(), 220 + 120 + 130 + 280);
}

class CarrierLost : public Inventory {
protected:
    void SetUp() override {
        Inventory::SetUp();
        lost.clear();
        seam_lose_fc = [](int bay) { lost.push_back(100 + bay); };
        seam_lose_sc = [](int bay) { lost.push_back(200 + bay); };
        seam_lose_oc = [](int bay) { lost.push_back(300 + bay); };
    }
    static inline std::vector<int> lost;
};

TEST_F(CarrierLost, WritesOffCrewCraftAndStores) {
    for (int a = 0; a < kBayCraft; ++a) {
        ps->fc[a].state = kBayOut;
        ps->sc[a].state = kBayOut;
        ps->sc[a].drone = kNoCarriedCraft;
        ps->sc[a].atv = kNoCarriedCraft;
        ps->oc[a].state = kBayLost;
        ps->drones[a].state = kBayLost;
    }
    ps->fc[2].state = kBayReadying;
    ps->sc[1].state = kBayReady;
    ps->oc[4].state = kBayReady;
    ps->oc[5].state = kBayReady;
    ps->sc[3].atv = 5;  // out with its shuttle
    ps->drones[6].state = kBayReady;
    ps->hold[3] = 4;
    std::strcpy(ps->DockLocation, "EARTH STATION");
    ps->lose_carrier_contents();

    EXPECT_EQ(lost, (std::vector<int>{102, 201, 304}));
    EXPECT_EQ(ps->drones[6].state, kBayLost);
    for (int type = 0; type < kItemTypes; ++type) ASSERT_EQ(ps->inventory[type] | ps->hold[type], 0);
    // Everyone aboard dies, from the bridge through every linked compartment.
    EXPECT_EQ(ps->crew_flags(0), kPersonDead);
    EXPECT_EQ(ps->crew_flags(17), kPersonDead);
    EXPECT_EQ(ps->status, 2);
    EXPECT_STREQ(ps->DockLocation, "");
    EXPECT_EQ(ps->carrier_state, kBayLost);
}

}  // namespace
