// The shuttles' drones and ground vehicles: every refusal is one reply of the
// bay crew and changes nothing; a landed shuttle puts its ready drone down as
// an object of the drone class beside it; retrieval takes the lowest-numbered
// drone of the shuttle's region and refuses numbers it does not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/behaviours/assets/assets_fixture.h"
#include "behaviours/assets/drones_and_vehicles.h"

using namespace assets_test;

namespace {

// The player object's side as the tests set it.
int g_carried_drone = 99;
// 99 in either of these means that the shuttle carries nothing; 0 is a craft like the others.
int g_carried_vehicle = 99;
// Indexed by drone number, 0 to 15. The seam does no range check, so a number such as 40 has to be
// refused before its state is asked for.
int g_drone_states[16] = {};
int g_vehicle_state = 0;
// The loader's answer: 0 lets the drone aboard, and the 1 used below refuses it.
int g_can_load = 0;
std::vector<std::pair<int, region*>> g_deployed;

// The tests set the globals, give one command to a landed shuttle and compare the bay crew's
// replies in said(). The seams ignore which shuttle is asked about, so the values hold for
// whichever one is used.
struct DronesAndVehicles : testing::Test {
    rig r;
    player_ship* shuttle = nullptr;

    void SetUp() override {
        g_carried_drone = g_carried_vehicle = 99;
        std::fill(std::begin(g_drone_states), std::end(g_drone_states), 0);
        g_vehicle_state = 0;
        g_can_load = 0;
        g_deployed.clear();
        seam_shuttle_drone = [](int) { return g_carried_drone; };
        seam_shuttle_vehicle = [](int) { return g_carried_vehicle; };
        seam_drone_state = [](int n) { return g_drone_states[n]; };
        seam_bay_state = [](int) { return g_vehicle_state; };
        seam_can_load_drone = [](int, int) { return g_can_load; };
        // Keeps the shuttle index and the region of each deployment, so an empty list proves that
        // a refusal never reached the player object.
        seam_drone_deployed = [](int shuttle, region* where) { g_deployed.emplace_back(shuttle, where); };
        shuttle = r.craft(18, kShuttle, r.ground);  // SC-2
        shuttle->landed = 1;
    }
    // Counts the carrier's slots that hold a drone; each comparison adds 0 or 1.
    int drones_out() const {
        int n = 0;
        for (dynamic* d : player_ships[kSlotCarrier].drone_slots) n += d != nullptr;
        return n;
    }
};

TEST_F(DronesAndVehicles, EveryRefusalIsOneReplyAndChangesNothing) {
    struct case_t {
        const char* what;
        bool in_space;
        bool landed;
        int drone;
        int state;
        const char* reply;  // null: no reply
    };
    // Drone 4 in state 6 on a landed shuttle on the ground would go down, and each row spoils part
    // of that. The replies count from one, so drone 4 is spoken of as 5 and shuttle index 1 as
    // SC-2. A drone still readying, state 7, is refused without a word.
    const case_t cases[] = {
        {"in space", true, true, 4, 6, "TRANSIT_DRONE_SPACE_DEPLOY"},
        {"flying", false, false, 4, 6, "CANNOT DEPLOY DURING FLIGHT"},
        {"no drone", false, true, 99, 6, "TRANSIT_MISSING_DRONE SC-2"},
        {"a drone number past the sixteen", false, true, 40, 6, "TRANSIT_MISSING_DRONE SC-2"},
        {"destroyed", false, true, 4, 3, "TRANSIT_DRONE 5 TRANSIT_DRONE_DESTROYED"},
        {"offline", false, true, 4, 9, "TRANSIT_DRONE 5 TRANSIT_DRONE_OFFLINE"},
        {"already out", false, true, 4, 10, "TRANSIT_DRONE 5 TRANSIT_DRONE_DEPLOYED"},
        {"readying", false, true, 4, 7, nullptr},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        said().clear();
        if (c.in_space) {
            // The shuttle is taken out of one list before it is put into the other, and moved back
            // at the end of the row so that the next one starts on the ground.
            region_remove_dynamic(&r.ground, shuttle, 0);
            region_add_dynamic(&r.space, shuttle, nullptr);
        }
        shuttle->landed = c.landed;
        g_carried_drone = c.drone;
        g_drone_states[4] = c.state;
        dynamic_deploy_drone(shuttle);
        // A row without a reply expects an empty list, so an unwanted message fails as well.
        EXPECT_EQ(said(), c.reply ? std::vector<std::string>{c.reply} : std::vector<std::string>{});
        EXPECT_TRUE(g_deployed.empty());
        EXPECT_EQ(drones_out(), 0);
        if (c.in_space) {
            region_remove_dynamic(&r.space, shuttle, 0);
            region_add_dynamic(&r.ground, shuttle, nullptr);
        }
    }

    // The vehicle: in space, none aboard, aboard but not ready; a craft that
    // is no shuttle has nothing to launch.
    region_remove_dynamic(&r.ground, shuttle, 0);
    region_add_dynamic(&r.space, shuttle, nullptr);
    said().clear();
    dynamic_deploy_vehicle(shuttle);
    region_remove_dynamic(&r.space, shuttle, 0);
    region_add_dynamic(&r.ground, shuttle, nullptr);
    g_carried_vehicle = 99;
    dynamic_deploy_vehicle(shuttle);
    // Vehicle 2 is aboard this time, but state 8 is not ready, so the refusal moves on from "not
    // on board" to "not ready".
    g_carried_vehicle = 2;
    g_vehicle_state = 8;
    dynamic_deploy_vehicle(shuttle);
    dynamic_deploy_vehicle(r.craft(3, kFighter, r.ground));
    // The four calls are checked together, in order. The refusal in space comes without the "OV"
    // that starts the others, and the fighter gets "OV" and nothing more.
    EXPECT_EQ(said(), (std::vector<std::string>{"TRANSIT_ATV_SPACE_DEPLOY", "OVTRANSIT_NOT_ON_BOARD",
                                                "OVTRANSIT_LAUNCH_NOT_READY", "OV"}));
    EXPECT_EQ(player_ships[35].flight_state, 0) << "no vehicle left its shuttle";
}

TEST_F(DronesAndVehicles, ALandedShuttlePutsItsReadyDroneDownBesideIt) {
    g_carried_drone = 4;
    g_drone_states[4] = 6;
    // A value the deployment has to replace: it sets -1, which makes the height be measured again
    // for the drone where it stands.
    objdefs[kDrone].base_height = 2.5f;
    dynamic_deploy_drone(shuttle);

    dynamic* drone = player_ships[kSlotCarrier].drone_slots[4];
    ASSERT_NE(drone, nullptr);
    EXPECT_EQ(drone->class_index, kDrone) << "the class whose model is MDRONE.3D";
    EXPECT_EQ(drone->region, &r.ground);
    EXPECT_EQ(drone->listed_in, &r.ground);
    EXPECT_EQ(drone->ai_order, kOrderHold);
    EXPECT_EQ(drone->ai_tactic, 18);
    EXPECT_EQ(drone->landed, 1);
    EXPECT_EQ(objdefs[kDrone].base_height, -1.0f) << "measured again where it stands";
    ASSERT_EQ(g_deployed.size(), 1u);
    // Slot 18 is reported as index 1, the number that the bay records use, and not as the slot.
    EXPECT_EQ(g_deployed[0], std::make_pair(1, &r.ground)) << "shuttle index 1, at the shuttle's region";
    EXPECT_EQ(said(), std::vector<std::string>{"TRANSIT_DRONE_DEPLOY1 5 TRANSIT_DRONE_DEPLOY2 SC-2"});
}

TEST_F(DronesAndVehicles, RetrievalTakesTheLowestNumberedDroneOfTheShuttlesRegion) {
    // A reference to the carrier's own array, so the drones placed here are the ones the retrieval
    // searches.
    dynamic*(&slots)[16] = player_ships[kSlotCarrier].drone_slots;
    // Number 2 is the lowest of the three but is in space, so a search that ignored the region
    // would take it in place of number 5.
    slots[2] = r.add(kDrone, r.space);
    slots[5] = r.add(kDrone, r.ground);
    slots[7] = r.add(kDrone, r.ground);
    for (int n : {2, 5, 7}) g_drone_states[n] = 10;

    // Refusals first: a shuttle with a drone aboard, a loader that refuses,
    // numbers that name no drone of the region.
    g_carried_drone = 1;
    dynamic_retrieve_drone(shuttle, -1);
    g_carried_drone = 99;
    // Drone 5 is out and in the shuttle's region, which leaves the loader as the only one to
    // refuse it.
    g_can_load = 1;
    dynamic_retrieve_drone(shuttle, 5);
    g_can_load = 0;
    // In turn: a drone in another region, an empty slot, the first number past the sixteen, one
    // far past them, and a negative number other than the -1 that names none.
    for (int n : {2, 3, 16, 99, -5}) dynamic_retrieve_drone(shuttle, n);
    EXPECT_EQ(said(), (std::vector<std::string>{"SC-2 TRANSIT_DRONE_DOCK_CONFLICT", "TRANSIT_DOCK_FAILED",
                                                "TRANSIT_DRONE_DISTANT", "TRANSIT_DRONE_DISTANT",
                                                "TRANSIT_DRONE_DISTANT", "TRANSIT_DRONE_DISTANT",
                                                "TRANSIT_DRONE_DISTANT"}));
    EXPECT_EQ(drones_out(), 3);

    said().clear();
    // Kept because the retrieval empties the slot, and the object's status is still to be checked.
    dynamic* taken = slots[5];
    dynamic_retrieve_drone(shuttle, -1);
    EXPECT_EQ(slots[5], nullptr);
    EXPECT_NE(taken->status, kStatusActive) << "the drone object left play";
    EXPECT_NE(slots[7], nullptr);
    EXPECT_NE(slots[2], nullptr);
    EXPECT_EQ(said(), std::vector<std::string>{"SC-2 TRANSIT_RETRIEVED_DRONE 6"});
}

TEST_F(DronesAndVehicles, AVehicleIsTakenBackOnlyFromTheShuttlesRegion) {
    static AssetClass carrier;
    // The class has two vehicles, and this bounds the search: the vehicle in slot 36 is in the
    // shuttle's region and still is not found by -1.
    carrier.vehicle_classes.assign(2, nullptr);
    seam_current_asset_class = [] { return static_cast<const AssetClass*>(&carrier); };
    r.craft(35, kVehicle, r.space);   // vehicle 2, elsewhere
    r.craft(36, kVehicle, r.ground);  // vehicle 3, past the class's two vehicles

    // Vehicle number 0 counts as one aboard, so the shuttle has no room for another.
    g_carried_vehicle = 0;
    dynamic_retrieve_vehicle(shuttle, -1);
    g_carried_vehicle = 99;
    dynamic_retrieve_vehicle(shuttle, -1);
    // Vehicle 2 is out but in space, and 16 is past the last vehicle number. Both get the same
    // reply as a search that finds nothing.
    dynamic_retrieve_vehicle(shuttle, 2);
    dynamic_retrieve_vehicle(shuttle, 16);
    EXPECT_EQ(said(), (std::vector<std::string>{"SC-2 TRANSIT_ATV_DOCK_CONFLICT", "TRANSIT_ATV_DISTANT",
                                                "TRANSIT_ATV_DISTANT", "TRANSIT_ATV_DISTANT"}));
    // A vehicle that was refused goes on flying in its slot.
    EXPECT_EQ(player_ships[35].flight_state, 1);
    EXPECT_EQ(player_ships[36].flight_state, 1);
}

}  // namespace
