// The programs' wiring hands movement the ground of the loaded planet.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "audio/seams.h"
#include "scene/scene_seams.h"
#include "scene/visuals/weather.h"
#include "scene/terrain/craters.h"
#include "scene/terrain/engine_setup.h"
#include "scene/terrain/ground_query.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/site_load.h"
#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_transmit.h"
#include "mission/actions/action_common.h"
#include "mission/actions/world_state.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "shell/run_mode.h"
#include "shell/files/vfs.h"
#include "tests/support/installed_wiring.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/terrain_writers.h"

namespace {

using test_support::basic_site_height;

TEST(TerrainGround, MovementFindsTheLoadedPlanetsGroundThroughTheWiring) {
    test_support::ScratchDir dir;
    test_support::write_terrain_files(dir.path(), test_support::basic_terrain_files());
    fs_init();
    pte2InitState();
    test_support::installed_wiring wiring;
    char terra_name[] = "Terra", other_name[] = "Terra2", jove_name[] = "Jove";
    region terra, other, jove;
    terra.name = terra_name;
    other.name = other_name;
    jove.name = jove_name;
    terra.surface = other.surface = jove.surface = 1;

    // No planet yet: no ground.
    EXPECT_FALSE(seam_terrain_height(&terra, 0, 0).found);
    EXPECT_FALSE(seam_terrain_in_loaded_area(&terra, vec3d(0, 0, 0)));

    pte2Init();
    pte2LoadSite("TERRA", 1);

    // The viewer stands at the planet's middle, the game's origin; game y runs
    // along the terrain's x, so 400 units to the left is half a cell east.
    const float h00 = basic_site_height(0, 0) * 50.0f, h10 = basic_site_height(1, 0) * 50.0f;
    const float top_of_scene = 100000.0f;
    EXPECT_FLOAT_EQ(surface_height_at(&terra, vec3d(0, 0, top_of_scene), vec3d(0, 0, -top_of_scene), nullptr), h00);
    EXPECT_TRUE(surface_found);
    const terrain_height_result half_cell = seam_terrain_height(&terra, 0, 400);
    EXPECT_TRUE(half_cell.found);
    EXPECT_FALSE(half_cell.fine);
    EXPECT_FLOAT_EQ(half_cell.height, (h00 + h10) / 2);
    // The ground rises toward game +y: its normal leans toward -y.
    EXPECT_LT(pte_ground_normal.y, 0.0);
    EXPECT_NEAR(std::hypot(pte_ground_normal.x, pte_ground_normal.y, pte_ground_normal.z), 1.0, 1e-9);

    EXPECT_TRUE(seam_terrain_in_loaded_area(&terra, vec3d(0, 400, 0)));
    EXPECT_FALSE(seam_terrain_in_loaded_area(&terra, vec3d(0, 5000, 0)));
    EXPECT_FALSE(seam_terrain_height(&terra, 0, 102401).found);  // beyond the loaded window
    EXPECT_TRUE(seam_terrain_height(&terra, 0, 102400).found);

    // The engine holds one planet: another planet's surface, space and no
    // region at all have no ground under the same point.
    region space;
    const struct {
        const region* r;
        const char* what;
    } elsewhere[] = {{&other, "another planet"}, {&space, "space"}, {nullptr, "no region"}};
    for (const auto& e : elsewhere) {
        EXPECT_FALSE(seam_terrain_height(e.r, 0, 400).found) << e.what;
        EXPECT_FALSE(seam_terrain_in_loaded_area(e.r, vec3d(0, 400, 0))) << e.what;
    }
    EXPECT_FLOAT_EQ(surface_height_at(&other, vec3d(0, 0, top_of_scene), vec3d(0, 0, -top_of_scene), nullptr), 0.0f);
    EXPECT_FALSE(surface_found) << "another planet's craft met this planet's ground";

    // A gas giant has no ground.
    pte2LoadSite("JOVE", 1);
    EXPECT_FALSE(seam_terrain_height(&jove, 0, 0).found);

    fs_shutdown();
}

// A client on a planet whose weather table starts above the server's weather
// shows the first row's weather, not values wrapped past a byte.
TEST(TerrainWeather, TheServersWeatherBelowThePlanetsFirstRowTakesThatRow) {
    test_support::ScratchDir dir;
    test_support::terrain_files files = test_support::basic_terrain_files();
    for (std::string& line : files.types)
        if (line.rfind("clear ", 0) == 0) line = "haze 100 0 30 40 41 42 20 10 0 0 0";
    test_support::write_terrain_files(dir.path(), files);
    fs_init();
    pte2InitState();
    test_support::installed_wiring wiring;
    run_mode_reset();
    server_mode = false;
    local_player = true;
    client_table_reset();
    pte2Init();
    pte2LoadSite("TERRA", 1);

    mpm_time beat(reinterpret_cast<const uint8_t*>("\x04\0\0\0"), 4);
    beat.w.weather = 20.0f;
    const auto block = SessionChannel::Message::Create(0, kChannelGame, beat.payload_length(), beat.payload());
    EXPECT_TRUE(receive(*block, client_table[0]));
    EXPECT_EQ(pte_state.weather, 20);
    EXPECT_EQ(pte_state.rain, 20);
    EXPECT_EQ(pte_state.snow, 10);
    EXPECT_EQ(pte_state.weather_cloud, 30);
    EXPECT_EQ(pte_state.weather_tint[1], 41);

    client_table_reset();
    run_mode_reset();
    fs_shutdown();
}

// The demo planet's site loaded through the programs' wiring, its weather
// reset: what a mission's weather actions act on.
class TerraWeather : public ::testing::Test {
protected:
    TerraWeather() {
        test_support::write_terrain_files(dir.path(), test_support::basic_terrain_files());
        fs_init();
        pte2InitState();
        wiring.emplace();
        pte2Init();
        pte2LoadSite("TERRA", 1);
        weather_reset();
    }
    ~TerraWeather() override {
        weather_reset();
        fs_shutdown();
        wiring.reset();
    }
    test_support::ScratchDir dir;
    std::optional<test_support::installed_wiring> wiring;
};

// A mission's "set weather" takes effect at the next weather step of the
// surface: the terrain's intensity becomes the named row's threshold.
TEST_F(TerraWeather, AMissionsSetWeatherIsAppliedByTheNextWeatherStep) {
    scene_seams().weather_draw();
    const int before = weather().row;

    const uint8_t set_weather[] = {138, 7 + 4};  // taken modulo 7
    ASSERT_TRUE(script_world_action(nullptr, set_weather));
    scene_seams().weather_draw();
    EXPECT_NE(before, 4);
    EXPECT_EQ(weather().row, 4);
    EXPECT_EQ(pte_state.weather, kWeatherTable[4].threshold);
    EXPECT_EQ(script_weather_change, 0) << "applied once";
}

// A weather a mission sets before the first weather step after a reset holds
// for an hour of game time before the terrain's drift moves it on.
TEST_F(TerraWeather, TheFirstWeatherChangeHoldsAnHour) {
    pte_state.drift_hold = 0.0f;
    const uint8_t set_weather[] = {138, 6};
    ASSERT_TRUE(script_world_action(nullptr, set_weather));
    scene_seams().weather_draw();
    EXPECT_EQ(weather().row, 6);
    EXPECT_FLOAT_EQ(pte_state.drift_hold, 3600.0f);
}

}  // namespace
