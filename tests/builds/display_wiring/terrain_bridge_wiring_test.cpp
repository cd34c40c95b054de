// The terrain bridge through the programs' wiring: pte_start starts the
// engine on the demo tree, the demo's planet surface loads when it is viewed
// and answers the ground at its scripted craft's landing place; the probes
// answer transit and combat; a world reset stops the engine. (The surface
// objects of the demo's base scene are checked after the program's own
// start-up, which preloads their models: installed_subsystems_test.)
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scene/view_state.h"
#include "scene/scene_seams.h"
#include "display/seams.h"
#include "engine/gfx/gfx_con.h"
#include "mission/actions/action_common.h"
#include "mission/actions/script_actions.h"
#include "mission/actions/world_state.h"
#include "mission/mission_file.h"
#include "mission/script_ids.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/ground_query.h"
#include "scene/terrain/pte_state.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/files/vfs.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/object_group.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

class TerrainBridgeWiring : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::write_demo_data(dir.path());
        fs_init();
        connect_load("connect.dat");
        objdefs_load("objdefs.dat");
        class_load("objclass.dat");
        game_directory_reset_for_tests();
        pte2InitState();
        pte_bridge = pte_bridge_state{};
        views() = view_state{};
    }
    void TearDown() override {
        if (shell_seams.pte_shutdown) shell_seams.pte_shutdown();
        g_gfx = nullptr;
        regions_flush();
        while (group_flush()) {
        }
        class_free();
        objdefs_free();
        connect_free();
        fs_shutdown();
    }

    // The demo's planet viewed from over its landing place, on a console
    // device, through the frame's surface pass; the landing place's world
    // position.
    vec3d view_landing() {
        GfxCon* gfx = new GfxCon;
        device.reset(gfx);
        g_gfx = gfx;
        shell_seams.pte_start();
        terra = region_by_name(test_support::kDemoPlanetRegion);
        const vec3d landing(-test_support::kDemoLandingV, test_support::kDemoLandingU, 0.0);
        views().view_focus = vec3d(landing.x, landing.y, 3000.0);
        EXPECT_EQ(pte_update_surface(terra, mat3{}, false, false), 1);
        views().watched_region = terra;
        scene_seams().surface_scene(placement{});
        return landing;
    }

    test_support::ScratchDir dir;
    std::unique_ptr<GfxCon> device;
    region* terra = nullptr;
};

TEST_F(TerrainBridgeWiring, TheDemoPlanetLoadsWhenViewedAndAnswersTheGroundAtTheLandingPlace) {
    test_support::installed_wiring wiring;
    // A console device (its model loaders stay off: the program's start-up
    // runs them once a process).
    GfxCon gfx;
    g_gfx = &gfx;
    ASSERT_NE(shell_seams.pte_start, nullptr);
    shell_seams.pte_start();
    ASSERT_TRUE(pte_bridge.started);
    EXPECT_FALSE(pte_state.planet_defs.empty()) << "the configuration files are read";
    EXPECT_EQ(pte_state.current_planet, nullptr) << "no site until one is viewed";

    region* terra = region_by_name(test_support::kDemoPlanetRegion);
    ASSERT_NE(terra, nullptr);
    ASSERT_TRUE(terra->surface);
    // The scripted lander's place: zone (4, 4) of an 8-zone planet has its
    // corner at the world origin; u runs along y, v against x.
    const vec3d landing(-test_support::kDemoLandingV, test_support::kDemoLandingU, 0.0);
    views().view_focus = vec3d(landing.x, landing.y, 3000.0);
    ASSERT_EQ(pte_update_surface(terra, mat3{}, false, false), 1);
    ASSERT_NE(pte_state.current_planet, nullptr);
    EXPECT_STREQ(pte_state.current_planet->name, "TERRA");

    // The world's ground query is the bridge's.
    const terrain_height_result ground = seam_terrain_height(terra, landing.x, landing.y);
    EXPECT_TRUE(ground.found);
    EXPECT_GT(ground.height, 0.0f) << "the demo's site rises above the sea there";

    dynamic_class craft_class;
    dynamic craft;
    craft.flags = kDynFull;
    craft.class_record = &craft_class;
    craft.region = terra;
    craft.place_at_mzone(terra, "Landing", test_support::kDemoLandingU, test_support::kDemoLandingV, 0.0, 0);
    EXPECT_DOUBLE_EQ(craft.position.x, landing.x);
    EXPECT_DOUBLE_EQ(craft.position.y, landing.y);
    craft.place_on_surface(craft.position.x, craft.position.y);
    EXPECT_FLOAT_EQ(static_cast<float>(craft.position.z), ground.height + craft.base_height());

    // A world reset stops the engine.
    seam_session_tables_reset();
    EXPECT_FALSE(pte_bridge.started);
    EXPECT_EQ(pte_state.current_planet, nullptr);
    regions_flush();
    g_gfx = nullptr;
}

// Each "set time of day" of a mission lands the local time on its own time,
// whatever an earlier one did to the planet's clock, in an earlier frame or
// the same one.
TEST_F(TerrainBridgeWiring, EachSetTimeOfDayLandsOnItsTime) {
    test_support::installed_wiring wiring;
    const vec3d landing = view_landing();
    ASSERT_NE(pte_state.current_planet, nullptr);
    player_ship& ship = player_ships[1];
    const int16_t slot = ship.craft_slot;
    ship.craft_slot = 1;
    ship.planet_record = nullptr;  // its planet is its region's
    ship.is_on_foot = false;
    ship.region = terra;
    ship.position = vec3d(landing.x, landing.y, 100.0);
    player_craft = &ship;
    local_player = true;
    mp_client = false;
    script_world_state_reset();
    const auto local_time = [&] {
        display_seams().planet_time_of_day(game_minute_count);
        int minute = -1;
        EXPECT_TRUE(pte_local_time(terra, landing.x, landing.y, &minute));
        return minute;
    };
    const auto set_time_of_day = [](int hhmm) {
        const uint8_t set_time[] = {139, uint8_t(hhmm & 0xff), uint8_t(hhmm >> 8)};
        return script_world_action(nullptr, set_time);
    };
    for (const int hhmm : {600, 1800, 630, 2215}) {
        ASSERT_TRUE(set_time_of_day(hhmm));
        // The planet's day is shorter than the world's: a minute either way.
        EXPECT_NEAR(local_time(), hhmm / 100 * 60 + hhmm % 100, 1) << hhmm;
    }
    // Two changes in one run of a script, no frame between them.
    ASSERT_TRUE(set_time_of_day(600));
    ASSERT_TRUE(set_time_of_day(1900));
    EXPECT_NEAR(local_time(), 19 * 60, 1) << "the second of two changes at once";
    script_world_state_reset();
    player_craft = nullptr;
    local_player = false;
    ship.region = nullptr;
    ship.craft_slot = slot;
    shell_seams.pte_shutdown();  // while the wiring stands: the renderer goes with the engine
    regions_flush();
}

// "Navigate on planet" finds its zone on the mover's own planet, whichever
// site the terrain has loaded (none here, as on a server whose players are
// elsewhere).
TEST_F(TerrainBridgeWiring, NavigateOnPlanetFindsTheZoneOnTheMoversPlanet) {
    test_support::installed_wiring wiring;
    GfxCon gfx;
    g_gfx = &gfx;
    shell_seams.pte_start();
    ASSERT_EQ(pte_state.current_planet, nullptr);
    region* planet = region_by_name(test_support::kDemoPlanetRegion);
    ASSERT_NE(planet, nullptr);
    const std::string texts = test_support::mission_text_bytes({"", "Landing"});
    mission_text_from(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
    dynamic mover;
    mover.flags = kDynHeadSet | kDynFull;
    mover.region = planet;
    const auto record = test_support::ScriptAsm()
                            .u8(16).i16(kIdSelf).i16(0).i16(1).f32(300.0f).f32(500.0f).i32(1000).i16(7).u8(1)
                            .bytes();
    bool first_navigation = true;
    script_action(&mover, record.data(), &first_navigation);
    ASSERT_EQ(mover.pp_count, 1);
    // Landing is zone (4, 4) of the demo's 8-zone planet: its corner is the
    // world's origin.
    EXPECT_DOUBLE_EQ(mover.pp_list[0].position.x, -500.0);
    EXPECT_DOUBLE_EQ(mover.pp_list[0].position.y, 300.0);
    EXPECT_EQ(mover.pp_list[0].flag, 1);
    mover.free_path();
    mission_text_free();
    shell_seams.pte_shutdown();
}

// A dedicated server keeps the craft it flies over a planet to the planet's
// ground: a flier that a script puts at 100 ft, under the ground there, is
// lifted onto it as it comes onto the map, and with no headway it sinks and
// lands on the ground there.
TEST_F(TerrainBridgeWiring, OnADedicatedServerACraftOverThePlanetKeepsToItsGround) {
    test_support::installed_wiring wiring;
    GfxCon gfx;
    g_gfx = &gfx;
    shell_seams.pte_start();
    local_player = false;
    server_mode = true;
    step_fade = 1.0f;  // the sea-state fade a running world reaches in its first 100 steps
    terra = region_by_name(test_support::kDemoPlanetRegion);
    ASSERT_NE(terra, nullptr);
    dynamic_class flier_class;
    flier_class.flags = 0x08 | 0x20;  // a mobile craft that flies
    flier_class.base_height = 0.0f;
    // A lander put on the ground (which loads the planet's site on the
    // server), and a flier put beside it at 100 ft.
    dynamic lander, flier;
    for (dynamic* d : {&lander, &flier}) {
        d->flags = kDynFull;
        d->status = kStatusActive;
        d->class_record = &flier_class;
        d->region = terra;
        d->radius = 10.0f;
    }
    // Open ground near the zone's corner, far from the lake round its middle.
    constexpr double u = 3000.0, v = 5000.0;
    lander.place_at_mzone(terra, "Landing", u, v, 0.0, 0);
    ASSERT_NE(pte_state.current_planet, nullptr) << "the site loads under the lander";
    flier.place_at_mzone(terra, "Landing", u + 200.0, v, 100.0, 0);
    const float ground = seam_terrain_height(terra, flier.position.x, flier.position.y).height;
    ASSERT_GT(ground, static_cast<float>(flier.position.z) + 10.0f) << "100 ft lies under the ground there";

    const auto step = [&] {
        scratch_position = flier.position;
        flier.craft_physics(500);
        flier.position = scratch_position;
    };
    step();
    EXPECT_GT(flier.position.z, ground) << "lifted onto the ground as it came onto the map";
    for (int i = 0; i < 100 && !flier.landed; ++i) step();
    EXPECT_EQ(flier.landed, 1) << "still in the air at " << flier.position.z;
    EXPECT_NEAR(flier.position.z, seam_terrain_height(terra, flier.position.x, flier.position.y).height, 1.0)
        << "from " << ground << " at " << flier.position.x << " " << flier.position.y;

    step_fade = 0.0f;
    server_mode = false;
    shell_seams.pte_shutdown();
    regions_flush();
}

TEST_F(TerrainBridgeWiring, ProbesRaiseDetectionAndRelayThroughTheWorldsSeams) {
    test_support::installed_wiring wiring;
    region* earth = region_by_name("EARTHZ");
    ASSERT_NE(earth, nullptr);
    player_ship& carrier = player_ships[kSlotCarrier];
    carrier.flight_state = 1;
    dynamic a, b;
    a.region = b.region = earth;
    carrier.probes[0].object = &a;
    carrier.probes[0].item_type = 196;
    carrier.probes[0].state = 2;
    carrier.probes[1].object = &b;
    carrier.probes[1].item_type = 198;
    carrier.probes[1].state = 3;
    EXPECT_EQ(seam_transit_probe_bonus(earth), 150);
    EXPECT_EQ(seam_transit_probe_bonus(earth) / 25, 6) << "the scan strength's factor";

    static std::vector<std::string> posted;
    posted.clear();
    seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { posted.push_back(text); };
    seam_probe_relay_message(earth, "Red Base launches");
    EXPECT_EQ(posted, std::vector<std::string>{"Red Base launches"});

    // A probe leaving play is forgotten by its slot.
    seam_forget_object(&a, true);
    EXPECT_EQ(carrier.probes[0].object, nullptr);
    for (probe_slot& s : carrier.probes) s = probe_slot{};
    carrier.flight_state = 0;
}

}  // namespace
