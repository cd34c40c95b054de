// A new pilot asks the tender beside it to take it aboard, through the
// programs' own wiring: "." steps the target to the tender and Ctrl+D starts
// the dock approach, real SDL key events both. The approach places the craft
// two radii out and flies it at the tender's middle for six seconds; every
// frame of it is watched (the key commands do not run during a sequence).
// The demo's tender is large enough that the approach ends short of its
// hull, so this tree's tender is a small one, whose hull the approach
// reaches: the craft goes in through it, neither craft struck (no ship/ship
// hit takes the craft's integrity or the tender's hull), and never bounces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "motion/motion_state.h"
#include "motion/transit/transit_state.h"
#include "tests/keys/demo_flight.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/model_writer.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

using test_support::demo_flight;

constexpr int16_t kTenderId = 2212;
constexpr float kTenderHalfSize = 60.0f;  // this tree's tender: a box, larger than the craft
constexpr int kSettle = 5;

dynamic* tender_in(region* r) {
    for (dynamic* d = r ? r->objects : nullptr; d; d = d->next_dynamic())
        if (d->script_id == kTenderId) return d;
    return nullptr;
}

// How far out of the tender's middle a point lies along its box's axes:
// below the half size it is within the hull.
double box_reach(const dynamic& box, const vec3d& p) {
    vec3d local;
    vec3d_unrotate(&local, vec3d_sub(p, box.position), box.placement.axes);
    return std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)});
}

TEST(DockApproachWiring, TheApproachFliesIntoASmallTendersHullWithoutStrikingIt) {
    demo_flight flight;
    flight.scenario = test_support::kDemoNewPilotScenario;
    flight.dock_location = "EARTH STATION";
    flight.tree = [](const std::filesystem::path& dir) {
        test_support::ModelSpec small;
        small.root.mesh = test_support::block_mesh("hull", kTenderHalfSize, kTenderHalfSize, kTenderHalfSize);
        test_support::write_file(dir / "Assets" / "TENDER.3D", test_support::write_model(small));
    };
    bool found = false, asked = false, approached = false, inside = false;
    int outward_frames = 0, approach_frames = 0;
    double start_reach = 0, nearest = 1e18, last_reach = -1;
    std::string trace;
    int ctrl_released_at = -1;
    // Integrity, hull and shields as the approach began and as it ended.
    std::array<int32_t, 3> craft_before{}, craft_now{}, tender_before{}, tender_now{};
    // The script: "." every fourth frame until the tender is the target, then Ctrl+D.
    const demo_flight::step script = [&](int call) {
        if (call < kSettle) return true;
        if (call == ctrl_released_at) demo_flight::key(SDL_SCANCODE_LCTRL, false);
        dynamic* tender = tender_in(player_craft->region);
        found = found || tender;
        if (!tender) return false;
        if (asked) return call < ctrl_released_at + 200;  // refused: no approach came
        if (player_craft->target != tender) {
            if (call % 4 == 0) demo_flight::tap(SDL_SCANCODE_PERIOD);
            return call < 600;
        }
        asked = true;
        demo_flight::key(SDL_SCANCODE_LCTRL, true);
        demo_flight::tap(SDL_SCANCODE_D);
        ctrl_released_at = call + 1;
        return true;
    };
    // Every frame: the approach's distance to the hull, until just before the
    // sequence ends and docks the craft (the station's screens then open).
    flight.every_frame = [&](int) {
        if (transit_mode != kTransitDockApproach) return !approached;
        const dynamic* tender = tender_in(player_craft->region);
        if (!tender) return false;
        const double reach = box_reach(*tender, player_craft->position);
        if (!approached) {
            start_reach = reach;
            craft_before = {player_craft->integrity, player_craft->hull, player_craft->shields};
            tender_before = {0, tender->hull, tender->shields};
        }
        craft_now = {player_craft->integrity, player_craft->hull, player_craft->shields};
        tender_now = {0, tender->hull, tender->shields};
        approached = true;
        ++approach_frames;
        // Until it is in, the craft only closes in: a step outward is a bounce.
        inside = inside || reach < kTenderHalfSize;
        if (!inside && last_reach >= 0 && reach > last_reach + 0.01) ++outward_frames;
        last_reach = reach;
        nearest = std::min(nearest, reach);
        if (approach_frames % 5 == 0) trace += " " + std::to_string(int(reach));
        return transit_timer > 300;
    };
    flight.fly("CARRIER", script);
    ASSERT_TRUE(found) << "no tender in the player's region";
    ASSERT_TRUE(asked) << "the tender never became the target";
    ASSERT_TRUE(approached) << "Ctrl+D on the tender started no dock approach";
    EXPECT_GT(start_reach, kTenderHalfSize) << "the approach started inside the hull";
    EXPECT_EQ(craft_now, craft_before) << "the craft was struck on its approach (integrity, hull, shields)";
    EXPECT_EQ(tender_now, tender_before) << "the tender was struck by the approaching craft (hull, shields)";
    EXPECT_EQ(outward_frames, 0) << "the craft bounced off the hull:" << trace;
    EXPECT_LT(nearest, kTenderHalfSize) << "the craft never went in through the hull:" << trace;
}

}  // namespace
