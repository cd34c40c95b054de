// The clouds: which layers a quality shows, the clusters kept at 500 across
// resets, the sprites drawn in to their puffs, their drift, wrap round the
// viewer and height over the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "scene/terrain/pte_state.h"
#include "scene/terrain/sky/cloud_layer.h"

namespace {

TEST(CloudLayer, QualityPicksTheFlatLayersHeightAndTheVolumetricClouds) {
    struct Case {
        int quality;
        float height;
        bool volumetric;
    } cases[] = {{0, 10000.0f, false}, {1, -1.0f, true}, {2, 15000.0f, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(pte2CloudLayerHeight(c.quality), c.height) << c.quality;
        EXPECT_EQ(pte2VolumetricCloudsShown(c.quality), c.volumetric) << c.quality;
    }
}

TEST(CloudLayer, EveryResetMakesFiveHundredClustersNotFiveHundredMore) {
    std::vector<cloud_vertex> corners;
    pte2BuildCloudClusters(&corners);
    pte2BuildCloudClusters(&corners);
    ASSERT_EQ(cloud_layer.volumetric.clusters.size(), static_cast<size_t>(kCloudClusters));
    EXPECT_EQ(corners.size(), static_cast<size_t>(kCloudVertices));
    EXPECT_EQ(cloud_layer.volumetric.clusters.back().number, kCloudClusters - 1);
    for (const cloud_cluster& c : cloud_layer.volumetric.clusters) {
        EXPECT_LE(std::abs(c.x), 37500.0f);
        EXPECT_LE(std::abs(c.z), 37500.0f);
    }
    // Sprite corners: sizes 1 to 1.5 at the far corners, atlas tiles of a quarter.
    for (size_t k = 0; k < corners.size(); k += 4) {
        EXPECT_EQ(corners[k].s, 0.0f);
        EXPECT_GE(corners[k + 3].s, 1.0f);
        EXPECT_LE(corners[k + 3].t, 1.5f);
        EXPECT_FLOAT_EQ(corners[k + 1].u - corners[k].u, 0.25f);
    }
}

// A 128 x 128 atlas of 32-texel tiles with alpha in the given texel
// rectangles (tile, first and last x, first and last y; tile-local).
struct AlphaBox {
    int tile, x0, x1, y0, y1;
};
std::vector<uint8_t> atlas_with(std::initializer_list<AlphaBox> boxes) {
    std::vector<uint8_t> alpha(128 * 128, 0);
    for (const AlphaBox& b : boxes)
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) alpha[size_t((b.tile / 4 * 32 + y) * 128 + b.tile % 4 * 32 + x)] = 9;
    return alpha;
}

// A tile's expected part, in texels of the tile.
struct TilePart {
    int tile;
    float lo_u, hi_u, lo_v, hi_v;
};
void expect_parts(const std::vector<cloud_tile_part>& parts, std::initializer_list<TilePart> cases) {
    for (const TilePart& c : cases) {
        const cloud_tile_part& p = parts[size_t(c.tile)];
        EXPECT_FLOAT_EQ(p.lo[0] * 32, c.lo_u) << "tile " << c.tile;
        EXPECT_FLOAT_EQ(p.hi[0] * 32, c.hi_u) << "tile " << c.tile;
        EXPECT_FLOAT_EQ(p.lo[1] * 32, c.lo_v) << "tile " << c.tile;
        EXPECT_FLOAT_EQ(p.hi[1] * 32, c.hi_v) << "tile " << c.tile;
    }
}

TEST(CloudSprites, EachTilesPartReachesWhatFilteringCanSampleAndNoFurther) {
    // Tile 5 a puff; tile 6 alpha on its left edge; tile 9 alpha two texels
    // in from its top; tile 10 alpha four texels short of its right edge;
    // tile 0 none.
    const std::vector<cloud_tile_part> parts = cloud_tile_parts(
        atlas_with({{5, 5, 27, 9, 17}, {6, 0, 20, 13, 21}, {9, 10, 18, 2, 29}, {10, 8, 28, 8, 23}}), 128, 128);
    ASSERT_EQ(parts.size(), 16u);
    expect_parts(parts, {
        {5, 2, 30, 6, 22},   // half a texel of the third level past the texels it gathers
        {6, 0, 32, 10, 26},  // the neighbour bleeds in across the edge: whole across
        {9, 6, 22, 0, 32},   // two texels in still meet the neighbour's
        {10, 0, 32, 6, 26},
        {0, 0, 32, 0, 32},   // no alpha: drawn whole, as before
        {15, 0, 32, 0, 32},
    });
}

// A sprite drawn larger than its texels samples the finest level alone: two
// texels either side of the sample, so its part ends half a texel (and an
// eighth for rounding) past the alpha's outer texels' middles, unless that
// comes within as much of the tile's edge, where the neighbour bleeds in.
TEST(CloudSprites, AtTheFinestLevelATilesPartEndsHalfATexelPastItsAlpha) {
    const std::vector<cloud_tile_part> parts = cloud_tile_parts(
        atlas_with({{5, 5, 27, 9, 17}, {6, 0, 20, 13, 21}, {9, 10, 18, 2, 29}, {13, 2, 29, 1, 30}}), 128, 128, true);
    ASSERT_EQ(parts.size(), 16u);
    expect_parts(parts, {
        {5, 4.375f, 28.625f, 8.375f, 18.625f},
        {6, 0, 32, 12.375f, 22.625f},        // alpha on the edge: whole across
        {9, 9.375f, 19.625f, 1.375f, 30.625f},  // two texels in stay clear of the neighbour
        {13, 1.375f, 30.625f, 0, 32},        // one texel in does not
        {0, 0, 32, 0, 32},                   // no alpha: drawn whole
    });
}

TEST(CloudSprites, AFittedSpriteKeepsEachTexelWhereItWasAndSpansItsTilesPart) {
    std::vector<cloud_vertex> whole;
    pte2BuildCloudClusters(&whole);
    // Every tile a part of its own, narrower down than across.
    std::vector<cloud_tile_part> parts(16);
    for (int i = 0; i < 16; ++i) {
        parts[size_t(i)].lo[0] = 0.01f * float(i), parts[size_t(i)].hi[0] = 0.9f - 0.01f * float(i);
        parts[size_t(i)].lo[1] = 0.2f + 0.01f * float(i), parts[size_t(i)].hi[1] = 0.7f;
    }
    std::vector<cloud_vertex> fitted = whole;
    pte2FitCloudSprites(fitted, parts);
    ASSERT_EQ(fitted.size(), whole.size());
    for (size_t k = 0; k + 3 < whole.size(); k += 4) {
        // The whole sprite maps its corner size linearly onto its tile:
        // across (u) with t, from 0 to h; down (v) with s, from 0 to w.
        const float u0 = whole[k].u, v0 = whole[k].v, w = whole[k + 3].s, h = whole[k + 3].t;
        const int column = int(std::lround(std::fmod(u0, 1.0f) * 4)) % 4;
        const int row = int(std::lround(std::fmod(v0, 1.0f) * 4)) % 4;
        const cloud_tile_part& p = parts[size_t(row * 4 + column)];
        for (size_t i = 0; i < 4; ++i) {
            const cloud_vertex& c = fitted[k + i];
            const int cx = int(i >> 1), cy = int(i & 1);
            EXPECT_EQ(c.x, whole[k + i].x);
            EXPECT_NEAR(c.u, u0 + 0.25f * c.t / h, 1e-5f) << "sprite " << k / 4 << " corner " << i;
            EXPECT_NEAR(c.v, v0 + 0.25f * c.s / w, 1e-5f) << "sprite " << k / 4 << " corner " << i;
            EXPECT_NEAR(c.u - u0, 0.25f * (cy ? p.hi[0] : p.lo[0]), 1e-5f) << "sprite " << k / 4 << " corner " << i;
            EXPECT_NEAR(c.v - v0, 0.25f * (cx ? p.hi[1] : p.lo[1]), 1e-5f) << "sprite " << k / 4 << " corner " << i;
        }
    }
}

class CloudDrift : public ::testing::Test {
protected:
    CloudDrift() {
        pte2InitState();
        volumetric_clouds_t& vc = cloud_layer.volumetric;
        vc = volumetric_clouds_t{};
        vc.clusters = {{37500.0f, 0.0f, 0.0f, 0.0f, 0}, {37500.1f, 0.0f, 0.0f, 0.0f, 1}, {100.0f, 0.0f, -37500.0f, 0.0f, 2}};
    }
    const std::vector<cloud_cluster>& clusters() const { return cloud_layer.volumetric.clusters; }
};

TEST_F(CloudDrift, ClustersWrapPastHalfTheRangeAndSettleOverTheGround) {
    pte2MoveCloudClusters(5000);  // the first call: no time has passed
    EXPECT_EQ(clusters()[0].x, 37500.0f) << "at the edge, not past it";
    EXPECT_NEAR(clusters()[1].x, -37499.9f, 0.01f);
    // Over ground lower than 0 (the cells are empty) they float at 3161.7646.
    for (const cloud_cluster& c : clusters()) EXPECT_FLOAT_EQ(c.y, 3161.7646f);
}

TEST_F(CloudDrift, WithNoTimePassingNothingMovesAndHeightsStay) {
    pte2MoveCloudClusters(5000);
    cloud_layer.volumetric.clusters[2].y = 1234.0f;
    pte2MoveCloudClusters(5000);
    EXPECT_EQ(clusters()[2].x, 100.0f);
    EXPECT_EQ(clusters()[2].y, 1234.0f) << "height worked out again only after a wrap";
    pte2MoveCloudClusters(6000);  // 1000 units: 30 along x, 10 along z
    EXPECT_FLOAT_EQ(clusters()[2].x, 130.0f);
    EXPECT_FLOAT_EQ(clusters()[2].z, -37490.0f);
}

TEST_F(CloudDrift, ClustersStayPutOnTheGroundWhenTheViewerCrossesACell) {
    pte2MoveCloudClusters(5000);
    pte_state.world_cell_x = 1;  // the viewer one cell on: the clusters one cell back
    pte_state.world_cell_z = 1;
    pte2MoveCloudClusters(5000);
    EXPECT_FLOAT_EQ(clusters()[2].x, 100.0f - 800.0f);
    EXPECT_FLOAT_EQ(clusters()[2].z, -37500.0f + 800.0f);
}

TEST_F(CloudDrift, SortingPutsTheFarthestFirstAtMostEveryHundredUnits) {
    cloud_layer.volumetric.clusters[2].z = -100.0f;
    pte2SortCloudClusters(150);
    EXPECT_EQ(clusters()[0].number, 1);
    EXPECT_EQ(clusters()[1].number, 0);
    EXPECT_EQ(clusters()[2].number, 2);
    cloud_layer.volumetric.clusters[0].x = 0.0f;  // no longer the farthest
    pte2SortCloudClusters(200);
    EXPECT_EQ(clusters()[0].number, 1) << "within 100 units of the last sort";
    pte2SortCloudClusters(251);
    EXPECT_NE(clusters()[0].number, 1);
}

}  // namespace
