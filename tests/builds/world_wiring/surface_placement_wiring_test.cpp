// Placement on a planet surface through the programs' wiring: the terrain
// engine answers the region's site, its grid cells and its ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/seams.h"
#include "engine/gfx/gfx_con.h"
#include "engine/gfx/seams.h"
#include "engine/model/seams.h"
#include "scene/terrain/craters.h"
#include "scene/terrain/engine_setup.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/site_load.h"
#include "motion/seams.h"
#include "shell/files/vfs.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/terrain_writers.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "player/player_state.h"
#include "world/session/launch_placement.h"
#include "world/tables/bases_table.h"
#include "scene/terrain/viewer.h"
#include <new>

namespace {

TEST(SurfacePlacementWiring, AScriptPlacesInTheLoadedPlanetsCellAndTheGroundAnswers) {
    test_support::ScratchDir dir;
    test_support::write_terrain_files(dir.path(), test_support::basic_terrain_files());
    fs_init();
    pte2InitState();
    test_support::installed_wiring wiring;
    pte2Init();

    region planet;
    char name[] = "Terra";
    planet.name = name;
    planet.surface = 1;
    seam_terrain_load_site(&planet);
    ASSERT_EQ(seam_terrain_planet_cells(), 8);

    dynamic_class craft_class;
    craft_class.base_height = 2.0f;
    dynamic craft;
    craft.flags = kDynFull;
    craft.class_record = &craft_class;
    craft.region = &planet;
    // Cell "Landing" (4, 4) of an 8-cell planet has its corner at the origin.
    craft.place_at_mzone(&planet, "LANDING", 100.0, 300.0, 0.0, 0);
    EXPECT_DOUBLE_EQ(craft.position.x, -300.0);
    EXPECT_DOUBLE_EQ(craft.position.y, 100.0);
    EXPECT_EQ(craft.landed, 1);

    craft.place_on_surface(0.0, 0.0);
    const float ground = test_support::basic_site_height(0, 0) * 50.0f;
    EXPECT_FLOAT_EQ(static_cast<float>(craft.position.z), ground + 2.0f);
    char text[32];
    const float feet = craft.altitude_text(text, sizeof text, true, false, false);
    EXPECT_EQ(std::string(text), std::to_string(static_cast<long>(ground / 0.3048f)) + " MSL")
        << "standing on the ground reads above sea level";
    EXPECT_NEAR(feet, ground / 0.3048f, 0.01f);

    pte2ReleaseSite();
    fs_shutdown();
}

// The launch reads the player record's base, cell and scene; the base record
// rewrites the record's cell and scene names, and the terrain's scene gives
// the start point on the ground.
TEST(SurfacePlacementWiring, ALaunchAtTheRecordsBaseStartsAtItsSceneOnTheTerrain) {
    test_support::ScratchDir dir;
    test_support::write_terrain_files(dir.path(), test_support::basic_terrain_files());
    fs_init();
    pte2InitState();
    test_support::installed_wiring wiring;
    pte2Init();
    auto* record = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    std::strcpy(record->PrimaryLaunchBase, "Alpha Base");
    std::strcpy(record->PrimaryLaunchZone, "Landing");
    g_player_state = record;
    lbasesmp_table = {{"ALPHA BASE", "TERRAZ", "", "", "Landing", "base_alpha", "alpha.3dg"}};

    region planet;
    char name[] = "Terra";
    planet.name = name;
    planet.surface = 1;
    dynamic_class craft_class;
    dynamic craft;
    craft.flags = kDynFull;
    craft.class_record = &craft_class;
    craft.region = &planet;
    craft.radius = 10.0f;
    ASSERT_TRUE(restart_planet_launch(&craft, &planet, false, 0));
    EXPECT_STREQ(record->PrimaryLaunchScene, "base_alpha") << "the base record names the scene";
    // The scene lies 20000 units into cell (4, 4) of an 8-cell planet.
    const float ground = pte2GroundHeightAtWorld(839200.0, 839200.0);
    EXPECT_NEAR(craft.position.x, -20000.0 + 10.0, 1e-3);
    EXPECT_NEAR(craft.position.y, 20000.0, 1e-3);
    EXPECT_NEAR(craft.position.z, ground < 0 ? 0.0 : ground, 1e-3);

    lbasesmp_table.clear();
    g_player_state = nullptr;
    ::operator delete(record);
    pte2ReleaseSite();
    fs_shutdown();
}

// Two planets with surfaces: a launch on the planet whose site is loaded and
// a craft placed in the air over another read no site; a craft placed on the
// other's ground reads that one's site once, and the next there none.
// The basic planets, with a zone "Field" at cell (1, 1) of the 4-cell TERRA2
// and ground of its own there, lower than TERRA's anywhere.
test_support::terrain_files two_planets_with_zones() {
    test_support::terrain_files files = test_support::basic_terrain_files();
    auto& defs = files.defs;
    const auto terra2 = std::find(defs.begin(), defs.end(), "name TERRA2");
    *std::find(terra2, defs.end(), "heightmap terrain1") = "heightmap terrain2";
    defs.insert(terra2 + 1, "[mzone] Field 1 1");
    files.raw["terrain2.pte"] = test_support::site_height_map([](int x, int z) {
        return static_cast<uint8_t>(test_support::basic_site_height(x, z) - 40);
    });
    return files;
}

TEST(SurfacePlacementWiring, PlacingOnAnotherPlanetLoadsItsSiteOnlyForItsGroundAndOnce) {
    test_support::ScratchDir dir;
    test_support::write_terrain_files(dir.path(), two_planets_with_zones());
    fs_init();
    pte2InitState();
    test_support::installed_wiring wiring;
    // A console device, as a dedicated server's: the terrain engine starts.
    GfxCon gfx;
    g_gfx = &gfx;
    shell_seams.pte_start();

    char terra_name[] = "Terra", other_name[] = "Terra2";
    region terra, other;
    terra.name = terra_name;
    other.name = other_name;
    terra.surface = other.surface = 1;
    seam_terrain_load_site(&terra);
    const uint32_t loads = pte_state.site_loads;
    seam_terrain_load_site(&terra);
    EXPECT_EQ(pte_state.site_loads, loads) << "a launch on the loaded planet reloaded its site";

    dynamic_class flier_class, ground_class;
    flier_class.flags = 0x8;
    dynamic flier, rover, second_rover;
    flier.class_record = &flier_class;
    rover.class_record = second_rover.class_record = &ground_class;
    for (dynamic* d : {&flier, &rover, &second_rover}) {
        d->flags = kDynFull;
        d->region = &other;
    }
    // Cell (1, 1) of a 4-cell planet: its corner at (409600 - 204800, 204800 - 409600).
    flier.place_at_mzone(&other, "field", 100.0, 300.0, 500.0, 0);
    EXPECT_DOUBLE_EQ(flier.position.x, 204800.0 - 300.0);
    EXPECT_DOUBLE_EQ(flier.position.y, -204800.0 + 100.0);
    EXPECT_EQ(pte_state.site_loads, loads) << "a craft placed in the air loaded its planet's site";
    EXPECT_STREQ(pte_state.current_planet->name, "TERRA");

    rover.place_at_mzone(&other, "Field", 100.0, 300.0, 0.0, 0);
    EXPECT_EQ(pte_state.site_loads, loads + 1);
    EXPECT_STREQ(pte_state.current_planet->name, "TERRA2");
    const float ground = seam_terrain_height(&other, rover.position.x, rover.position.y).height;
    EXPECT_NEAR(rover.position.z, std::max(ground, 0.0f) + rover.base_height(), 1e-3)
        << "the rover stands on its planet's ground";
    second_rover.place_at_mzone(&other, "Field", 200.0, 300.0, 0.0, 0);
    EXPECT_EQ(pte_state.site_loads, loads + 1);

    shell_seams.pte_shutdown();
    g_gfx = nullptr;
    fs_shutdown();
}

// A server flies craft over two planets while the terrain holds one: a craft
// over the planet not loaded meets no ground rather than the loaded planet's
// ground under the same point, and meets its own once its planet loads.
TEST(SurfacePlacementWiring, OnAServerACraftOverAnotherPlanetMeetsOnlyItsOwnPlanetsGround) {
    test_support::ScratchDir dir;
    test_support::write_terrain_files(dir.path(), two_planets_with_zones());
    fs_init();
    pte2InitState();
    test_support::installed_wiring wiring;
    GfxCon gfx;
    g_gfx = &gfx;
    shell_seams.pte_start();
    local_player = false;
    server_mode = true;
    step_fade = 1.0f;

    char terra_name[] = "Terra", other_name[] = "Terra2";
    region terra, other;
    terra.name = terra_name;
    other.name = other_name;
    terra.surface = other.surface = 1;
    dynamic_class flier_class, ground_class;
    flier_class.flags = 0x08 | 0x20;  // a mobile craft that flies
    dynamic flier, lander, rover;
    flier.class_record = lander.class_record = &flier_class;
    rover.class_record = &ground_class;
    for (dynamic* d : {&flier, &lander, &rover}) {
        d->flags = kDynFull;
        d->status = kStatusActive;
        d->radius = 10.0f;
    }
    flier.region = rover.region = &other;
    lander.region = &terra;
    // Offsets from each zone's corner that meet at world (-300, 100): Terra's
    // Landing has its corner at the origin, Terra2's Field at (204800, -204800).
    constexpr double u = 100.0, v = 300.0, field = 204800.0;
    lander.place_at_mzone(&terra, "Landing", u, v, 0.0, 0);
    ASSERT_NE(pte_state.current_planet, nullptr);
    ASSERT_STREQ(pte_state.current_planet->name, "TERRA") << "the lander's ground loads its planet";
    const terrain_height_result terra_ground = seam_terrain_height(&terra, lander.position.x, lander.position.y);
    ASSERT_TRUE(terra_ground.found);
    flier.place_at_mzone(&other, "Field", field + u, field + v, 100.0, 0);
    ASSERT_DOUBLE_EQ(flier.position.x, lander.position.x);
    ASSERT_DOUBLE_EQ(flier.position.y, lander.position.y);
    const double start_height = flier.position.z;
    ASSERT_LT(start_height, terra_ground.height);

    const auto step = [&] {
        scratch_position = flier.position;
        flier.craft_physics(500);
        flier.position = scratch_position;
    };
    step();
    EXPECT_NEAR(flier.position.z, start_height, 1.0)
        << "the craft over Terra2 was put on Terra's ground at " << terra_ground.height;
    EXPECT_EQ(flier.landed, 0);

    // Its own planet loads under a rover put on its ground there.
    rover.place_at_mzone(&other, "Field", field + u + 50.0, field + v, 0.0, 0);
    ASSERT_STREQ(pte_state.current_planet->name, "TERRA2");
    const terrain_height_result own_ground = seam_terrain_height(&other, flier.position.x, flier.position.y);
    ASSERT_TRUE(own_ground.found);
    ASSERT_NE(own_ground.height, terra_ground.height) << "the fixture cannot tell the planets apart";
    step();
    EXPECT_GT(flier.position.z, own_ground.height) << "lifted onto its own planet's ground";
    EXPECT_FALSE(seam_terrain_height(&terra, lander.position.x, lander.position.y).found)
        << "Terra's craft now meets Terra2's ground";

    step_fade = 0.0f;
    server_mode = false;
    local_player = true;
    shell_seams.pte_shutdown();
    g_gfx = nullptr;
    fs_shutdown();
}

}  // namespace
