// The carrier's systems as the programs install them: the power channels
// that movement reads, the hits that combat hands on, the repairs that the
// system records restart and the radiation the game tick spreads.
#include <optional>

#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/texts/texts_seams.h"
#include "shell/seams.h"
#include "tests/player/systems/systems_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"
#include "world/tables/systems_table.h"
#include "ai/seams.h"
#include "audio/seams.h"
#include "enginemp/seams.h"
#include "mission/seams.h"
#include "frontend/seams.h"

namespace {

// The stub in SetUp captures nothing, so the bays it reports are collected at file scope; SetUp
// empties the list so that no test sees another's losses.
std::vector<int> lost;

class ShipSystemsWiring : public SystemsFixture {
protected:
    void SetUp() override {
        // The wiring goes in first and the stub for a lost fighter is assigned last, so the stub
        // is what stands while a test runs. TearDown goes the other way round, with the wiring
        // removed last.
        wiring_.emplace();
        SystemsFixture::SetUp();
        lost.clear();
        seam_lose_fc = [](int fighter) { lost.push_back(fighter); };  // the bay operations are not built
    }
    void TearDown() override {
        SystemsFixture::TearDown();
        wiring_.reset();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(ShipSystemsWiring, MovementReadsThePowerChannels) {
    ps->power[1] = 25;  // weapon systems
    ps->power[3] = 40;  // shield control
    EXPECT_EQ(seam_carrier_system_level(7), 25);
    EXPECT_EQ(seam_system_level(8), 40);
    // The reactor is rated 100, so 40 % cooling leaves 40. The two channels ask for 25 + 40 = 65,
    // which puts free power at -25.
    ps->systems[50].integrity = 40;  // cooling at 40 %
    EXPECT_EQ(seam_reactor_output(), 40);
    EXPECT_EQ(seam_free_power(), 40 - 65);
    // Weapons keep their 25 and shields fall from 40 to their minimum of 5, so 30 of the 40 is
    // allocated.
    seam_balance_power();
    EXPECT_EQ(ps->power_allocated(), 30) << "shields cut to their minimum";
    g_player_state = nullptr;
    EXPECT_EQ(seam_carrier_system_level(3), 10) << "without a player record the carrier runs at full level";
    g_player_state = ps;
}

TEST_F(ShipSystemsWiring, CombatHitsReachTheCarriersSystems) {
    seam_damage_craft_system(craft_kind::carrier, 0, 63, 100);
    EXPECT_EQ(spoken(), rows{407}) << "a 100 hit on an intact hull";
    EXPECT_EQ(seam_craft_system_integrity(craft_kind::carrier, 0, 63), 0);
    EXPECT_EQ(ps->ship_condition, 4);

    ps->fc[2].systems[7].integrity = 33;
    EXPECT_EQ(seam_craft_system_integrity(craft_kind::fighter, 2, 7), 33);
    ps->fc_bay_craft[2] = 2;
    // System 36 is bay index 2. The hit loses the craft parked there, and 255 then marks the bay
    // as empty.
    seam_damage_craft_system(craft_kind::carrier, 0, 36, 100);  // "FC BAY 3"
    EXPECT_EQ(lost, std::vector<int>{2});
    EXPECT_EQ(ps->fc_bay_craft[2], 255);
}

TEST_F(ShipSystemsWiring, ARepairThatWasHitIsServicedAgain) {
    std::vector<system_def> rows_table(kSystemRowCount);
    rows_table[5] = {"PARTS", 2, {999, 200}, 1};
    systems_table = rows_table.data();
    ::system_record& s = ps->systems[7];
    s.systems_row = 5;
    s.service_kind = 1;
    s.status = kSystemUnderRepair;
    s.integrity = 60;
    s.repair_target = 80;
    // One unit of work is left, so a single tick ends this repair; restart_service then makes it
    // begin a new service instead of stopping.
    s.repair_left = s.repair_total = 1;
    s.restart_service = 1;
    // Part entry 1 of the row is item 200, and two are worn, so the stock drops from 5 to 3.
    s.worn_parts[1] = 2;
    ps->inventory[200] = 5;
    s.tick_repair();
    EXPECT_EQ(ps->inventory[200], 3) << "the restarted service took the parts";
    EXPECT_GT(s.repair_left, 0);
    EXPECT_EQ(tables_seams::repair_crew_skill(), ps->crew_member(1)->skill);
    // The table is local to this test, so the global pointer must not outlive it.
    systems_table = nullptr;
}

TEST_F(ShipSystemsWiring, TheGameTickSeesTheRadiationZones) {
    seam_contaminate_zone(1);
    EXPECT_TRUE(seam_zone_contaminated(1));
    EXPECT_FALSE(seam_zone_contaminated(0));
    EXPECT_EQ(ps->ship_condition, 3);
}

}  // namespace
