// The carrier's craft as groups of units: component ranges, location names,
// labels and codes, unit classes and the tests of a unit's state.
#include <gtest/gtest.h>

#include <string>

#include "computers/craft_units.h"
#include "tests/player/systems/systems_fixture.h"

namespace {

using Units = SystemsFixture;

// FC codes 65 to 320 make sixteen units of 16 (65-80 is FC 1, 81 opens FC 2), SC codes run from
// 321 to 512 and OC codes from 513 to 736. The cases sit on the edges of the spans, where a
// boundary wrong by one would show.
TEST_F(Units, LocationNamesByComponentAndDutyCode) {
    const std::pair<int, const char*> cases[] = {
        {0, "DECK 1"},   {11, "DECK 1"},  {12, "DECK 2"},  {55, "DECK 3"},  {64, "SUB DECK"}, {65, "FC 1"},
        {80, "FC 1"},    {81, "FC 2"},    {320, "FC 16"},  {321, "SC 1"},   {512, "SC 16"},   {513, "OC 1"},
        {736, "OC 16"},  {737, "DECK NAME"}, {738, "DECK 1"}, {740, "DECK 3"}, {741, "SUB DECK"},
        {742, "DECK NAME"}};
    for (const auto& [code, name] : cases) EXPECT_STREQ(logistix_location_name(code), name) << code;
}

TEST_F(Units, CodesAndLabels) {
    EXPECT_STREQ(logistix_unit_code(0, -1), "CC");
    // Unit -1 stands for the group as a whole, while units 0 and up are zero-based and printed
    // one-based, so group 1, unit 2 reads FC3.
    EXPECT_STREQ(logistix_unit_code(0, 0), "CC DECK 1");
    EXPECT_STREQ(logistix_unit_code(1, 2), "FC3");
    EXPECT_STREQ(logistix_unit_code(4, 0), "TP");
    EXPECT_STREQ(logistix_unit_code(5, 0), "DR1");
    EXPECT_STREQ(logistix_unit_label(1, 2), "FC  3");
    EXPECT_STREQ(logistix_unit_label(5, 0), "DRONE  1");
    EXPECT_STREQ(logistix_unit_label(4, 0), "TP ");
    EXPECT_STREQ(logistix_unit_label(0, 0), "  DECK  1");
    EXPECT_STREQ(logistix_unit_label(3, -1), "");
}

// Both ends of a range are inclusive, and a last of 0 reports that the group has no such unit.
TEST_F(Units, ComponentRangesCoverEveryUnit) {
    EXPECT_EQ(unit_component_range(0, 2).first, 24);
    EXPECT_EQ(unit_component_range(0, 2).last, 55);
    EXPECT_EQ(unit_component_range(1, 15).last, 320);
    EXPECT_EQ(unit_component_range(2, 0).first, 321);
    EXPECT_EQ(unit_component_range(3, 15).last, 736);
    EXPECT_EQ(unit_component_range(0, 7).last, 0);
    EXPECT_EQ(unit_component_range(1, 16).last, 0) << "past the sixteen units";
    // The third argument is an offset inside the unit. FC unit 1 starts at 81, so offset 0 is
    // record 81; offset 16 would reach 97 in the next unit and gives null instead.
    EXPECT_EQ(logistix_unit_system(1, 1, 0), ps->system_record(81));
    EXPECT_EQ(logistix_unit_system(1, 1, 16), nullptr) << "past the unit's range";
    EXPECT_EQ(logistix_unit_system(5, 0, 0), nullptr);
}

TEST_F(Units, BayCountsAndUnitClasses) {
    EXPECT_EQ(ship_bay_count(0), 4);
    EXPECT_EQ(ship_bay_count(1), 4);
    EXPECT_EQ(ship_bay_count(4), 0);
    AssetClass a, b, c;
    carrier_->fighter_classes = {&a, &b, &c};
    // The unit index is clamped to the class list: 20 takes the last of three classes and -5 the
    // first. With an empty list the carrier itself is the answer.
    EXPECT_EQ(logistix_unit_class(1, 20), &c);
    EXPECT_EQ(logistix_unit_class(1, -5), &a);
    carrier_->fighter_classes.clear();
    EXPECT_EQ(logistix_unit_class(1, 3), carrier_);
    EXPECT_EQ(logistix_unit_class(4, 0), carrier_);
}

TEST_F(Units, AnAtvInALostShuttleIsLostButItsAboardTestReadsItsOwnState) {
    carrier_->shuttle_classes.resize(6);
    // Zero is a valid craft number, so each shuttle must be marked empty first, or it could pass
    // for the carrier of craft 0.
    for (int s = 0; s < kBayCraft; ++s) ps->sc[s].atv = ps->sc[s].drone = kNoCarriedCraft;
    ps->sc[5].atv = 2;
    ps->sc[5].state = kBayLost;
    ps->oc[2].state = kBayReady;
    EXPECT_TRUE(logistix_unit_destroyed(3, 2));
    EXPECT_TRUE(logistix_unit_aboard(3, 2)) << "only shuttles 0-3 are searched";
    // Carried by shuttle 1, which is out: neither aboard nor serviceable.
    ps->sc[5].atv = kNoCarriedCraft;
    ps->sc[1].atv = 2;
    ps->sc[1].state = kBayOut;
    EXPECT_FALSE(logistix_unit_aboard(3, 2));
    EXPECT_TRUE(logistix_unit_deployed(3, 2));
    EXPECT_FALSE(logistix_unit_serviceable(3, 2));
}

TEST_F(Units, StateTestsByGroup) {
    ps->fc[0].state = kBayOffline;
    ps->fc[1].state = kBayShotDown;
    ps->sc[0].state = kBayShotDown;
    ps->sc[1].state = kBayOffline;
    // The same state means different things by group: kBayOffline leaves a fighter aboard but a
    // shuttle neither aboard nor alive, while kBayShotDown does the reverse.
    EXPECT_TRUE(logistix_unit_aboard(1, 0)) << "an offline fighter is in its bay";
    EXPECT_FALSE(logistix_unit_aboard(1, 1));
    EXPECT_FALSE(logistix_unit_alive(1, 1));
    EXPECT_TRUE(logistix_unit_aboard(2, 0));
    EXPECT_FALSE(logistix_unit_aboard(2, 1));
    EXPECT_FALSE(logistix_unit_alive(2, 1));
    EXPECT_TRUE(logistix_unit_aboard(4, 0));
    EXPECT_TRUE(logistix_unit_serviceable(0, 0));
    EXPECT_FALSE(logistix_unit_alive(1, 99)) << "a unit outside the sixteen is nobody";
}

TEST_F(Units, NothingIsDeployedWhileThePlayerFliesACraft) {
    ps->fc[2].state = kBayOut;
    EXPECT_TRUE(logistix_unit_deployed(1, 2));
    // The fighter's own state stays kBayOut; only the player's vessel changes the answer.
    ps->vessel_kind = 1;
    EXPECT_FALSE(logistix_unit_deployed(1, 2));
}

TEST_F(Units, TheSelectionFollowsTheCraftThePlayerIsIn) {
    ps->vessel_kind = 2;
    ps->vessel_index = 3;
    logistix_select_player_craft();
    EXPECT_EQ(selected_group, 2);
    EXPECT_EQ(selected_unit, 3);
    ps->vessel_kind = 0;
    logistix_select_player_craft();
    // vessel_index is still 3 here, yet the unit becomes -1: the index counts only when
    // vessel_kind is not 0.
    EXPECT_EQ(selected_group, 0);
    EXPECT_EQ(selected_unit, -1);
}

}  // namespace
