// Launch bays as the programs run them: in the region step a station answers
// a cruiser that attacks it from its bays and sends a shuttle to tow home a
// crippled bay craft; the order menus and the resupply reach the bays too.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/launch_bays.h"
#include "menus/orders/orders_seams.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/ai/bays_fixture.h"
#include "tests/support/installed_wiring.h"
#include "behaviours/travel/travel_seams.h"
#include "world/regions/object_group.h"
#include "world/seams.h"

using namespace bays_test;

namespace {

// Runs a station's launch bays through the installed wiring and checks how they answer an attack,
// a crippled craft and direct calls from other parts of the program. The rig adds the wiring and
// one station at the origin to a shared scene, and the tests spawn or launch further craft around
// it. They then either advance the region step or call a seam directly. The results are read back
// from the station's bay records and from the orders and tow links of the craft.
struct bays_rig : scene {
    test_support::installed_wiring wiring;
    dynamic* station;

    bays_rig() {
        local_player = true;
        // No data tree: every class shares one model group.
        static object_group craft_group;
        craft_group.radius = 20.0f;
        // The lambda captures nothing, as it can name the group only because that is static. It is
        // set in the constructor body, after the wiring member is built and before the first
        // spawn.
        seam_group_find_or_load = [](const char*) { return &craft_group; };
        station = spawn(kStation, true, {0, 0, 0});
        // A short countdown brings the station's first decision near the start of the run, since
        // each step passes 100.
        station->ai_countdown = 100;
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i) shell_seams.world_regions_step(100);
    }
    // Counts bays in state 1 whose craft has the given object as its order target. An empty bay is
    // skipped before its craft is read.
    int attackers_of(const dynamic* target) const {
        int n = 0;
        for (int i = 0; i < station->bay_count; ++i)
            if (station->bays[i].state == 1 && station->bays[i].craft &&
                station->bays[i].craft->order_target == target)
                ++n;
        return n;
    }
};

TEST(BaysWiring, ACruiserAttackingAStationMeetsTwoFightersNeverAThirdAttacker) {
    bays_rig rig;
    dynamic* cruiser = rig.spawn(kCruiser, false, {8000, 0, 0});
    refer(cruiser, cruiser->order_target, rig.station);
    // The peak over all 300 steps is kept because the count at the end would miss a third attacker
    // that came and went.
    int most = 0;
    for (int step = 0; step < 300; ++step) {
        rig.run(1);
        most = std::max(most, rig.attackers_of(cruiser));
    }
    EXPECT_EQ(rig.attackers_of(cruiser), 2) << "two fighters attack the cruiser";
    EXPECT_EQ(most, 2) << "never a third";
    for (int b : {scene::bay_of(rig.station, kFighter, 0), scene::bay_of(rig.station, kFighter, 1)}) {
        ASSERT_NE(rig.station->bays[b].craft, nullptr);
        EXPECT_EQ(rig.station->bays[b].craft->order_target, cruiser);
        EXPECT_EQ(rig.station->bays[b].craft->region, &rig.space);
    }
    EXPECT_EQ(rig.station->bays[scene::bay_of(rig.station, kCruiser)].state, 0)
        << "the cruiser the response force asks for would be the third attacker";
}

TEST(BaysWiring, TheStationsDecisionSendsAShuttleToTowACrippledBayCraftHome) {
    bays_rig rig;
    dynamic* cripple = dynamic_launch_craft(rig.station, nullptr, 0, kCruiser, 1);
    ASSERT_NE(cripple, nullptr);
    // Position and placement origin are moved together so that the two agree on where the craft
    // is, 3000 from the station.
    cripple->position = cripple->placement.origin = vec3d(3000, 0, 0);
    cripple->set_disabled(true);
    rig.run(50);
    dynamic* shuttle = rig.station->bays[scene::bay_of(rig.station, kShuttle)].craft;
    ASSERT_NE(shuttle, nullptr);
    EXPECT_EQ(shuttle->tow_partner, cripple);
    EXPECT_EQ(shuttle->ai_order, kOrderTow);
    EXPECT_EQ(shuttle->tow_destination, rig.station) << "home to the mothership";
}

TEST(BaysWiring, TheMenusLaunchAndTheResupplyRestores) {
    bays_rig rig;
    dynamic* launched = seam_launch_craft(rig.station, kCarrier);
    ASSERT_NE(launched, nullptr);
    EXPECT_EQ(launched->class_index, kCarrier);

    // Bay state, disabled flag and hull are all spoiled first, so the checks below pass only if
    // the two calls put them back.
    rig.station->bays[0].state = 4;
    rig.station->disabled = 1;
    rig.station->hull = 1;
    seam_reset_lost_bays(rig.station);
    seam_restore_full_strength(rig.station);
    EXPECT_EQ(rig.station->bays[0].state, 0);
    EXPECT_EQ(rig.station->disabled, 0);
    EXPECT_EQ(rig.station->hull, rig.station->hull_max);

    // A tug's default order takes a disabled craft to the station.
    dynamic* tug = rig.spawn(kShuttle, true, {500, 0, 0});
    dynamic* wreck = rig.spawn(kCruiser, true, {900, 0, 0});
    wreck->set_disabled(true);
    // No region step runs here: the call itself has to pick the wreck and set both tow links.
    seam_tow_disabled_to_station(tug);
    EXPECT_EQ(tug->tow_partner, wreck);
    EXPECT_EQ(tug->tow_destination, rig.station);
}

}  // namespace
