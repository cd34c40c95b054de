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
#include "engine/gfx/gfx_con.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/ground_query.h"
#include "scene/terrain/pte_state.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/files/vfs.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/support/demo_data.h"
#include "tests/support/installed_wiring.h"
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

    test_support::ScratchDir dir;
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
    const terrain_height_result ground = seam_terrain_height(landing.x, landing.y);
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
