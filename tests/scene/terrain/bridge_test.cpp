// The terrain bridge on the basic terrain set: the ground window's edge, the
// extent with no planet, craters by exact planet name, a region naming no
// planet loading the first once, the local time and the
// surface names with their throttled retry.
#include <cstring>
#include <string>

#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/ground_query.h"
#include "scene/view_state.h"
#include "player/texts/info_texts.h"
#include "shell/game_clocks.h"
#include "tests/scene/terrain/terrain_fixture.h"
#include "world/regions/region.h"

namespace {

class BridgeTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        pte_bridge = pte_bridge_state{};
        pte_names_clear();
        entry.body_value = 1000;  // TERRA's day
        surface.link_entry = &entry;
        surface.surface = 7;
        views() = view_state{};
    }
    void TearDown() override {
        region_free_craters(&surface);
        frame_ms = 0;
        TerrainTest::TearDown();
    }
    // The camera over world (x, y); the region named as given is on view.
    int view(const char* name, double x = 0.0, double y = 0.0) {
        std::strncpy(name_text, name, sizeof name_text - 1);
        surface.name = name_text;
        views().view_focus = vec3d(x, y, 5000.0);
        return pte_update_surface(&surface, mat3{}, false, false);
    }

    char name_text[32] = {};
    region_entry entry;
    region surface;
};

TEST_F(BridgeTest, TheGroundWindowEndsAt102400UnitsFromTheTerrainOrigin) {
    load();
    EXPECT_EQ(pte_surface_extent(), 33554432.0f) << "no planet loaded";
    EXPECT_EQ(pte_ground_height(vec3d(0, 0, 0)), 0.0f);
    ASSERT_EQ(view("Terra"), 1);
    EXPECT_EQ(pte_surface_extent(), 0.75f * 8 * 204800);
    const double half = pte_half();
    // World y grows terrain x; world x = half - terrain z.
    const double edge_y = pte_state.origin_x + 102400.0 - half;
    const double x = half - pte_state.origin_z;
    pte_ground_height(vec3d(x, edge_y, 0));
    EXPECT_TRUE(pte_on_terrain) << "exactly at the edge";
    const float beyond = pte_ground_height(vec3d(x, edge_y + 1.0, 0));
    EXPECT_FALSE(pte_on_terrain);
    EXPECT_EQ(beyond, 0.0f);
    EXPECT_EQ(pte_ground_normal.x, 0.0);
    EXPECT_EQ(pte_ground_normal.y, 0.0);
    EXPECT_EQ(pte_ground_normal.z, 1.0);
}

TEST_F(BridgeTest, TheViewerFollowsTheCameraAndTheCameraStaysAboveTheGround) {
    load();
    ASSERT_EQ(view("TERRA", 1000.0, -2000.0), 1);
    const double half = pte_half();
    EXPECT_EQ(pte_bridge.last_viewer[0], half - 2000.0);
    EXPECT_EQ(pte_bridge.last_viewer[2], half - 1000.0);
    // Below the ground the camera is lifted to half a unit above it.
    views().view_focus.z = -100000.0;
    ASSERT_EQ(pte_update_surface(&surface, mat3{}, false, false), 1);
    EXPECT_NEAR(views().view_focus.z, pte_state.ground_height + 0.5, 1e-3);
}

// A camera flying above the ground stays at its height when the engine
// re-centres under it (the stored ground is the ground, not the ground plus
// the camera's height).
TEST_F(BridgeTest, ARecentreLeavesACameraAboveTheGroundWhereItIs) {
    load();
    ASSERT_EQ(view("TERRA", 1000.0, -2000.0), 1);
    views().view_focus = vec3d(41000.0, -2000.0, 9000.0);  // 40,000 on, above the highest ground
    ASSERT_EQ(pte_update_surface(&surface, mat3{}, false, false), 1);
    EXPECT_EQ(pte_state.viewer_step[0], 0.0f) << "re-centred";
    EXPECT_EQ(views().view_focus.z, 9000.0);
    EXPECT_FLOAT_EQ(pte_state.viewer_y, 9000.0f);
    EXPECT_NEAR(pte_state.ground_height, pte_ground_height(vec3d(41000.0, -2000.0, 0.0)), 1.0);
}

TEST_F(BridgeTest, CratersGoOnlyToThePlanetOfExactlyTheRegionsName) {
    load();
    ASSERT_EQ(view("terra2"), 1);
    // "TERRA" is contained in "TERRA2", but is another planet.
    std::strcpy(name_text, "Terra");
    pte_add_crater(&surface, 0.0, 0.0, nullptr, nullptr, 8000.0f);
    EXPECT_EQ(surface.craters, nullptr);
    EXPECT_TRUE(pte2FindPlanetDefNamed("TERRA2")->craters.empty());

    ASSERT_EQ(view("terra"), 1);
    pte_add_crater(&surface, 100.0, 200.0, nullptr, nullptr, 8000.0f);
    ASSERT_NE(surface.craters, nullptr);
    const double half = pte_half();
    EXPECT_EQ(surface.craters->x, half + 200.0);
    EXPECT_EQ(surface.craters->z, half - 100.0);
    EXPECT_EQ(surface.craters->radius, 10.0f);
    EXPECT_EQ(pte2FindPlanetDefNamed("TERRA")->craters.size(), 1u);
    EXPECT_TRUE(pte2FindPlanetDefNamed("TERRA2")->craters.empty());

    // After a reload the region's craters are stamped again.
    pte2FindPlanetDefNamed("TERRA")->craters.clear();
    ASSERT_EQ(view("terra2"), 1);
    ASSERT_EQ(view("terra"), 1);
    EXPECT_EQ(pte2FindPlanetDefNamed("TERRA")->craters.size(), 1u);
}

// A surface region that names no planet is shown the first planet, loaded
// once: the site stands for that region until another is viewed.
TEST_F(BridgeTest, ARegionNamingNoPlanetLoadsTheFirstPlanetOnce) {
    load();
    const int loads = pte_state.site_loads;
    ASSERT_EQ(view("nowhere"), 1);
    ASSERT_NE(pte_state.current_planet, nullptr);
    EXPECT_STREQ(pte_state.current_planet->name, pte_state.planet_defs[0].name);
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(view("nowhere"), 1);
    EXPECT_EQ(pte_state.site_loads, loads + 1);
    EXPECT_TRUE(pte_holds_planet_of(&surface));
    ASSERT_EQ(view("terra2"), 1);
    std::strcpy(name_text, "nowhere");
    EXPECT_FALSE(pte_holds_planet_of(&surface)) << "TERRA2's site does not stand for it";
}

TEST_F(BridgeTest, LocalTimeRunsWithTheWorldYAndWraps) {
    load();
    int minute = -1;
    EXPECT_FALSE(pte_local_time(&surface, 0, 0, &minute)) << "no planet loaded";
    ASSERT_EQ(view("Terra"), 1);
    pte2SetTimeOfDay(250);
    const int clock = pte2GetTimeOfDay() * 1440 / 1000;
    const float half = static_cast<float>(pte_half());
    ASSERT_TRUE(pte_local_time(&surface, 0.0, -half, &minute));
    EXPECT_EQ(minute, (clock - 720 + 1440) % 1440);
    ASSERT_TRUE(pte_local_time(&surface, 0.0, 0.0, &minute));
    EXPECT_EQ(minute, clock);
    EXPECT_FALSE(pte_local_time(&surface, 0.0, half * 1.01, &minute)) << "off the planet";
    region space;
    EXPECT_FALSE(pte_local_time(&space, 0.0, 0.0, &minute)) << "no planet information";
}

TEST_F(BridgeTest, FindMzoneByPlanetAndZoneNamesInAnyCase) {
    load();
    double half = 0;
    const mzone_record* m = pte_find_mzone("terra", "LANDING", &half);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->column, 4);
    EXPECT_EQ(half, 8 * 204800 / 2);
    EXPECT_EQ(pte_find_mzone("terra", "Elsewhere", &half), nullptr);
    EXPECT_EQ(pte_find_mzone("TERR", "Landing", &half), nullptr) << "the whole planet name";
}

// A hand-made planet: one MZONE at (4, 4) with one scene 1000 units into it.
struct scene_planet {
    planet_def planet;
    scene_template templ;
    scene_record* scene = nullptr;
    scene_planet(const char* name, const char* race, const char* caste) {
        planet.size = 8;
        std::strcpy(templ.name, name);
        mzone_record& m = planet.mzones.emplace_back();
        std::strcpy(m.name, "Landing");
        m.column = m.row = 4;
        scene = &m.scenes.emplace_back();
        scene->x = scene->z = 4 * 204800 + 1000;
        std::strcpy(scene->race, race);
        std::strcpy(scene->caste, caste);
        scene->templ = &templ;
    }
    // World point at (du, dv) from the scene's origin.
    vec3d at(double du, double dv) const {
        const double half = 8 * 204800 / 2;
        return vec3d(half - (scene->z + dv), scene->x + du - half, 0);
    }
};

TEST_F(BridgeTest, SceneNamesDropTheirPrefixAndKeepTheSideSuffix) {
    const std::string human = race_code(race_index("human"));
    const std::string fleet = caste_code(caste_index("fleet"));
    const struct {
        const char* templ;
        const char* race;
        const char* caste;
        std::string shown;
    } cases[] = {
        {"scene_abc", "", "", "ABC"},
        {"site_x", "human", "", "X[" + human + "]"},
        {"scene_abc", "human", "fleet", "ABC[" + human + "/" + fleet + "]"},
        {"harbour", "", "fleet", "HARBOUR"},
    };
    for (const auto& c : cases) {
        pte_names_clear();
        scene_planet p(c.templ, c.race, c.caste);
        // The upper edge of the bounds is still in the scene.
        EXPECT_EQ(pte_scene_name_at(p.at(100, 100), &p.planet), c.shown) << c.templ;
    }
    scene_planet p("scene_abc", "", "");
    EXPECT_STREQ(pte_mzone_name_at(p.at(0, 0), &p.planet), "LANDING");
}

TEST_F(BridgeTest, AFailedNameLookupWaitsASecondBeforeSearchingAgain) {
    scene_planet p("SCENE_ABC", "", "");
    frame_ms = 400;
    EXPECT_STREQ(pte_scene_name_at(p.at(500, 500), &p.planet), "NONE") << "outside the bounds";
    // The scene is there now, but the retry waits 1000 ms of frames.
    EXPECT_STREQ(pte_scene_name_at(p.at(0, 0), &p.planet), "NONE");
    EXPECT_STREQ(pte_scene_name_at(p.at(0, 0), &p.planet), "NONE");
    EXPECT_STREQ(pte_scene_name_at(p.at(0, 0), &p.planet), "NONE");
    EXPECT_STREQ(pte_scene_name_at(p.at(0, 0), &p.planet), "ABC");
    // Cached while the point stays inside.
    EXPECT_STREQ(pte_scene_name_at(p.at(-100, -100), &p.planet), "ABC");
}

}  // namespace
