// The practice drone of the demo's new-pilot mission through the programs'
// own wiring: it holds station on the line of the player's sights and stays
// whole while the gun is quiet; once the gun's key (RETURN) fires, the drone
// is destroyed and the kill scores on the player's record. So for a pilot
// launched beside the region's first station and for a new pilot, whose
// docked-at base (the one chosen on the creation screen) no station of the
// region is called: the restart and the relaunch put the craft at one point.
#include <gtest/gtest.h>

#include <cmath>

#include "player/player_state.h"
#include "tests/keys/demo_flight.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_drone.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

using test_support::demo_flight;

// The arrival sequence holds the controls; the script starts once it let go.
constexpr int kSettle = 5;
// Five seconds of frames with the gun quiet, then at most five of firing:
// the player's craft closes in on the drone but stays well short of it.
constexpr int kQuiet = 100;
constexpr int kFiring = 100;

// Where the drone stands as the craft's own axes see it: x ahead.
vec3d seen_from_craft(const dynamic& drone) {
    vec3d local;
    vec3d_unrotate(&local, vec3d_sub(drone.position, player_craft->position), player_craft->placement.axes);
    return local;
}

void fly_at_the_drone(const char* dock_location) {
    bool found = false;
    int off_the_sights = 0, lost_while_quiet = 0, destroyed_after = -1;
    int32_t points_before = 0, points_after = 0;
    int16_t kills_before = 0, kills_after = 0;
    int craft_caste = -1;
    demo_flight flight;
    flight.scenario = test_support::kDemoNewPilotScenario;
    flight.dock_location = dock_location;
    flight.fly("CARRIER", [&](int call) {
        if (call < kSettle) return true;
        const int frame = call - kSettle;
        dynamic* drone = test_support::demo_drone_in(player_craft->region);
        if (frame == 0) {
            found = drone != nullptr;
            points_before = g_player_state->career_points;
            kills_before = g_player_state->combat_kills;
            craft_caste = player_craft->caste;
        }
        if (!found) return false;
        if (!drone || drone->status != kStatusActive) {
            points_after = g_player_state->career_points;
            kills_after = g_player_state->combat_kills;
            if (frame <= kQuiet) ++lost_while_quiet;
            destroyed_after = frame - kQuiet;
            return false;
        }
        // Dead ahead, within about a degree of the line of sight and in the gun's range.
        const vec3d at = seen_from_craft(*drone);
        if (at.x < 500 || at.x > player_craft->class_record->weapon_range || std::hypot(at.y, at.z) > at.x * 0.02)
            ++off_the_sights;
        if (frame >= kQuiet) demo_flight::tap(SDL_SCANCODE_RETURN);
        return frame < kQuiet + kFiring;
    });
    ASSERT_TRUE(found) << "no drone in the player's region";
    EXPECT_EQ(off_the_sights, 0) << "the drone left the line of sight";
    EXPECT_EQ(lost_while_quiet, 0) << "the drone was destroyed before the gun fired";
    EXPECT_GT(destroyed_after, 0) << "the gun's bolts never ended the drone";
    // The kill of a hostile craft is the player's: it scores on the record.
    EXPECT_EQ(kills_after, kills_before + 1) << "the kill was not counted";
    EXPECT_GT(points_after, points_before) << "the kill was not credited to the player";
    // The profile's caste MILITARY (its index 2) flies as the world's MIL (code 0).
    EXPECT_EQ(craft_caste, 0);
}

TEST(DemoDroneWiring, TheDroneHoldsStationInTheSightsUntilTheGunsKeyEndsIt) { fly_at_the_drone(nullptr); }

// The creation screen's base, as the 12-character dock location keeps it.
TEST(DemoDroneWiring, ANewPilotHasTheDroneInTheSightsWhereTheBaseIsNoStationOfTheRegion) {
    fly_at_the_drone("EARTH STATION");
}

}  // namespace
