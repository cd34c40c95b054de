// The bay operations, the station tally and fleet command as the programs
// install them: the transit sequences, combat and the session loop reach
// them through their seams.
#include <strings.h>

#include <optional>

#include "player/craft_ops/bay_updates.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/crew/crew_life.h"
#include "player/texts/crew_speech.h"
#include "tests/player/craft_ops/bay_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

// Drives the bay operations, station tally and fleet command through the installed seams while the
// checks read the player object directly, so a seam bound to the wrong function shows up as a
// wrong record. The wiring goes in before the base fixture is built and comes out after it is torn
// down, so both run with the seams connected.
class BayOpsWiring : public BayFixture {
protected:
    void SetUp() override {
        wiring_.emplace();
        BayFixture::SetUp();
    }
    void TearDown() override {
        BayFixture::TearDown();
        // A global, not part of the player object, so the base teardown is not relied on to reset
        // it for the next test.
        fleet_cc_state = 0;
        wiring_.reset();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(BayOpsWiring, ThePlayerTicksBayPhaseRunsEveryBayAndDrone) {
    tick_phase = 0;
    ps->fc[0].state = kBayReadying;
    ps->fc[0].readying_left = 30;
    // Fighter 0 and drone 15 are the two ends of their arrays, so a loop that starts late or stops
    // early fails here.
    drone_record& drone = ps->drones[15];
    drone.state = kBayOut;
    drone.site = 3;
    drone.strength = 90;
    for (int call = 0; call < 5; ++call) seam_player_tick();
    EXPECT_EQ(ps->fc[0].state, kBayOffline) << "nobody services the fighter";
    for (int call = 0; call < 5 * 60; ++call) seam_player_tick();
    EXPECT_GT(drone.strength, 90) << "the last drone mends itself out at its site";
}

TEST_F(BayOpsWiring, TransitDocksAndLaunchesFightersAndShuttles) {
    // The dock and launch seams take craft slots: slot 1 is fighter 0 and slot 18 is shuttle 18 -
    // 17 = 1. The pilot seams below take the fighter's index instead.
    EXPECT_EQ(seam_bay_dock(1), nullptr) << "fighter 0 comes aboard";
    EXPECT_EQ(ps->fc[0].state, kBayOffline) << "no flight engineer services it";
    ps->fc[0].state = kBayReady;
    EXPECT_EQ(text(seam_bay_launch(1)), "FC 1 PAPI_NOPILOTS");
    // A pilot's duty is 745 plus the fighter and its cockpit is compartment 59 plus the fighter,
    // so this fills the seat whose absence was just refused.
    seat(9, 745, 59);
    EXPECT_EQ(seam_fc_pilot_slot(0), 0);
    EXPECT_EQ(seam_fc_pilot_aboard(0), 0);
    EXPECT_EQ(seam_bay_launch(1), nullptr);
    EXPECT_EQ(ps->fc[0].state, kBayOut);

    seat(80, 842 + 1, 76);
    EXPECT_EQ(seam_nth_aboard(18, 0), 80);
    EXPECT_EQ(seam_bay_launch(18), nullptr);
    EXPECT_EQ(ps->sc[1].state, kBayOut);
    seam_bay_write_off(18);
    EXPECT_EQ(ps->sc[1].state, kBayLost);
}

TEST_F(BayOpsWiring, CombatHitsAndLossesReachTheRecords) {
    ps->drones[4].state = kBayOut;
    ps->drones[4].strength = 30;
    seam_damage_drone(4, 15);
    EXPECT_EQ(seam_drone_state(4), kBayOut) << "left at 15 it survives";
    seam_damage_drone(4, 1);
    EXPECT_EQ(seam_drone_state(4), kBayLost) << "left at 14 it is destroyed";

    seam_damage_craft_system(craft_kind::fighter, 3, 15, 40);
    EXPECT_EQ(ps->fc[3].systems[15].integrity, 60);
    seam_lose_craft(craft_kind::vehicle, 0);
    EXPECT_EQ(seam_craft_bay_state(craft_kind::vehicle, 0), kBayLost);
    seam_fc_shot_down(5);
    EXPECT_EQ(ps->fc[5].state, kBayShotDown);
}

TEST_F(BayOpsWiring, TheSessionLoopTalliesStationsAndChecksFleetCommand) {
    for (int n = 0; n < kBayCraft; ++n) ps->fc[n].state = kBayReady;
    seat(11, 745 + 2, 61);
    shell_seams.crew_station_tally();
    EXPECT_TRUE(seam_station_manned(3));

    ps->rank = 1;
    fleet_cc_state = 1;
    // Empties the queue first, so the message read at its back comes from this update.
    crew_messages_clear();
    shell_seams.fleet_cc_update();
    EXPECT_EQ(fleet_cc_state, 0);
    ASSERT_FALSE(message_queues[0].empty());
    EXPECT_EQ(strcasecmp(message_queues[0].back().voice1.c_str(), "alarm.wav"), 0);
}

}  // namespace
