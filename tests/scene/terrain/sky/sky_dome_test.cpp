// The sky dome: its mesh, the colour-table column of the time of day, the
// weather's brighter fog, the star catalogue and its missing files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "scene/terrain/pte_files.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/sky/sky_dome.h"
#include "shell/run_mode.h"
#include "tests/scene/terrain/terrain_fixture.h"

namespace {

TEST(SkyDome, TheMeshHas514VerticesAnd1024TrianglesClosedRoundItsSeam) {
    pte2BuildSkyDomeMesh(kSkySegments, kSkyRadius);
    const sky_dome_t& d = sky_dome;
    ASSERT_EQ(d.vertex_count, 514);
    ASSERT_EQ(d.triangle_count, 1024);
    // Top and bottom vertices, the rim 20 degrees out from the axis.
    const float base = -kSkyRadius * std::cos(20.0f * 3.14159265f / 180.0f) - 13.0f;
    EXPECT_NEAR(d.vertices[0].y, base + kSkyRadius, 0.5f);
    EXPECT_EQ(d.vertices[513].colour, 0xFF5588FFu);
    EXPECT_EQ(d.vertices[513].y, -kSkyRadius / 2);
    const sky_vertex& rim = d.vertices[1 + 15 * 32];
    EXPECT_NEAR(std::hypot(rim.x, rim.z), std::sin(20.0f * 3.14159265f / 180.0f) * kSkyRadius, 1.0f);
    // Every edge between two ring vertices is shared by exactly two
    // triangles: no gap at the seam where the last segment meets the first.
    std::multiset<std::pair<int, int>> edges;
    for (int t = 0; t < d.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const int a = d.indices[3 * t + k], b = d.indices[3 * t + (k + 1) % 3];
            ASSERT_NE(a, b);
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    for (const auto& e : edges) EXPECT_EQ(edges.count(e), 2u) << e.first << "-" << e.second;
}

// The triangles put first for the program without the sun: each of them
// wholly turned from the sun, none lost or doubled, and all of them once the
// sun is down past the program's day factor.
TEST(SkyDome, TrianglesSortedFromTheSunFaceAwayFromItAndKeepTheDomeWhole) {
    pte2BuildSkyDomeMesh(kSkySegments, kSkyRadius);
    const sky_dome_t& d = sky_dome;
    const auto triangles = [](const std::vector<uint16_t>& ix, size_t from, size_t to) {
        std::multiset<std::array<uint16_t, 3>> set;
        for (size_t t = from; t < to; ++t) set.insert({ix[3 * t], ix[3 * t + 1], ix[3 * t + 2]});
        return set;
    };
    struct sun_case {
        float x, y, z;
        bool all_away, none_away;
    };
    const float low = std::sqrt(1.0f - 0.0199f * 0.0199f);
    for (const sun_case& c : {sun_case{0.0f, 1.0f, 0.0f, false, false}, sun_case{1.0f, 0.0f, 0.0f, false, false},
                              sun_case{0.6f, 0.64f, 0.48f, false, false},
                              // The day factor still above 0 just under the horizon.
                              sun_case{low, -0.0199f, 0.0f, false, false}, sun_case{0.955f, -0.2966f, 0.0f, true, false},
                              sun_case{0.0f, -1.0f, 0.0f, true, false}}) {
        const float sun[3] = {c.x, c.y, c.z};
        std::vector<uint16_t> order;
        const int away = pte2SortDomeBySun(d.vertices, d.indices, sun, order);
        ASSERT_EQ(order.size(), d.indices.size());
        EXPECT_EQ(triangles(order, 0, order.size() / 3), triangles(d.indices, 0, d.indices.size() / 3));
        if (c.all_away) {
            EXPECT_EQ(away, d.triangle_count) << c.y;
            continue;
        }
        EXPECT_GT(away, 0) << c.x << " " << c.y;
        EXPECT_LT(away, d.triangle_count) << c.x << " " << c.y;
        for (int t = 0; t < away; ++t)
            for (int k = 0; k < 3; ++k) {
                const sky_vertex& v = d.vertices[order[size_t(3 * t + k)]];
                EXPECT_LT(v.x * c.x + v.y * c.y + v.z * c.z, 0.0f) << "triangle " << t;
            }
    }
}

TEST(SkyDome, TheTimeOfDayReadsItsColumnOfTheTable) {
    struct Case {
        int minute, column;
    } cases[] = {{0, 128}, {720, 384}, {1437, 126}, {1080, 0}};
    for (const Case& c : cases) EXPECT_EQ(static_cast<int>(pte2SkyTimeColumn(c.minute, 1440)), c.column) << c.minute;
    // Local time counts in the planet's own day: half of a 1000-unit day is noon.
    EXPECT_EQ(static_cast<int>(pte2SkyTimeColumn(500, 1000)), 384);
}

class SkyColours : public ::testing::Test {
protected:
    SkyColours() {
        pte2InitState();
        pte2InitSkyDome();
        std::strcpy(type.name, "ROCKY");
        type.has_fog_table = 1;
        pte_state.current_type = &type;
        pte_state.day_length = 1440;
        // Pair c: fog (c, c, c), sky (0, 0, c).
        for (int c = 0; c < 512; ++c) {
            sky_dome.colour_table[2 * c] = 0xFF000000u | static_cast<uint32_t>(c / 2) * 0x010101u;
            sky_dome.colour_table[2 * c + 1] = 0xFF000000u | static_cast<uint32_t>(c / 2);
        }
    }
    planet_type type;
};

TEST_F(SkyColours, FogAndSkyComeFromThePairOfTheTimeAndTheWeather) {
    pte_state.weather = 100;
    pte_state.weather_cloud = 10;
    pte_state.viewer_y = 50;
    pte_state.local_time = 720;  // noon: pair 384, fog 192 grey doubled and clamped
    pte2UpdateSkyColours();
    EXPECT_EQ(sky_dome.fog_colour, 0xFFFFFFFFu);
    EXPECT_EQ(sky_dome.colour, 0xFF0000B6u) << "the sky less the weather's cloud";
    EXPECT_FALSE(pte2StarsShown());

    pte_state.local_time = 0;  // midnight: pair 128, fog 64 doubled
    pte2UpdateSkyColours();
    EXPECT_EQ(sky_dome.fog_colour, 0xFF808080u);
    EXPECT_TRUE(pte2StarsShown());

    // The worst weather: a fifth of the fog plus 128 times its mean brightness.
    pte_state.weather = 255;
    pte2UpdateSkyColours();
    const int grey = static_cast<int>(64 * 0.2f + std::trunc(128 * (64 / 255.0f)));
    EXPECT_EQ(sky_dome.fog_colour, 0xFF000000u | static_cast<uint32_t>(grey) * 0x010101u);

    // Under water the sky is darkened for the water's fog.
    pte_state.weather = 100;
    pte_state.viewer_y = -5;
    pte_state.local_time = 720;
    pte2UpdateSkyColours();
    EXPECT_EQ(sky_dome.underwater_colour, 0xFF000000u | static_cast<uint32_t>(192 / 3));
}

TEST_F(SkyColours, AMoonShowsItsStarsAtNoon) {
    std::strcpy(type.name, "MOON");
    pte_state.local_time = 720;
    pte2UpdateSkyColours();
    EXPECT_TRUE(pte2StarsShown());
}

TEST(SkyStars, OnlyStarsBrighterThanMagnitude4EnterWithTheirGrey) {
    // Unreadable lines and values past any sky are no stars.
    const std::string text = "64509.0 -164258 -1.46\r\n163000.0 -262600 3.90\r\n120000.0 100000 4.00\r\nbad line\r\n"
                             "1e30 0 1.0\r\n0 0 nan\r\n000000.0 000000 0.0\r\n";
    pte2ParseStars(text.data(), text.size());
    ASSERT_EQ(sky_dome.stars.size(), 3u);
    EXPECT_EQ(sky_dome.stars[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(sky_dome.stars[1].colour, 0xFF838383u) << "grey 131";
    // Right ascension 0 and declination 0: on the x axis, 50 out.
    EXPECT_FLOAT_EQ(sky_dome.stars[2].x, 50.0f);
    EXPECT_NEAR(sky_dome.stars[2].z, 0.0f, 1e-4f);
    // Sirius: 6h 45m 9s, -16 42' 58".
    const double a = (6 + 45 / 60.0 + 9 / 3600.0) * 15 * 3.14159265358979 / 180;
    const double d = -(16 + 42 / 60.0 + 58 / 3600.0) * 3.14159265358979 / 180;
    EXPECT_NEAR(sky_dome.stars[0].x, std::cos(a) * 50 * std::cos(d), 1e-3);
    EXPECT_NEAR(sky_dome.stars[0].z, 50 * std::sin(d), 1e-3);
}

TEST(SkyStars, LinesPastTenThousandAreIgnored) {
    std::string text;
    for (int i = 0; i < kMaxStars + 5; ++i) text += "10000.0 10000 1.0\n";
    pte2ParseStars(text.data(), text.size());
    EXPECT_EQ(sky_dome.stars.size(), static_cast<size_t>(kMaxStars));
}

using SkyFilesDeathTest = TerrainTest;

TEST_F(SkyFilesDeathTest, AMissingCatalogueOrColourTableEndsTheProgramAsAFailure) {
    test_support::terrain_files f = test_support::basic_terrain_files();
    f.raw.erase("yale65.txt");
    load(f);
    console_device = true;
    EXPECT_EXIT(pte2LoadStars(), ::testing::ExitedWithCode(kPteLoadFailedExit),
                "PTE2 Error: Cannot find file SkyDome Star File");
    planet_type type;
    type.has_fog_table = 1;
    std::strcpy(type.fog_table, "nosky");
    pte_state.current_type = &type;
    EXPECT_EXIT(pte2LoadSkyColours(), ::testing::ExitedWithCode(kPteLoadFailedExit),
                "PTE2 Error: Cannot find file SkyDome LUT");
    console_device = false;
}

TEST_F(TerrainTest, AColourTableIsReadNoFurtherThanItsEntries) {
    test_support::terrain_files f = test_support::basic_terrain_files();
    std::string table(5000, '\0');
    for (size_t i = 0; i < table.size(); i += 4) table[i] = static_cast<char>(i / 4 % 256);
    f.raw["long.raw"] = table;
    write(f);
    planet_type type;
    type.has_fog_table = 1;
    std::strcpy(type.fog_table, "long");
    pte_state.current_type = &type;
    pte2LoadSkyColours();
    EXPECT_EQ(sky_dome.colour_table[1], 0xFF010000u);
    EXPECT_EQ(sky_dome.colour_table[1023], 0xFFFF0000u);
}

}  // namespace
