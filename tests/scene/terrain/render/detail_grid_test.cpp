// The fine grid round the viewer: transition and coast map lookups, the
// heights, shades and markers of its samples, the ground height it answers,
// and the meshes' normals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scene/terrain/ground_query.h"
#include "scene/terrain/render/detail_grid.h"
#include "scene/terrain/viewer.h"
#include "scene/terrain/render/patch_grid.h"
#include "tests/scene/terrain/render/render_fixture.h"

namespace {

struct DetailGrid : ::testing::Test {
    TraceGfx gfx;
    SiteFixture site;
    void SetUp() override {
        site.place_camera(-5000, 3000, 60, 20);
        pte2StartRenderer();
        pte2FollowSite();
        pte_state.view_radius = 2;
        pte_state.rebuild_request = 1;
        pte2UpdateTerrain(false);
    }
};

TEST_F(DetailGrid, MapLookupsTurnTheTileAndStayOnTheMap) {
    uint8_t* map = terrain_detail.transition_map;
    for (int i = 0; i < kTransitionMapBytes; ++i) map[i] = static_cast<uint8_t>(i * 7 + i / 128);
    const auto at = [&](int row, int column) { return map[row * 128 + column]; };
    struct Case {
        int tile, rotation, a, b, row, column;
    } cases[] = {
        {0, 0, 3, 5, 5, 3},     {0, 1, 3, 5, 29, 5},     {0, 2, 0, 0, 32, 32},  // the first pixel of tile 5
        {0, 3, 3, 5, 3, 27},    {5, 0, 40, -2, 32, 63},  // coordinates clamp to 0..31
        {3, 2, 0, 0, 32, 127},  // one past the last column stays on the map
        {15, 2, 0, 0, 127, 127}, {13, 1, 0, 4, 127, 36},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pte2TransitionWeight(c.tile, c.rotation, c.a, c.b), at(c.row, c.column))
            << "tile " << c.tile << " rotation " << c.rotation << " at " << c.a << "," << c.b;
    for (int a : {0, 17, 31}) {
        EXPECT_EQ(pte2TransitionWeight(16, 0, a, a), 4);
        EXPECT_EQ(pte2CoastWeight(16, 2, a, 3), 5);
        EXPECT_EQ(pte2TransitionWeight(200, 1, a, 0), 4);
    }
}

TEST_F(DetailGrid, TheGroundHeightIsAnsweredInsideTheNineCellsOnly) {
    const float x0 = 800.0f * static_cast<float>(pte_state.viewer_cell_x);
    const float z0 = 800.0f * static_cast<float>(pte_state.viewer_cell_z);
    int gx = 0, gz = 0;
    const float h = pte2DetailGroundHeight(x0, z0, &gx, &gz);
    EXPECT_EQ(gx, 32);
    EXPECT_EQ(gz, 63);
    EXPECT_FLOAT_EQ(h, pte2DetailHeight(32, 64)) << "the low corner lies on the sample's far edge";
    EXPECT_GT(h, 1000.0f) << "the cell's corner heights are part of the samples";
    EXPECT_EQ(pte2DetailGroundHeight(x0 + 1600.0f, z0, &gx, &gz), -1.0f);
    EXPECT_EQ(gx, 1);
    EXPECT_EQ(gz, 1);
    EXPECT_EQ(pte2DetailGroundHeight(x0, z0 - 1601.0f, &gx, &gz), -1.0f);
}

// The ground queries answer from the fine grid the near ground is drawn
// from; a lake bed's -1 leaves the point to the coarse cells.
TEST_F(DetailGrid, TheGroundQueriesAnswerFromTheFineGridOutsideItsLakes) {
    const pte_state_t& s = pte_state;
    const float x = 800.0f * static_cast<float>(s.viewer_cell_x) + 300.0f;
    const float z = 800.0f * static_cast<float>(s.viewer_cell_z) + 500.0f;
    int gx = 0, gz = 0;
    const float fine = pte2DetailGroundHeight(x, z, &gx, &gz);
    ASSERT_NE(fine, -1.0f);
    terrain_detail.built = false;
    const float coarse = pte2GroundHeight(x, z);
    terrain_detail.built = true;
    ASSERT_GT(std::abs(fine - coarse), 0.5f) << "the fixture's fine ground stands apart from its cells";
    EXPECT_FLOAT_EQ(pte2GroundHeight(x, z), fine);

    // The same point in the game's frame: its y runs along the terrain's x,
    // its x against the terrain's z.
    const double half = s.current_planet->size * 256.0 * 800.0 / 2.0;
    const vec3d game(half - s.origin_z + s.viewer_z - z, x - s.viewer_x + s.origin_x - half, 0.0);
    EXPECT_NEAR(pte_ground_height(game), fine, 0.01f);
    EXPECT_TRUE(pte_on_terrain);
    EXPECT_TRUE(pte_fine_ground);

    for (int k = gz - 2; k <= gz + 2; ++k)
        for (int i = gx - 2; i <= gx + 2; ++i) terrain_detail.samples[k * kDetailSize + i].height = -1.0f;
    EXPECT_FLOAT_EQ(pte2GroundHeight(x, z), coarse);
    EXPECT_NEAR(pte_ground_height(game), coarse, 0.01f);
    EXPECT_FALSE(pte_fine_ground);
}

TEST_F(DetailGrid, MarkersFollowTheHeightAndTheClassAndTheEdgePass) {
    // Height exactly 0 always clears the marker; the edge pass then takes one
    // off wherever the 3 x 3 round a sample lies above 0 in sum.
    for (int z = 1; z < 95; ++z)
        for (int x = 1; x < 95; ++x) {
            const detail_sample& s = terrain_detail.samples[z * kDetailSize + x];
            const uint32_t marker = s.colour >> 24;
            if (s.height == 0.0f) {
                EXPECT_TRUE(marker == 0x00 || marker == 0xFF) << x << "," << z;
            } else if (s.sample_class == 0) {
                EXPECT_EQ(marker, 0xFEu) << x << "," << z;
            }
        }
    // The outer ring keeps the marker the shading gave it.
    const detail_sample& corner = terrain_detail.samples[0];
    if (corner.sample_class == 0 && corner.height != 0.0f) {
        EXPECT_EQ(corner.colour >> 24, 0xFFu);
    }
}

// Ground sloping through 0 across the nine cells, with the water map's
// texture on both sides of the middle (its low ground lies at exactly 0):
// round a sample whose nine heights sum to 0 or less the edge pass leaves the
// marker, elsewhere it takes one off (a marker of 0 wraps to 0xFF).
TEST_F(DetailGrid, TheEdgePassTakesOneOffWhereTheNineHeightsSumAboveZero) {
    for (int side : {3, 5}) terrain_render.patches[static_cast<size_t>(terrain_render.near_index[side])].texture[0] = kSpecialTexture;
    const terrain_patch& middle = terrain_render.patches[static_cast<size_t>(terrain_render.near_index[4])];
    const float x0 = terrain_render.vertices[static_cast<size_t>(middle.corner[0])].x;
    for (int v = 0; v < terrain_render.vertex_count; ++v) {
        terrain_vertex& vertex = terrain_render.vertices[static_cast<size_t>(v)];
        vertex.y = (vertex.x - x0) / 20.0f;
    }
    pte2BuildDetailGrid();
    int summed_above = 0, summed_below = 0, level_at_zero = 0;
    for (int z = 1; z < 95; ++z)
        for (int x = 1; x < 95; ++x) {
            float sum = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) sum += terrain_detail.samples[(z + j) * kDetailSize + x + i].height;
            const detail_sample& s = terrain_detail.samples[z * kDetailSize + x];
            const uint32_t marker = s.colour >> 24;
            (sum > 0 ? summed_above : summed_below) += 1;
            level_at_zero += sum == 0.0f;
            if (s.height == 0.0f) {
                EXPECT_EQ(marker, sum > 0 ? 0xFFu : 0x00u) << x << "," << z;
            } else if (s.sample_class == 0) {
                EXPECT_EQ(marker, sum > 0 ? 0xFEu : 0xFFu) << x << "," << z;
            }
        }
    EXPECT_GT(summed_above, 1000);
    EXPECT_GT(summed_below, 1000);
    EXPECT_GT(level_at_zero, 100);
}

// Ground lifted past an int's range (a damaged site's climate scale near its
// limit) and rising to the east: each sample's neighbour up the slope stands
// far higher, so its shade is as dark as on any steep slope.
TEST_F(DetailGrid, GroundPastAnIntsRangeShadesItsSlopesAsAnySteepGround) {
    const terrain_patch& middle = terrain_render.patches[static_cast<size_t>(terrain_render.near_index[4])];
    const float x0 = terrain_render.vertices[static_cast<size_t>(middle.corner[0])].x;
    for (int v = 0; v < terrain_render.vertex_count; ++v) {
        terrain_vertex& vertex = terrain_render.vertices[static_cast<size_t>(v)];
        vertex.y = 0.0f;
    }
    pte2BuildDetailGrid();
    const uint32_t level_shade = terrain_detail.samples[48 * kDetailSize + 48].colour & 0xFFFFFFu;
    ASSERT_NE(level_shade, 0u) << "level ground must have a tint for the slope to darken";
    for (int v = 0; v < terrain_render.vertex_count; ++v) {
        terrain_vertex& vertex = terrain_render.vertices[static_cast<size_t>(v)];
        vertex.y = 3.0e9f + (vertex.x - x0) * 1000.0f;
    }
    pte2BuildDetailGrid();
    int steep = 0;
    for (int z = 1; z < 95; ++z)
        for (int x = 1; x < 94; ++x) {
            const detail_sample& s = terrain_detail.samples[z * kDetailSize + x];
            const float up = terrain_detail.samples[(z - 1) * kDetailSize + x + 1].height;
            if (!(s.height > 2.2e9f) || !(up - s.height > 1000.0f)) continue;
            ++steep;
            EXPECT_EQ(s.colour & 0xFFFFFFu, 0u) << x << "," << z << " at " << s.height;
        }
    EXPECT_GT(steep, 1000);
}

TEST_F(DetailGrid, WithoutANeighbourhoodTheSamplesStayAsTheyWere) {
    terrain_detail.samples[100].height = 12345.0f;
    terrain_render.near_index[4] = 0;
    pte2BuildDetailGrid();
    EXPECT_EQ(terrain_detail.samples[100].height, 12345.0f);
}

TEST_F(DetailGrid, LevelGroundHasTheUpwardNormal) {
    for (detail_sample& s : terrain_detail.samples) s.height = 40.0f;
    pte2ComputeDetailNormals();
    for (int i : {0, 4000, kDetailSize * kDetailSize - 1}) {
        EXPECT_FLOAT_EQ(terrain_detail.normals[i].y, 1.0f) << i;
        EXPECT_FLOAT_EQ(terrain_detail.normals[i].x, 0.0f) << i;
        EXPECT_FLOAT_EQ(terrain_detail.tangents[i].x, 1.0f) << i;
    }
}

TEST_F(DetailGrid, LayerCopiesTakeTheirWeightAsAlpha) {
    // A patch with one layer whose weights are the basic map's falling ramp.
    detail_patch& p = terrain_detail.patches[4];
    p.layer_count = 1;
    for (int z = 32; z < 64; ++z)
        for (int x = 32; x < 64; ++x) {
            detail_sample& s = terrain_detail.samples[z * kDetailSize + x];
            s.weight[0] = test_support::basic_transition_weight(x - 32, z - 32);
            s.colour = 0xFE000000u | (s.colour & 0xFFFFFF);
        }
    pte_state.detail_mode = 2;
    terrain_render.near_index[4] = 0;  // keep the samples as set
    pte2UpdateDetailPatches();
    const detail_vertex& first = p.layers[0].vertices[0];
    const detail_vertex& last = p.layers[0].vertices[31];
    EXPECT_EQ(first.colour >> 24, 0xFEu) << "weight 255 over marker 0xFE";
    EXPECT_EQ(last.colour >> 24, 0u) << "weight 0";
    EXPECT_EQ(first.colour & 0xFFFFFF, p.vertices[0].colour & 0xFFFFFF);
}

// With every ground texture flat the near ground is the cells' own slope
// lifted by the textures' least height: a grid read a sample off along
// either axis stands several units off it on the fixture's slopes.
TEST_F(DetailGrid, OnFlatTexturesTheFineGroundLiesOnTheCellsSlope) {
    for (ground_texture& t : pte_state.ground_textures) std::fill(std::begin(t.heights), std::end(t.heights), 2);
    for (terrain_patch& p : terrain_render.patches) p.layer_count = 0;
    pte2BuildDetailGrid();
    const float x0 = 800.0f * static_cast<float>(pte_state.viewer_cell_x);
    const float z0 = 800.0f * static_cast<float>(pte_state.viewer_cell_z);
    double widest = 0.0;
    for (float a = 0.0f; a < 800.0f; a += 37.0f)
        for (float b = 0.0f; b < 800.0f; b += 41.0f) {
            int gx = 0, gz = 0;
            const float fine = pte2DetailGroundHeight(x0 + a, z0 + b, &gx, &gz);
            terrain_detail.built = false;
            const float cells = pte2GroundHeight(x0 + a, z0 + b);
            terrain_detail.built = true;
            widest = std::max(widest, static_cast<double>(std::abs(fine - 1.0f - cells)));
        }
    EXPECT_LT(widest, 0.05) << "the fine ground stands off the cells' slope";
}

}  // namespace
