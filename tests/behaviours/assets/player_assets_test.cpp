// Which objects the local player may command, and whether the commander is
// aboard one of the player's craft by the compartment he is in.
#include <gtest/gtest.h>

#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "tests/behaviours/assets/assets_fixture.h"
#include "behaviours/assets/player_assets.h"

using namespace assets_test;

namespace {

int g_fleet = 0;
int g_compartment = 0;

struct PlayerAssets : testing::Test {
    rig r;
    player_ship* self = nullptr;

    void SetUp() override {
        g_fleet = 0;
        g_compartment = 0;
        seam_fleet_cc_state = [] { return g_fleet; };
        seam_commander_compartment = [] { return g_compartment; };
        local_player = true;
        self = r.craft(kSlotCarrier, kFighter, r.space);
        self->race = 1;
        self->caste = 2;
        player_craft = self;
    }
    void TearDown() override { local_player = true; }
    dynamic* ai(int16_t cls, int caste) {
        dynamic* d = r.add(cls, r.space);
        d->race = 1;
        d->caste = static_cast<uint8_t>(caste);
        return d;
    }
};

TEST_F(PlayerAssets, OrdersGoToTheSidesCommandableCraftAsFleetCommandAllows) {
    dynamic* same_caste = ai(kFighter, 2);
    dynamic* other_caste = ai(kFighter, 3);
    dynamic* mine = ai(kMine, 2);
    dynamic* station = ai(kStation, 2);
    struct case_t {
        int fleet;
        const dynamic* object;
        bool accepts;
    };
    const case_t cases[] = {
        {0, same_caste, false}, {1, same_caste, true},  {2, same_caste, true},
        {0, other_caste, false}, {1, other_caste, false}, {2, other_caste, true},
        {2, mine, false},        {2, station, true},
    };
    for (const case_t& c : cases) {
        g_fleet = c.fleet;
        EXPECT_EQ(dynamic_accepts_orders(c.object), c.accepts)
            << "fleet " << c.fleet << ", category " << c.object->class_record->category << ", caste "
            << int{c.object->caste};
    }

    // The player's own craft, probes and craft he leads take orders even with fleet command off.
    g_fleet = 0;
    dynamic* wingman = ai(kFighter, 3);
    refer(wingman, wingman->leader, &player_ships[kSlotOnFoot]);
    dynamic* probe = ai(kFighter, 3);
    probe->class_record = &objdefs[kNone];
    objdefs[kNone].category = 12;
    player_ships[kSlotCarrier].probes[3].object = probe;
    EXPECT_TRUE(dynamic_accepts_orders(wingman));
    EXPECT_TRUE(dynamic_accepts_orders(probe));
    EXPECT_TRUE(dynamic_accepts_orders(r.craft(5, kFighter, r.space)));
    objdefs[kNone].category = 0;

    // A scripted object follows its script unless the debug log is open; a station never does.
    g_fleet = 2;
    uint8_t script[] = {0};
    same_caste->mission_buffers[kMissionBuffers - 1] = script;
    station->mission_buffers[kMissionBuffers - 1] = script;
    EXPECT_FALSE(dynamic_accepts_orders(same_caste));
    EXPECT_TRUE(dynamic_accepts_orders(station));
    debug_log = std::tmpfile();
    EXPECT_TRUE(dynamic_accepts_orders(same_caste));
    std::fclose(debug_log);
    debug_log = nullptr;
    same_caste->mission_buffers[kMissionBuffers - 1] = station->mission_buffers[kMissionBuffers - 1] = nullptr;

    // A dedicated server commands whatever it drives itself.
    local_player = false;
    g_fleet = 0;
    EXPECT_TRUE(dynamic_accepts_orders(mine));
    mine->flags |= kDynRemote;
    EXPECT_FALSE(dynamic_accepts_orders(mine));
    dynamic shot;
    shot.flags = kDynHeadSet | kDynProjectile;
    EXPECT_FALSE(dynamic_accepts_orders(&shot));
}

TEST_F(PlayerAssets, TheCommanderIsAboardTheCraftOfHisCompartment) {
    static AssetClass carrier;
    carrier.shuttle_classes.assign(2, nullptr);
    seam_current_asset_class = [] { return static_cast<const AssetClass*>(&carrier); };
    static int carried[16];
    std::fill(std::begin(carried), std::end(carried), 99);
    seam_shuttle_vehicle = [](int shuttle) { return carried[shuttle]; };
    player_ship* fighter3 = r.craft(3, kFighter, r.space);
    player_ship* fighter4 = r.craft(4, kFighter, r.space);
    dynamic* stranger = r.add(kFighter, r.space);

    // In the cockpit of fighter 3: aboard it, and aboard the carrier while it is stowed.
    g_compartment = 61;
    EXPECT_TRUE(dynamic_has_commander_aboard(fighter3));
    EXPECT_FALSE(dynamic_has_commander_aboard(fighter4));
    EXPECT_FALSE(dynamic_has_commander_aboard(self)) << "fighter 3 is out";
    fighter3->flight_state = 0;
    EXPECT_TRUE(dynamic_has_commander_aboard(self));
    EXPECT_FALSE(dynamic_has_commander_aboard(stranger));

    // In ground vehicle 2 (compartment 93, slot 35): the vehicle, the shuttle
    // carrying it, and the carrier while neither has left.
    g_compartment = 93;
    player_ship* vehicle = r.craft(35, kVehicle, r.space);
    player_ship* shuttle = r.craft(17, kShuttle, r.space);
    EXPECT_TRUE(dynamic_has_commander_aboard(vehicle));
    EXPECT_FALSE(dynamic_has_commander_aboard(shuttle));
    carried[0] = 2;
    EXPECT_TRUE(dynamic_has_commander_aboard(shuttle));
    EXPECT_FALSE(dynamic_has_commander_aboard(self)) << "the vehicle is out";
    vehicle->flight_state = 0;
    EXPECT_FALSE(dynamic_has_commander_aboard(self)) << "its shuttle is out";
    shuttle->flight_state = 0;
    EXPECT_TRUE(dynamic_has_commander_aboard(self));

    // Compartments 107 and 108 are aboard none of the player's craft; any other is the carrier's.
    g_compartment = 107;
    EXPECT_FALSE(dynamic_has_commander_aboard(self));
    g_compartment = 3;
    EXPECT_TRUE(dynamic_has_commander_aboard(self));
    EXPECT_FALSE(dynamic_has_commander_aboard(fighter4));
    g_compartment = 0;  // no commander
    EXPECT_FALSE(dynamic_has_commander_aboard(self));
}

TEST_F(PlayerAssets, DeployedDronesAndProbesAreThePlayersByTheirSlots) {
    dynamic* drone = r.add(kDrone, r.ground);
    dynamic* fighter = r.add(kFighter, r.ground);
    dynamic* loose = r.add(kDrone, r.ground);
    player_ships[kSlotCarrier].drone_slots[6] = drone;
    player_ships[kSlotCarrier].drone_slots[7] = fighter;
    EXPECT_EQ(dynamic_deployed_drone(drone), 6);
    EXPECT_EQ(dynamic_deployed_drone(fighter), -1) << "only a drone's category counts";
    EXPECT_EQ(dynamic_deployed_drone(loose), -1);
    EXPECT_TRUE(dynamic_is_players_asset(drone));
    EXPECT_FALSE(dynamic_is_players_asset(loose));
    loose->crew_index = 4;
    EXPECT_TRUE(dynamic_is_players_asset(loose));
    EXPECT_FALSE(dynamic_is_deployed_probe(drone));
}

}  // namespace
