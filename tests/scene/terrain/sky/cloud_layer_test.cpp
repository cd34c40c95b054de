// The clouds: which layers a quality shows, the clusters kept at 500 across
// resets, their drift, wrap round the viewer and height over the ground.
#include <gtest/gtest.h>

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
